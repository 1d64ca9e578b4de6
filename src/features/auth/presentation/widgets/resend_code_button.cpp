/*
 * Runs a countdown and, at zero, offers a button that starts an awaited request for a new code.
 * startTimer and tick drive secondsRemaining_, resend runs the action and starts the countdown
 * again on success, and setShown fades the whole widget. They meet in secondsRemaining_,
 * resending_ and shown_, from which refresh derives what is visible and enabled, so a change to
 * one of these must be followed by a refresh.
 */
#include "features/auth/presentation/widgets/resend_code_button.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

namespace {
constexpr std::chrono::milliseconds kTick{1000};
constexpr int kResendFadeMilliseconds = 250;
}  // namespace

ResendCodeButton::ResendCodeButton(Action action, std::chrono::seconds countdown, Clock& clock, QWidget* parent)
    : QWidget(parent),
      action_(std::move(action)),
      countdownLength_(countdown),
      clock_(clock),
      countdownLabel_(new QLabel(this)),
      button_(new QPushButton(this)),
      opacity_(new QGraphicsOpacityEffect(this)),
      ring_(new ProgressRing(16, AppTheme::accent(), button_)) {
  setObjectName(QStringLiteral("ResendCodeButton"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* question = new QLabel(QStringLiteral("¿No recibiste el código?"), this);
  question->setProperty("textRole", "subheading");
  question->setAlignment(Qt::AlignCenter);
  column->addWidget(question);
  countdownLabel_->setObjectName(QStringLiteral("ResendCountdown"));
  countdownLabel_->setProperty("textRole", "subheading");
  countdownLabel_->setAlignment(Qt::AlignCenter);
  column->addWidget(countdownLabel_);
  button_->setObjectName(QStringLiteral("ResendButton"));
  button_->setProperty("variant", "text");
  button_->setCursor(Qt::PointingHandCursor);
  column->addWidget(button_, 0, Qt::AlignHCenter);
  ring_->move(14, 0);
  opacity_->setOpacity(1.0);
  setGraphicsEffect(opacity_);
  connect(button_, &QPushButton::clicked, this, [this] { runDetached(resend()); });
  startTimer();
}

ResendCodeButton::~ResendCodeButton() = default;

// 65 seconds give "01:05".
QString ResendCodeButton::timeText() const {
  return QStringLiteral("%1:%2")
      .arg(secondsRemaining_ / 60, 2, 10, QLatin1Char('0'))
      .arg(secondsRemaining_ % 60, 2, 10, QLatin1Char('0'));
}

void ResendCodeButton::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // The widget stays in the layout at opacity 0, so mouse and keyboard focus have to be shut off
  // separately.
  setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  button_->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
  // With no start value the fade begins at the current opacity, so a reversal midway does not
  // jump.
  auto* fade = new QPropertyAnimation(opacity_, "opacity", this);
  fade->setDuration(kResendFadeMilliseconds);
  fade->setEndValue(shown ? 1.0 : 0.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  refresh();
}

void ResendCodeButton::startTimer() {
  secondsRemaining_ = static_cast<int>(countdownLength_.count());
  timer_ = clock_.startTimer(kTick, [this] { tick(); });
  refresh();
}

void ResendCodeButton::tick() {
  // Counting from 60, the 59th tick leaves 1 and the 60th sets 0 and stops, which swaps the label
  // for the button.
  if (secondsRemaining_ > 1) {
    --secondsRemaining_;
    timer_ = clock_.startTimer(kTick, [this] { tick(); });
  } else {
    secondsRemaining_ = 0;
    timer_.reset();
  }
  refresh();
}

QCoro::Task<> ResendCodeButton::resend() {
  if (resending_ || secondsRemaining_ >= 1 || !shown_) co_return;
  // The widget can be destroyed while the action is awaited; after that no member may be touched,
  // hence the test before resending_ is reset.
  const QPointer<ResendCodeButton> self(this);
  resending_ = true;
  refresh();
  bool sent = false;
  try {
    sent = co_await action_();
  } catch (...) {
    // The action reports its own failures; one that escapes only goes to the log.
    debugLog(QStringLiteral("[AUTH] Reenvío de código fallido: ") + describeError(std::current_exception()));
  }
  if (!self) co_return;
  resending_ = false;
  if (sent) {
    startTimer();
  } else {
    // A failed request leaves the count at 0, so the button can be pressed again at once.
    refresh();
  }
}

void ResendCodeButton::refresh() {
  const bool counting = secondsRemaining_ > 0;
  countdownLabel_->setVisible(counting);
  countdownLabel_->setText(QStringLiteral("Podrás solicitar uno nuevo en ") + timeText());
  button_->setVisible(!counting);
  button_->setEnabled(!resending_ && shown_);
  button_->setText(resending_ ? QStringLiteral("Reenviando...") : QStringLiteral("Reenviar código"));
  button_->setIcon(resending_ ? QIcon() : MaterialIcons::icon(MaterialIcons::refresh, ColorRole::accentText));
  // The ring is placed at 12; at 16 wide it ends at 28, which leaves 8 pixels before the text.
  button_->setStyleSheet(resending_ ? QStringLiteral("padding-left: 36px;") : QString());
  ring_->setVisible(resending_);
  // sizeHint depends on the text, icon and padding set above, so the ring is centred last.
  ring_->move(12, (button_->sizeHint().height() - ring_->height()) / 2);
}

}  // namespace tallora
