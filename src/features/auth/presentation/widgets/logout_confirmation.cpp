/*
 * Asks the user to confirm a logout in a dialog laid over the host widget, then starts the logout
 * if the answer is yes. show() reads the session, creates the dialog and waits on a DialogAnswer
 * that it shares with the dialog's callback. Buttons, barrier and Escape all go through close(),
 * which hands the answer over and wakes the waiting coroutine. Destroying the dialog counts as a
 * refusal, so the coroutine is not left waiting when the host disappears.
 */
#include "features/auth/presentation/widgets/logout_confirmation.h"

#include "core/async/detached.h"
#include "core/async/wake_signal.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <functional>

namespace tallora {
namespace {

constexpr int kCardWidth = 400;
// Tied to the style sheet below: the badge's radius of 32 is half of this, which makes it a
// circle.
constexpr int kBadge = 64;

// The names with "@" are placeholders for the theme's colours; the text is no valid style sheet
// until resolveStyleSheet() has replaced them.
QString logoutStyleSheet(const AppThemeData& theme) {
  const QString sheet = QStringLiteral(R"(
QFrame#LogoutCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @surface, stop:1 @surfaceLow);
  border: 1px solid @outlineVariant; border-radius: 24px; }
QLabel#LogoutBadge { background: @accent; color: @onAccent; border-radius: 32px; font-size: 24px; font-weight: 600; }
QLabel#LogoutName { color: @onSurface; font-size: 18px; font-weight: 600; }
QLabel#LogoutQuestion { color: @onSurfaceVariant; }
QFrame#LogoutDivider { background: @outlineVariant; border: none; }
QPushButton#LogoutCancel { background: transparent; color: @accent; border: none; border-radius: 16px;
  padding: 10px 20px; font-weight: 600; }
QPushButton#LogoutCancel:hover { background: @accentFaint; }
QPushButton#LogoutCancel:focus { border: 2px solid @accent; outline: none; }
QPushButton#LogoutConfirm { background: @error; color: @onError; border: none; border-radius: 16px;
  padding: 10px 20px; font-weight: 600; }
QPushButton#LogoutConfirm:hover { background: @onErrorContainer; }
QPushButton#LogoutConfirm:focus { border: 2px solid @onSurface; outline: none; }
)");
  return AppTheme::resolveStyleSheet(sheet, theme);
}

// The dialog over its host: a dimmed barrier that cancels when clicked and a
// centred card. It answers exactly once, also when its window goes first.
class LogoutDialog : public QWidget {
 public:
  // The focused widget is noted in the initializer list, before setFocus() below takes the focus
  // away from it.
  LogoutDialog(QWidget* host, const QString& displayName, std::function<void(bool)> answer)
      : QWidget(host), host_(host), answer_(std::move(answer)), previousFocus_(QApplication::focusWidget()) {
    setObjectName(QStringLiteral("LogoutDialog"));
    // Lets the dialog itself hold the focus, so that Escape works before a button has been chosen.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(logoutStyleSheet(AppTheme::themeOf(host)));
    buildCard(displayName);
    // The dialog is in no layout of its host, so it has to follow the host's size by itself.
    host_->installEventFilter(this);
    layoutCard();
    show();
    raise();
    setFocus();
  }
  // Covers a host destroyed with the dialog still open. After a normal close the callback is
  // already used up and this does nothing.
  ~LogoutDialog() override { answer(false); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == host_ && event->type() == QEvent::Resize) layoutCard();
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), roleColor(ColorRole::barrier, this));
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    close(false);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A button that is not held down ignores Escape, and Qt then passes the key up to the dialog.
    if (event->key() == Qt::Key_Escape) {
      close(false);
      return;
    }
    QWidget::keyPressEvent(event);
  }
  // Keeps Tab inside the dialog. Qt's default hands a button's request up to its parent, so it
  // arrives here. With two buttons the direction does not matter: from "Cancelar" the focus goes
  // to "Cerrar sesión", from anywhere else to "Cancelar", which is thus the first stop after
  // opening.
  bool focusNextPrevChild(bool) override {
    QPushButton* next = QApplication::focusWidget() == cancel_ ? confirm_ : cancel_;
    next->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  void buildCard(const QString& displayName) {
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("LogoutCard"));
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(24, 28, 24, 20);
    layout->setSpacing(10);

    auto* badge = new QLabel(LogoutConfirmation::initialsOf(displayName), card_);
    badge->setObjectName(QStringLiteral("LogoutBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(kBadge, kBadge);
    layout->addWidget(badge, 0, Qt::AlignHCenter);

    auto* name = new QLabel(card_);
    name->setObjectName(QStringLiteral("LogoutName"));
    // Without this a name containing markup would be drawn as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    // The card's 24 pixel margins on both sides leave 352 of its 400 for the name. A longer one
    // ends in an ellipsis, and the tooltip and accessible name keep it whole.
    name->setText(name->fontMetrics().elidedText(displayName, Qt::ElideRight, kCardWidth - 48));
    name->setToolTip(displayName);
    name->setAccessibleName(displayName);
    layout->addWidget(name);

    QLabel* question = textLabel(QStringLiteral("¿Quieres cerrar sesión en Tallora?"), {TextStyle::body}, card_);
    question->setObjectName(QStringLiteral("LogoutQuestion"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    layout->addWidget(question);
    layout->addSpacing(8);

    auto* divider = new QFrame(card_);
    divider->setObjectName(QStringLiteral("LogoutDivider"));
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), card_);
    cancel_->setObjectName(QStringLiteral("LogoutCancel"));
    cancel_->setCursor(Qt::PointingHandCursor);
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { close(false); });
    buttons->addWidget(cancel_);
    confirm_ = new QPushButton(QStringLiteral("Cerrar sesión"), card_);
    confirm_->setObjectName(QStringLiteral("LogoutConfirm"));
    confirm_->setCursor(Qt::PointingHandCursor);
    QObject::connect(confirm_, &QPushButton::clicked, this, [this] { close(true); });
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);
  }

  void layoutCard() {
    setGeometry(host_->rect());
    // The card shrinks with a small host: in one 1000 wide it is 400 wide at x = 300, in one 360
    // wide it fills the width from x = 0.
    const int width = std::min(kCardWidth, host_->width());
    const int height = std::min(card_->sizeHint().height(), host_->height());
    card_->setGeometry((host_->width() - width) / 2, (host_->height() - height) / 2, width, height);
  }

  // The dialog is gone from the screen before anyone hears the answer.
  void close(bool confirmed) {
    // A second click or Escape can still arrive before deleteLater() takes effect.
    if (closing_) return;
    closing_ = true;
    hide();
    // The pointer is null when that widget was destroyed while the dialog was open.
    if (previousFocus_) previousFocus_->setFocus();
    answer(confirmed);
    deleteLater();
  }

  void answer(bool confirmed) {
    // The callback doubles as the "not yet answered" mark: it is emptied before it is called, so
    // neither a nested call nor the destructor can answer again.
    if (!answer_) return;
    const auto answer = std::move(answer_);
    // A moved-from std::function has no guaranteed state, so it is cleared explicitly.
    answer_ = nullptr;
    answer(confirmed);
  }

  QWidget* host_;
  std::function<void(bool)> answer_;
  QPointer<QWidget> previousFocus_;
  QFrame* card_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
  bool closing_ = false;
};

// Owned jointly by the coroutine and the dialog's callback, so it lives until both are done. An
// empty `confirmed` means that there is no answer yet. The signal is deleted through the event
// loop, not in the middle of the call that drops the last reference.
struct DialogAnswer {
  std::optional<bool> confirmed;
  std::unique_ptr<WakeSignal, void (*)(WakeSignal*)> wake{new WakeSignal, [](WakeSignal* w) { w->deleteLater(); }};
};

}  // namespace

QString LogoutConfirmation::normalizeName(const std::optional<QString>& name) {
  // "  Ana Ruiz " gives "Ana Ruiz"; both a missing name and one of blanks only give "Usuario".
  const QString trimmed = name.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? QStringLiteral("Usuario") : trimmed;
}

QString LogoutConfirmation::initialsOf(const QString& name) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // "ana maría ruiz" splits into three words and gives "AR", while "ana" gives just "A".
  const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("U");
  if (words.size() == 1) return words.first().left(1).toUpper();
  return (words.first().left(1) + words.last().left(1)).toUpper();
}

QCoro::Task<> LogoutConfirmation::show(QWidget* context, ProviderContainer& ref) {
  // Everything `ref` gives is read before the first suspension.
  const auto session = ref.read(sessionProvider);
  const std::optional<Session>& current = session->state().session;
  const QString displayName = normalizeName(current ? std::optional<QString>(current->fullName) : std::nullopt);
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  // Without a host there is nobody to ask, so the call ends and the session stays open.
  if (!host) co_return;

  const auto answer = std::make_shared<DialogAnswer>();
  // The host owns the dialog as its parent, and the coroutine keeps no pointer to it, only the
  // shared answer.
  new LogoutDialog(host, displayName, [answer](bool confirmed) {
    answer->confirmed = confirmed;
    answer->wake->wake();
  });
  // The answer is tested before each wait, so one that is already there is not missed and a wake
  // without an answer just waits again.
  while (!answer->confirmed) {
    co_await answer->wake->next();
  }
  if (*answer->confirmed) runDetached(session->logout());
}

}  // namespace tallora
