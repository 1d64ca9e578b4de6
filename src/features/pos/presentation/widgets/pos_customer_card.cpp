/*
 * Shows one customer as a clickable card that is laid out once and then refilled: each `display`
 * sets the texts and hides the rows that have none. The selection mark hangs on a single number,
 * `mark_`: the animation writes it, a small child widget keeps a reference to it and draws itself
 * at that scale, and `setSelected` decides whether it glides or jumps. Mouse and keyboard both end
 * in the same `activated` signal.
 */
#include "features/pos/presentation/widgets/pos_customer_card.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

// The filled check circle at the card's right end, drawn at `shown` of its
// size and opacity.
class SelectionMark : public QWidget {
 public:
  // Keeps a reference, not a copy, so the owner changes the number and calls `update`. The number
  // must live as long as the mark is painted.
  SelectionMark(const double& shown, QWidget* parent) : QWidget(parent), shown_(shown) {
    setObjectName(QStringLiteral("PosCustomerSelected"));
    setFixedSize(28, 28);
    // A click on the mark falls through to the card and counts as a click on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shown_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::min(1.0, shown_));
    // With the origin in the middle the icon scales around its centre; at 0.5 it is 12 px wide and
    // half opaque.
    painter.translate(rect().center());
    painter.scale(shown_, shown_);
    MaterialIcons::paint(painter, QRectF(-12, -12, 24, 24), MaterialIcons::checkCircle, AppTheme::accent());
  }

 private:
  const double& shown_;
};

}  // namespace

// `mark_` is declared after `markView_`, so the mark is handed a reference to a number not yet
// set; that holds because it is read only when painting.
PosCustomerCard::PosCustomerCard(QWidget* parent)
    : QFrame(parent),
      avatar_(new QLabel(this)),
      name_(new ElidedLabel({}, this)),
      identification_(new ElidedLabel({}, this)),
      addressRow_(nullptr),
      address_(new QLabel(this)),
      emailRow_(nullptr),
      email_(new ElidedLabel({}, this)),
      markView_(new SelectionMark(mark_, this)),
      markSwitch_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("PosCustomerCard"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QFrame#PosCustomerCard { background: transparent; border: none; border-radius: 12px; }
QFrame#PosCustomerCard:hover { background: @accentFaint; }
QFrame#PosCustomerCard:focus { background: @accentFaint; }
QLabel#PosCustomerAvatar { background: @accentSoft; color: @accent; border-radius: 12px; font-size: 18px; font-weight: 700; }
QLabel#PosCustomerDetail { color: @onSurfaceVariant; }
QLabel#PosCustomerDetailIcon { color: @onSurfaceVariant; }
QFrame#PosCustomerCardDivider { background: @divider; border: none; }
)"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 10, 8, 0);
  outer->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  avatar_->setObjectName(QStringLiteral("PosCustomerAvatar"));
  avatar_->setFixedSize(42, 42);
  avatar_->setAlignment(Qt::AlignCenter);
  row->addWidget(avatar_, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  name_->setObjectName(QStringLiteral("PosCustomerName"));
  identification_->setObjectName(QStringLiteral("PosCustomerDetail"));
  setTextStyle(name_, TextStyle::emphasis, TextWeight::bold);
  setTextStyle(identification_, TextStyle::note);
  column->addWidget(name_);
  column->addWidget(identification_);
  row->addLayout(column, 1);

  row->addWidget(markView_, 0, Qt::AlignVCenter);
  markSwitch_->setDuration(kMarkSwitchMs);
  markSwitch_->setEasingCurve(QEasingCurve::OutCubic);
  connect(markSwitch_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    mark_ = value.toDouble();
    markView_->update();
  });
  outer->addLayout(row);

  // The address and e-mail rows, each with its icon on the first line.
  const auto detail = [this, column](char16_t icon, int maxLines, QLabel* text) {
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* glyph = new QLabel(MaterialIcons::glyph(icon), line);
    glyph->setObjectName(QStringLiteral("PosCustomerDetailIcon"));
    glyph->setFont(MaterialIcons::font(15));
    // The text moves from the card into its row, so hiding the row takes icon and text away
    // together.
    text->setParent(line);
    text->setObjectName(QStringLiteral("PosCustomerDetail"));
    text->setWordWrap(maxLines > 1);
    if (maxLines > 1) text->setMaximumHeight(text->fontMetrics().lineSpacing() * maxLines + 2);
    setTextStyle(text, TextStyle::note);
    layout->addWidget(glyph, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    column->addWidget(line);
    return line;
  };
  addressRow_ = detail(MaterialIcons::locationOn, 2, address_);
  emailRow_ = detail(MaterialIcons::mail, 1, email_);

  // The divider starts under the text, past the avatar.
  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("PosCustomerCardDivider"));
  divider->setFixedHeight(1);
  auto* dividerRow = new QHBoxLayout;
  // 54 is the avatar's 42 plus the row's spacing of 12; change them together.
  dividerRow->setContentsMargins(54, 0, 0, 0);
  dividerRow->addWidget(divider);
  outer->addLayout(dividerRow);
}

// Cuts at the first grapheme boundary, so a letter followed by a combining accent keeps both code
// units. If no boundary is found the fallback takes one unit, since `left` with a negative length
// would return the whole name.
QString PosCustomerCard::initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

void PosCustomerCard::display(const Customer& customer) {
  const QString name = customer.name.trimmed();
  // The card is reused, so both branches set the font as well as the text; otherwise a letter
  // would be drawn in the icon font after a final consumer.
  if (customer.isFinalConsumer()) {
    avatarText_.clear();
    avatar_->setFont(MaterialIcons::font(22));
    avatar_->setText(MaterialIcons::glyph(MaterialIcons::person));
  } else {
    avatarText_ = initialOf(name);
    avatar_->setFont(font());
    avatar_->setText(avatarText_);
  }
  // A blank name reads "Cliente" here while the avatar, made from the name itself, shows "?".
  const QString shownName = name.isEmpty() ? QStringLiteral("Cliente") : name;
  name_->setFullText(shownName);
  const QString identification = customer.identification.trimmed();
  identification_->setFullText(identification);
  identification_->setVisible(!identification.isEmpty());
  const QString address = customer.address.trimmed();
  address_->setText(address);
  addressRow_->setVisible(!address.isEmpty());
  const QString email = customer.email.trimmed();
  email_->setFullText(email);
  emailRow_->setVisible(!email.isEmpty());
}

void PosCustomerCard::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  // A switch still running would go on writing `mark_` over the value set below.
  markSwitch_->stop();
  const double to = selected ? 1.0 : 0.0;
  // Nobody sees a hidden card change, so the mark jumps to its end.
  if (!isVisible() || interfaceMotionReduced()) {
    mark_ = to;
    markView_->update();
    return;
  }
  // Starts from what is showing now: deselected at 0.4 on its way in, the mark goes from 0.4 to 0
  // without a jump.
  markSwitch_->setStartValue(mark_);
  markSwitch_->setEndValue(to);
  markSwitch_->start();
}

QString PosCustomerCard::nameText() const { return name_->toolTip(); }

QStringList PosCustomerCard::detailTexts() const {
  QStringList texts;
  // `isHidden` tells whether the row itself was hidden, so the answer also holds while the card or
  // its window is not on screen yet.
  if (!identification_->isHidden()) texts << identification_->fullText();
  if (!addressRow_->isHidden()) texts << address_->text();
  if (!emailRow_->isHidden()) texts << email_->fullText();
  return texts;
}

void PosCustomerCard::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Letting go outside the card cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit activated();
}

void PosCustomerCard::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      emit activated();
      return;
    default:
      // Other keys go to the base class, which passes them on to the parent.
      QFrame::keyPressEvent(event);
  }
}

}  // namespace tallora
