/*
 * Shows short notices that fade in and out, one per window. AppToast::show finds or creates the
 * ToastHost stored as a child of the overlay host, which presents the message in an
 * AppToastContent. Timeout, close button and a newer message all go through leave(), and only the
 * end of its fade-out frees the place for the next notice. A single message can wait, so under a
 * quick run of calls the latest one wins.
 */
#include "presentation/widgets/app_toast.h"

#include "core/logging/debug_console.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace tallora {
namespace {

const QString kToastHostName = QStringLiteral("AppToastHost");
constexpr int kWideWidth = 442;
constexpr int kWideRightOffset = 460;
constexpr int kToastMargin = 16;

// The notices of one overlay host: the one on screen and the one waiting for it to leave.
class ToastHost : public QObject {
 public:
  explicit ToastHost(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kToastHostName);
    window->installEventFilter(this);
  }

  // Finds the host by object name among the window's children, or creates it, so notices in one
  // window share their state.
  static ToastHost* of(QWidget* window) {
    for (QObject* child : window->children()) {
      if (child->objectName() == kToastHostName) {
        if (auto* host = dynamic_cast<ToastHost*>(child)) return host;
      }
    }
    return new ToastHost(window);
  }

  void show(const QString& message) {
    if (current_) {
      // Replaces a message already waiting: with A on screen, calls for B and then C before A has
      // gone show C and never B.
      pending_ = message;
      leave();
      return;
    }
    present(message);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool moved = event->type() == QEvent::Resize || event->type() == OverlayHost::keptClearChanged();
    if (watched == window_ && moved && current_) place(current_);
    return QObject::eventFilter(watched, event);
  }

 private:
  void present(const QString& message) {
    auto* toast = new AppToastContent(message, window_);
    toast->setProperty("leaving", false);
    auto* effect = new QGraphicsOpacityEffect(toast);
    toast->setGraphicsEffect(effect);
    current_ = toast;
    // current_ stays set during the fade-out, so this check covers a notice already replaced,
    // while leave() itself ignores a second request for the same one.
    connect(toast, &AppToastContent::closeRequested, this, [this, toast] {
      if (current_ == toast) leave();
    });
    auto* timer = new QTimer(toast);
    // leave() looks the timer up by this name to stop it.
    timer->setObjectName(QStringLiteral("AppToastTimer"));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, toast] {
      if (current_ == toast) leave();
    });
    // Counts from the start of the fade-in, so those 150 ms are part of the 4000.
    timer->start(AppToast::displayMilliseconds);
    place(toast);
    toast->show();
    toast->raise();
    fade(toast, 0.0, 1.0);
  }

  // Sends the notice on screen away; a waiting one follows once it is gone.
  void leave() {
    QPointer<AppToastContent> toast = current_;
    if (!toast || toast->property("leaving").toBool()) return;
    toast->setProperty("leaving", true);
    if (auto* timer = toast->findChild<QTimer*>(QStringLiteral("AppToastTimer"))) timer->stop();
    QPropertyAnimation* animation = fade(toast, 1.0, 0.0);
    connect(animation, &QPropertyAnimation::finished, this, [this, toast] {
      if (toast) toast->deleteLater();
      // Cleared before presenting, as present() sets it anew. The exchange empties pending_ at the
      // same time, so the message is shown once.
      current_ = nullptr;
      if (pending_) present(*std::exchange(pending_, std::nullopt));
    });
  }

  // Animates the opacity effect that present() installed, so it needs that effect in place. The
  // animation deletes itself when it stops: use the returned pointer only to connect to it right
  // away.
  QPropertyAnimation* fade(AppToastContent* toast, double from, double to) {
    auto* animation = new QPropertyAnimation(toast->graphicsEffect(), "opacity", toast);
    animation->setDuration(AppToast::fadeMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
  }

  void place(QWidget* toast) const {
    const int width = window_->width();
    const bool wide = width >= Breakpoints::kNarrowPage;
    // On a wide page of 1000 the notice starts at 1000 - 460 = 540 and ends at 982, leaving 18 on
    // the right. On a narrow one of 500 it starts at 16 and is 468 wide.
    const int left = wide ? std::max(kToastMargin, width - kWideRightOffset) : kToastMargin;
    const int toastWidth = wide ? kWideWidth : std::max(0, width - 2 * kToastMargin);
    const int height = toast->hasHeightForWidth() ? toast->heightForWidth(toastWidth) : toast->sizeHint().height();
    // Above the bottom tabs while they show.
    const int bottom = window_->height() - OverlayHost::bottomKeptClear(window_);
    toast->setGeometry(left, bottom - kToastMargin - height, toastWidth, height);
  }

  QWidget* window_;
  QPointer<AppToastContent> current_;
  std::optional<QString> pending_;
};

}  // namespace

void AppToast::show(QWidget* context, const QString& message) {
  QWidget* window = context ? OverlayHost::of(context) : nullptr;
  // With nowhere to show it, the message goes to the debug log and is not kept for later.
  if (!window) {
    debugLog(QStringLiteral("[TOAST] Sin ventana para mostrar: ") + message);
    return;
  }
  ToastHost::of(window)->show(message);
}

}  // namespace tallora
