/*
 * Hands out the kept vocabulary, or has all callers wait on one load that builds and keeps it. The
 * state sits in a shared `Memory`, which the running coroutines hold for themselves.
 */
#include "features/assistant/application/assistant_vocabulary_source.h"

#include "features/assistant/application/assistant_vocabulary.h"

#include <QtGlobal>

namespace tallora {

AssistantVocabularySource::AssistantVocabularySource(std::shared_ptr<GetCustomersUseCase> getCustomers)
    : getCustomers_(std::move(getCustomers)) {}

QCoro::Task<SpeechVocabulary> AssistantVocabularySource::vocabulary() {
  const std::shared_ptr<Memory> memory = memory_;
  if (memory->loaded) {
    SpeechVocabulary kept = *memory->loaded;
    co_return kept;
  }
  if (!memory->loading) {
    memory->loading = PendingResult<SpeechVocabulary>::start(
        load(getCustomers_, memory), [memory](const PendingResult<SpeechVocabulary>& settled) {
          // Emptied once settled, so that after `forget` the next call starts a new load instead
          // of joining the finished one.
          if (memory->loading == settled) memory->loading = {};
        });
  }
  // Copied before the wait, because the callback above empties `memory->loading` when the load
  // settles.
  const PendingResult<SpeechVocabulary> pending = memory->loading;
  SpeechVocabulary loaded = co_await pending.wait();
  co_return loaded;
}

void AssistantVocabularySource::forget() { memory_->loaded.reset(); }

QCoro::Task<SpeechVocabulary> AssistantVocabularySource::load(std::shared_ptr<GetCustomersUseCase> getCustomers,
                                                              std::shared_ptr<Memory> memory) {
  QStringList customers;
  try {
    const CustomerResult page = co_await getCustomers->call(0, std::nullopt, AssistantVocabulary::kMaxCustomers);
    for (const Customer& customer : page.customers) customers << customer.name;
  } catch (const std::exception& error) {
    qWarning("[ASSISTANT] customer names for the recogniser: %s", error.what());
  }
  SpeechVocabulary vocabulary = AssistantVocabulary::build(customers);
  memory->loaded = vocabulary;
  co_return vocabulary;
}

}  // namespace tallora
