/*
 * Requests product names, then customer names, and builds from them the vocabulary a recogniser
 * gets. `vocabulary` answers from the shared memory when it holds that establishment and otherwise
 * goes through `refresh`, which joins a running load or has `startLoad` begin one. `load` writes
 * its outcome back to the memory, where the next `vocabulary` call finds it.
 */
#include "features/pos/application/voice/invoice_voice_vocabulary_source.h"

#include "features/pos/application/voice/invoice_voice_vocabulary.h"

#include <QtGlobal>

namespace tallora {

InvoiceVoiceVocabularySource::InvoiceVoiceVocabularySource(std::shared_ptr<GetProductsUseCase> getProducts,
                                                           std::shared_ptr<GetCustomersUseCase> getCustomers)
    : getProducts_(std::move(getProducts)), getCustomers_(std::move(getCustomers)) {}

QCoro::Task<SpeechVocabulary> InvoiceVoiceVocabularySource::vocabulary(std::optional<QString> establishmentId) {
  const std::shared_ptr<Memory> memory = memory_;
  if (establishmentId && memory->loaded && memory->establishmentId == *establishmentId) {
    SpeechVocabulary kept = *memory->loaded;
    co_return kept;
  }
  QCoro::Task<SpeechVocabulary> loading = refresh(std::move(establishmentId));
  SpeechVocabulary loaded = co_await std::move(loading);
  co_return loaded;
}

QCoro::Task<SpeechVocabulary> InvoiceVoiceVocabularySource::refresh(std::optional<QString> establishmentId) {
  if (!establishmentId || establishmentId->isEmpty()) co_return InvoiceVoiceVocabulary::build({}, {});
  const std::shared_ptr<Memory> memory = memory_;
  // A load for another establishment is not joined: `startLoad` puts the new one in its place,
  // while callers of the older one wait on their own `PendingResult`.
  PendingResult<SpeechVocabulary> pending = memory->loading && memory->loadingFor == *establishmentId
                                                ? memory->loading
                                                : startLoad(*establishmentId);
  SpeechVocabulary loaded = co_await pending.wait();
  co_return loaded;
}

PendingResult<SpeechVocabulary> InvoiceVoiceVocabularySource::startLoad(const QString& establishmentId) {
  const std::shared_ptr<Memory> memory = memory_;
  memory->loadingFor = establishmentId;
  memory->loading = PendingResult<SpeechVocabulary>::start(
      load(getProducts_, getCustomers_, establishmentId, memory),
      [memory](const PendingResult<SpeechVocabulary>& settled) {
        // Only the load still in place clears the slot: if A's load settles after B's has begun,
        // clearing it regardless would make the next `refresh` for B start a second load.
        if (memory->loading == settled) memory->loading = {};
      });
  return memory->loading;
}

QCoro::Task<SpeechVocabulary> InvoiceVoiceVocabularySource::load(std::shared_ptr<GetProductsUseCase> getProducts,
                                                                 std::shared_ptr<GetCustomersUseCase> getCustomers,
                                                                 QString establishmentId,
                                                                 std::shared_ptr<Memory> memory) {
  QStringList products;
  // Each request has its own `try`, so when one fails the other's names still reach the
  // vocabulary, which is built and kept either way.
  try {
    const ProductResult page =
        co_await getProducts->execute(establishmentId, 0, std::nullopt, InvoiceVoiceVocabulary::kMaxProducts);
    for (const ProductSummary& row : page.items) products << row.name;
  } catch (const std::exception& error) {
    qWarning("[INVOICE VOICE] product names for the recogniser: %s", error.what());
  }
  QStringList customers;
  try {
    const CustomerResult page = co_await getCustomers->call(0, std::nullopt, InvoiceVoiceVocabulary::kMaxCustomers);
    for (const Customer& customer : page.customers) customers << customer.name;
  } catch (const std::exception& error) {
    qWarning("[INVOICE VOICE] customer names for the recogniser: %s", error.what());
  }
  SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build(products, customers);
  // Both are set with no `co_await` between them, so on the one event loop `vocabulary` cannot
  // find one establishment's id beside another's names.
  memory->establishmentId = establishmentId;
  memory->loaded = vocabulary;
  co_return vocabulary;
}

}  // namespace tallora
