/*
 * Debounces the quote: the listener passes a changed draft to schedule(), which restarts one
 * timer, and that timer starts _execute(), which asks the sale for its quote.
 */
#include "features/pos/presentation/notifiers/pos_quote_auto_notifier.h"

#include "core/async/detached.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QPointer>

namespace tallora {

PosQuoteAutoNotifier::PosQuoteAutoNotifier(Ref ref, Clock& clock, QObject* parent)
    : StateNotifierBase(parent), ref_(std::move(ref)), clock_(clock) {}

void PosQuoteAutoNotifier::build() {
  const QPointer<PosQuoteAutoNotifier> self(this);
  ref_.listenState(posProvider, [self](const PosState& previous, const PosState& next) {
    if (!self || self->isDisposed() || previous.sameDraft(next)) return;
    self->schedule();
  });
}

void PosQuoteAutoNotifier::schedule() {
  timer_.reset();
  if (isDisposed()) return;
  const PosState& sale = ref_.read(posProvider)->state();
  if (!sale.draft->canQuote() || sale.isFrozen()) return;
  const QPointer<PosQuoteAutoNotifier> self(this);
  timer_ = clock_.startTimer(kDelay, [self] {
    if (!self || self->isDisposed()) return;
    runDetached(self->_execute());
  });
}

QCoro::Task<> PosQuoteAutoNotifier::_execute() {
  // The handle of the fired timer goes first, so isPending() is false while the quote is awaited.
  timer_.reset();
  const auto pos = ref_.read(posProvider);
  // Checked again because a sale frozen during the 350 ms keeps its draft, and the listener then
  // leaves the timer running.
  if (!pos->state().draft->canQuote() || pos->state().isFrozen()) co_return;
  co_await pos->quote();
}

}  // namespace tallora
