/*
 * Draws a modal confirmation over a host widget and turns a shared model's state into texts, a
 * progress line and buttons. Construction builds the card, subscribes to the model and renders
 * once; the first paint then queues the authentication. From there the buttons and Escape only
 * call the model, its change signal runs render(), and render() either refreshes the card or
 * closes the dialog once there is a result. `closing_` ends that loop, and `drawn_` limits the
 * automatic start to one.
 */
#include "presentation/widgets/biometric_prompt_dialog.h"

#include "core/async/detached.h"
#include "core/security/biometric_prompt_model.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/load_state_view.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kColumnWidth = 320;
constexpr int kPadding = 24;
// The style sheet's 36px radius on the icon is half of this, which makes the square label a
// circle; change both together.
constexpr int kIconCircle = 72;
const QColor kBarrier(0, 0, 0, 82);

// The @ names are filled in from the theme by resolveStyleSheet(). The selectors match the object
// names set in buildCard(), so renaming a widget there drops its style without an error.
QString promptStyleSheet(const AppThemeData& theme) {
  QString sheet = QStringLiteral(R"(
QFrame#BiometricPromptCard { background: @surface; border-radius: 28px; }
QLabel#BiometricPromptIcon { color: @accent; background: @accentSoft; border-radius: 36px; }
QLabel#BiometricPromptTitle { color: @onSurface; }
QLabel#BiometricPromptMessage, QLabel#BiometricPromptHint { color: @onSurfaceVariant; }
QProgressBar#BiometricPromptProgress { background: @accentSoft; border: none; border-radius: 2px; }
QProgressBar#BiometricPromptProgress::chunk { background: @accent; border-radius: 2px; }
QPushButton#BiometricPromptCancel {
  background: transparent; color: @accent; border: 1px solid @outline; border-radius: 20px;
  padding: 10px 24px; font-weight: 600; min-height: 20px;
}
QPushButton#BiometricPromptCancel:hover { background: @accentFaint; }
QPushButton#BiometricPromptCancel:focus { border: 2px solid @accent; }
QPushButton#BiometricPromptRetry {
  background: @accent; color: #FFFFFF; border: none; border-radius: 20px;
  padding: 10px 24px; font-weight: 600; min-height: 20px;
}
QPushButton#BiometricPromptRetry:hover { background: @accentHover; }
QPushButton#BiometricPromptRetry:pressed { background: @accentPressed; }
QPushButton#BiometricPromptRetry:focus { border: 2px solid @accentPressed; }
)");
  return AppTheme::resolveStyleSheet(sheet, theme);
}

QLabel* centredText(const QString& objectName, const QString& text, const TextLook& look, QWidget* parent) {
  QLabel* label = textLabel(text, look, parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// `previousFocus_` is read in the initialiser list, before setFocus() below moves the focus here.
// buildCard() has to come before render(), which dereferences the widgets it creates.
BiometricPromptDialog::BiometricPromptDialog(QWidget* host, std::shared_ptr<BiometricPromptModel> model)
    : QWidget(host), host_(host), model_(std::move(model)), previousFocus_(QApplication::focusWidget()) {
  setObjectName(QStringLiteral("BiometricPromptDialog"));
  setFocusPolicy(Qt::StrongFocus);
  setStyleSheet(promptStyleSheet(AppTheme::themeOf(host)));
  buildCard();
  connect(model_.get(), &StateNotifierBase::changed, this, &BiometricPromptDialog::render);
  host_->installEventFilter(this);
  render();
  show();
  raise();
  setFocus();
}

BiometricPromptDialog::~BiometricPromptDialog() {
  // Cut first: cancel() may signal a change, and render() must not run on a dialog being
  // destroyed. QObject would drop the connection only later, in its own destructor.
  disconnect(model_.get(), nullptr, this, nullptr);
  if (!model_->state().result) model_->cancel();
}

void BiometricPromptDialog::buildCard() {
  card_ = new QFrame(this);
  card_->setObjectName(QStringLiteral("BiometricPromptCard"));
  auto* layout = new QVBoxLayout(card_);
  layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  layout->setSpacing(12);

  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::fingerprint), card_);
  icon->setObjectName(QStringLiteral("BiometricPromptIcon"));
  icon->setFont(MaterialIcons::font(40));
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(kIconCircle, kIconCircle);
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  layout->addSpacing(4);

  layout->addWidget(centredText(QStringLiteral("BiometricPromptTitle"), QStringLiteral("Verificación biométrica"),
                                {TextStyle::amount, TextWeight::semibold}, card_));
  message_ = centredText(QStringLiteral("BiometricPromptMessage"), QString(), {TextStyle::body}, card_);
  layout->addWidget(message_);
  hint_ = centredText(QStringLiteral("BiometricPromptHint"),
                      QStringLiteral("Configura la biometría de tu dispositivo y vuelve a intentarlo."),
                      {TextStyle::caption}, card_);
  layout->addWidget(hint_);

  progress_ = LoadStateView::busyLine(card_, 4);
  progress_->setObjectName(QStringLiteral("BiometricPromptProgress"));
  progress_->setAccessibleName(QStringLiteral("Verificando"));
  layout->addWidget(progress_);
  layout->addSpacing(8);

  cancel_ = new QPushButton(QStringLiteral("Cancelar"), card_);
  cancel_->setObjectName(QStringLiteral("BiometricPromptCancel"));
  cancel_->setCursor(Qt::PointingHandCursor);
  connect(cancel_, &QPushButton::clicked, this, [this] { model_->cancel(); });
  layout->addWidget(cancel_);

  retry_ = LoadStateView::makeRetryButton(card_, "filled");
  retry_->setObjectName(QStringLiteral("BiometricPromptRetry"));
  retry_->setIconSize(QSize(18, 18));
  retry_->setCursor(Qt::PointingHandCursor);
  // Nothing here waits for the task: its outcome comes back through the model's state.
  connect(retry_, &QPushButton::clicked, this, [this] { runDetached(model_->authenticate()); });
  layout->addWidget(retry_);
}

// The authentication waits for the first frame so the platform's own prompt
// never appears before the dialog behind it.
void BiometricPromptDialog::startAfterFirstFrame() {
  // This call was queued, so the dialog may have been answered or hidden since the paint that
  // asked for it.
  if (closing_ || !isVisible()) return;
  runDetached(model_->authenticate());
}

void BiometricPromptDialog::render() {
  if (closing_) return;
  const BiometricPromptState& state = model_->state();
  // Tests whether there is an answer, not which one: a refusal closes the dialog just as a
  // confirmation does.
  if (state.result) {
    closeOut();
    return;
  }
  message_->setText(model_->message());
  hint_->setVisible(state.showsNotEnrolledHint());
  progress_->setVisible(state.authenticating);
  retry_->setVisible(state.showsRetry());
  // The retry button leaves the focus chain while hidden: keep the keyboard here.
  if (!hasFocus() && !isAncestorOf(QApplication::focusWidget())) setFocus();
  layoutCard();
}

// Covers the host and centres the card. In a host 1000 wide the card is 320 + 2 * 24 = 368 wide at
// x = (1000 - 368) / 2 = 316; in one 300 wide it takes all 300 at x = 0.
void BiometricPromptDialog::layoutCard() {
  setGeometry(host_->rect());
  // Drops the layout's cached sizes, so heightForWidth() counts the text and visible rows as they
  // are now.
  card_->layout()->invalidate();
  const int width = std::min(kColumnWidth + 2 * kPadding, host_->width());
  const int height = std::min(card_->heightForWidth(width), host_->height());
  card_->setGeometry((host_->width() - width) / 2, (host_->height() - height) / 2, width, height);
}

// `closing_` is set first so that further model changes and a queued start return early. Deletion
// is deferred because render() is still on the stack, often inside the model's change signal.
void BiometricPromptDialog::closeOut() {
  closing_ = true;
  hide();
  if (previousFocus_) previousFocus_->setFocus();
  deleteLater();
}

bool BiometricPromptDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) layoutCard();
  return QWidget::eventFilter(watched, event);
}

void BiometricPromptDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBarrier);
  if (!drawn_) {
    drawn_ = true;
    // Queued so that the start runs from the event loop after this paint has returned. With `this`
    // as context, Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, &BiometricPromptDialog::startAfterFirstFrame, Qt::QueuedConnection);
  }
}

// Clicks on the barrier neither close the dialog nor reach what lies beneath.
void BiometricPromptDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

void BiometricPromptDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    model_->cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Tab moves between the dialog's own buttons, never to the page underneath.
bool BiometricPromptDialog::focusNextPrevChild(bool next) {
  QList<QWidget*> stops{cancel_};
  if (retry_->isVisible()) stops << retry_;
  const qsizetype at = stops.indexOf(QApplication::focusWidget());
  const qsizetype count = stops.size();
  // Adding count - 1 steps back without going negative: with both buttons and focus on the first,
  // Backtab gives (0 + 1) % 2 = 1. Focus on the dialog itself gives at = -1 and goes to the cancel
  // button in either direction.
  const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
  stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace tallora
