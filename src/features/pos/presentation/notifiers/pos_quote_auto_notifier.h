#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "core/time/clock.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tallora {

// Quotes the sale by itself: 350 ms after the last change of the draft, when
// the draft can be quoted and no invoice is being created. Only a new draft
// object restarts the delay; a quote arriving, a flag or an error does not.
// Holds no state of its own.
class PosQuoteAutoNotifier final : public StateNotifierBase {
 public:
  static constexpr std::chrono::milliseconds kDelay{350};

  PosQuoteAutoNotifier(Ref ref, Clock& clock, QObject* parent = nullptr);

  // Follows the sale's state.
  void build();
  // Restarts the delay for the current draft (or cancels it when the draft cannot be quoted).
  void schedule();
  void cancel() { timer_.reset(); }
  bool isPending() const { return timer_ != nullptr; }

 protected:
  void onDisposed() override { cancel(); }

 private:
  QCoro::Task<> _execute();

  Ref ref_;
  Clock& clock_;
  std::unique_ptr<TimerHandle> timer_;
};

}  // namespace tallora
