/*
 * Lays a confirmation sheet over the host found for `context`, wires the step's close and drag
 * signals to it, and suspends until the sheet is done. A close and a destruction both set one
 * local flag and wake one local signal, which the waiting loop checks. Without a context or a host
 * the task ends at once and shows nothing.
 */
#include "features/pos/presentation/widgets/pos_confirmation_presenter.h"

#include "core/async/wake_signal.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/widgets/pos_fullscreen_confirmation.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QPointer>

namespace tallora {
namespace {

// Keeps the sheet over the whole of its host as the window resizes.
class FollowHost final : public QObject {
 public:
  FollowHost(QWidget* host, QWidget* sheet) : QObject(sheet), sheet_(sheet) { host->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) sheet_->setGeometry(static_cast<QWidget*>(watched)->rect());
    // The filter only listens: false lets the host handle its own resize as well.
    return false;
  }

 private:
  QWidget* sheet_;
};

}  // namespace

QCoro::Task<> PosConfirmationPresenter::show(QWidget* context) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return;
  auto* sheet = new PosFullscreenConfirmation(host);
  sheet->setGeometry(host->rect());
  // The sheet owns the follower, so the event filter goes when the sheet does.
  new FollowHost(host, sheet);
  auto* step = new PosConfirmationStep;
  sheet->setContent(step);
  QObject::connect(step, &PosConfirmationStep::closeRequested, sheet, &PosFullscreenConfirmation::close);
  QObject::connect(step, &PosConfirmationStep::dragStarted, sheet, &PosFullscreenConfirmation::dragStart);
  QObject::connect(step, &PosConfirmationStep::dragMoved, sheet, &PosFullscreenConfirmation::dragUpdate);
  QObject::connect(step, &PosConfirmationStep::dragEnded, sheet, &PosFullscreenConfirmation::dragEnd);
  bool done = false;
  WakeSignal settled;
  // The lambdas write to this coroutine's locals; with `settled` as context they are disconnected
  // when it ends.
  QObject::connect(sheet, &PosFullscreenConfirmation::closed, &settled, [&done, &settled] {
    done = true;
    settled.wake();
  });
  // Its window may close under it.
  QObject::connect(sheet, &QObject::destroyed, &settled, [&done, &settled] {
    done = true;
    settled.wake();
  });
  const QPointer<PosFullscreenConfirmation> guard(sheet);
  sheet->show();
  sheet->raise();
  while (!done) co_await settled.next();
  // Null when the sheet was destroyed rather than closed.
  if (guard) {
    guard->hide();
    guard->deleteLater();
  }
}

}  // namespace tallora
