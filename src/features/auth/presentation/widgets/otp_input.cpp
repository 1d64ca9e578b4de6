/*
 * Turns keystrokes and pastes in the single-digit boxes into one code, and swaps the boxes for a
 * status page while that code is dealt with. Each OtpBox hands special keys to its OtpInput, while
 * ordinary typing passes the validator and reaches onEdited through textEdited; a full code is
 * then emitted as `completed`. The owner answers through setStatus, and showStatus redraws the
 * widget from status_. Editing is taken only while idle, so the owner must set idle again before
 * another code can be typed.
 */
#include "features/auth/presentation/widgets/otp_input.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QValidator>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace tallora {

namespace {

// The range test takes ASCII digits only; QChar::isDigit would also let in digits of other
// scripts.
bool isCode(const QString& text) {
  if (text.size() != OtpInput::kLength) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// One digit, or a whole code arriving at once; nothing else gets in.
class OtpDigitValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  // A second digit typed beside the first gives two characters, such as "12", and is refused, so a
  // box takes a new digit only when the old one is selected or gone. Six digits pass until
  // onEdited spreads them.
  State validate(QString& input, int&) const override {
    if (input.isEmpty() || isCode(input)) return Acceptable;
    return input.size() == 1 && input.at(0) >= u'0' && input.at(0) <= u'9' ? Acceptable : Invalid;
  }
};

}  // namespace

// A box that hands Backspace, the arrows and Paste to its input.
class OtpBox final : public QLineEdit {
 public:
  OtpBox(OtpInput* owner, int index) : QLineEdit(owner), owner_(owner), index_(index) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      owner_->onPaste(index_);
      return;
    }
    switch (event->key()) {
      case Qt::Key_Backspace: owner_->onBackspace(index_); return;
      case Qt::Key_Left: owner_->moveFocus(index_ - 1); return;
      case Qt::Key_Right: owner_->moveFocus(index_ + 1); return;
      default: QLineEdit::keyPressEvent(event);
    }
  }
  // A box entered holds its digit selected, so typing replaces it.
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    selectAll();
  }
  // The click puts the cursor in the text and drops the selection made on focus, so it is made
  // again.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLineEdit::mouseReleaseEvent(event);
    selectAll();
  }

 private:
  OtpInput* owner_;
  int index_;
};

// A disc with a check or a cross that grows in with a slight overshoot.
class OtpStatusBadge final : public QWidget {
 public:
  explicit OtpStatusBadge(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }
  void set(QColor color, char16_t glyph) {
    color_ = std::move(color);
    glyph_ = glyph;
    update();
  }
  void setScale(double scale) {
    scale_ = scale;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    const QRectF disc(-width() / 2.0, -height() / 2.0, width(), height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(disc);
    MaterialIcons::paint(painter, disc.adjusted(16, 16, -16, -16), glyph_, roleColor(ColorRole::onAccent, this));
  }

 private:
  QColor color_;
  char16_t glyph_ = MaterialIcons::check;
  double scale_ = 1.0;
};

OtpInput::OtpInput(Clock& clock, QWidget* parent)
    : QWidget(parent),
      clock_(clock),
      pages_(new QStackedLayout(this)),
      statusPage_(new QWidget(this)),
      badge_(new OtpStatusBadge(statusPage_)),
      ring_(new ProgressRing(56, AppTheme::accent(), statusPage_)),
      statusText_(new QLabel(statusPage_)),
      scale_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("OtpInput"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QWidget(this);
  auto* boxes = new QHBoxLayout(row);
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->setSpacing(10);
  for (int i = 0; i < kLength; ++i) {
    auto* box = new OtpBox(this, i);
    box->setParent(row);
    box->setObjectName(QStringLiteral("OtpBox%1").arg(i));
    box->setAccessibleName(QStringLiteral("Dígito %1 del código").arg(i + 1));
    box->setProperty("otpBox", true);
    box->setAlignment(Qt::AlignCenter);
    box->setValidator(new OtpDigitValidator(box));
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    box->setMinimumWidth(46);
    box->setMaximumWidth(64);
    box->setFixedHeight(60);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // textEdited comes only from user edits, so the setText and clear calls below do not lead back
    // into onEdited.
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { onEdited(i, text); });
    boxes->addWidget(box);
    boxes_.append(box);
  }
  for (int i = 0; i + 1 < kLength; ++i) setTabOrder(boxes_[i], boxes_[i + 1]);

  auto* status = new QVBoxLayout(statusPage_);
  status->setContentsMargins(0, 0, 0, 0);
  status->setSpacing(12);
  status->addWidget(badge_, 0, Qt::AlignHCenter);
  status->addWidget(ring_, 0, Qt::AlignHCenter);
  statusText_->setObjectName(QStringLiteral("OtpStatusText"));
  statusText_->setProperty("textRole", "status");
  statusText_->setAlignment(Qt::AlignCenter);
  status->addWidget(statusText_);

  // The order fixes the page numbers showStatus uses: 0 for the boxes, 1 for the status.
  pages_->addWidget(row);
  pages_->addWidget(statusPage_);
  setFocusProxy(boxes_.first());

  scale_->setDuration(350);
  scale_->setStartValue(0.0);
  scale_->setEndValue(1.0);
  scale_->setEasingCurve(QEasingCurve::OutBack);
  connect(scale_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { badge_->setScale(value.toDouble()); });
  showStatus();
}

OtpInput::~OtpInput() = default;

QString OtpInput::otp() const {
  QString code;
  for (const QLineEdit* box : boxes_) code += box->text();
  return code;
}

void OtpInput::setStatus(OtpStatus status) {
  // Repeating the current status changes nothing, so a second error in a row does not restart the
  // clearing delay.
  if (status == status_) return;
  status_ = status;
  scale_->stop();
  scale_->start();
  clearTimer_.reset();
  // The boxes are still disabled when this clears them, so no focus is taken then; it waits for
  // showStatus to enable them on idle.
  if (status == OtpStatus::error) clearTimer_ = clock_.startTimer(kClearAfterError, [this] { clearOtp(); });
  showStatus();
}

void OtpInput::showStatus() {
  const bool idle = status_ == OtpStatus::idle;
  for (QLineEdit* box : boxes_) box->setEnabled(idle);
  pages_->setCurrentIndex(idle ? 0 : 1);
  const QColor primary = AppTheme::accent();
  const QColor red = roleColor(ColorRole::error, SigninStyle::themeOf(this));
  badge_->setVisible(status_ == OtpStatus::success || status_ == OtpStatus::error);
  ring_->setVisible(status_ == OtpStatus::loading);
  switch (status_) {
    case OtpStatus::idle: statusText_->clear(); break;
    case OtpStatus::loading: statusText_->setText(QStringLiteral("Validando código...")); break;
    case OtpStatus::success:
      badge_->set(primary, MaterialIcons::check);
      statusText_->setText(QStringLiteral("Código verificado"));
      break;
    case OtpStatus::error:
      badge_->set(red, MaterialIcons::close);
      statusText_->setText(QStringLiteral("Código incorrecto"));
      break;
  }
  statusText_->setStyleSheet(status_ == OtpStatus::error ? AppTheme::resolveStyleSheet(QStringLiteral("color: @error;"),
                                                                                       SigninStyle::themeOf(this))
                                                         : QString());
  // This comes after the boxes are enabled, since Qt gives no focus to a disabled widget. While
  // the input is hidden, showEvent does it later.
  if (idle && isVisible()) focusFirstEmpty();
}

void OtpInput::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (status_ == OtpStatus::idle) focusFirstEmpty();
}

void OtpInput::onEdited(int index, const QString& text) {
  if (status_ != OtpStatus::idle) return;
  // A whole code starts at box 0 whichever box received it: "123456" put into box 3 still leaves 1
  // in the first.
  if (text.size() == kLength) {
    for (int i = 0; i < kLength; ++i) boxes_[i]->setText(text.at(i));
    boxes_[index]->clearFocus();
    emit completed(text);
    return;
  }
  // Deleting a digit gives an empty text and leaves the focus in place.
  if (!text.isEmpty() && index < kLength - 1) moveFocus(index + 1);
  const QString code = otp();
  if (code.size() == kLength) {
    boxes_[index]->clearFocus();
    // moveFocus above may have put the focus in the next box, as when a gap in the middle is
    // filled last, so clearing it on the edited box alone is not enough.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    emit completed(code);
  }
}

// Works in two steps: with a digit in box 3 the first press empties it and stays, the second
// empties box 2 and moves there. In an empty box 0 nothing happens.
void OtpInput::onBackspace(int index) {
  if (status_ != OtpStatus::idle) return;
  if (!boxes_[index]->text().isEmpty()) {
    boxes_[index]->clear();
  } else if (index > 0) {
    boxes_[index - 1]->clear();
    moveFocus(index - 1);
  }
}

void OtpInput::onPaste(int index) {
  const QString pasted = QApplication::clipboard()->text().trimmed();
  if (isCode(pasted)) {
    // setText does not emit textEdited, so onEdited is called by hand to spread the code.
    boxes_[index]->setText(pasted);
    onEdited(index, pasted);
  } else if (pasted.size() == 1) {
    // paste() goes through the validator and emits textEdited, so a pasted digit moves on like a
    // typed one and a letter is refused.
    boxes_[index]->paste();
  }
}

void OtpInput::moveFocus(int index) {
  // The arrow keys pass index - 1 or index + 1 unchecked; at either end the focus stays where it
  // is.
  if (index >= 0 && index < kLength) boxes_[index]->setFocus(Qt::OtherFocusReason);
}

void OtpInput::clearOtp() {
  for (QLineEdit* box : boxes_) box->clear();
  focusFirstEmpty();
}

void OtpInput::focusFirstEmpty() {
  for (QLineEdit* box : boxes_) {
    if (box->text().isEmpty()) {
      box->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

}  // namespace tallora
