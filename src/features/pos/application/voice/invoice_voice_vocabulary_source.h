#pragma once

#include "core/network/pending_result.h"
#include "features/customer/domain/usecases/customer_use_cases.h"
#include "features/product/domain/usecases/product_use_cases.h"
#include "platform/speech/speech_recognizer.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// The sale's vocabulary (InvoiceVoiceVocabulary) with the names of one
// establishment's products and of the company's customers: the first page
// of each, loaded when asked and kept, so that a recogniser gets it before
// every listening turn without a request. A failed request leaves its names
// out (the phrases still serve) until the next refresh.
//
// Concurrency: UI event loop. One load runs at a time and every caller for
// its establishment shares it; a caller for another establishment starts its
// own, and the last one settled is kept. The loads hold their use cases and
// the shared memory, never the source, which may go first.
class InvoiceVoiceVocabularySource {
 public:
  InvoiceVoiceVocabularySource(std::shared_ptr<GetProductsUseCase> getProducts,
                               std::shared_ptr<GetCustomersUseCase> getCustomers);

  // The names loaded for the establishment, loading them the first time.
  // Without an establishment: the phrases alone, with no request.
  QCoro::Task<SpeechVocabulary> vocabulary(std::optional<QString> establishmentId);
  // Loads the names again (joining a load already running for it).
  QCoro::Task<SpeechVocabulary> refresh(std::optional<QString> establishmentId);

 private:
  struct Memory {
    QString establishmentId;
    std::optional<SpeechVocabulary> loaded;
    QString loadingFor;
    PendingResult<SpeechVocabulary> loading;
  };

  PendingResult<SpeechVocabulary> startLoad(const QString& establishmentId);
  static QCoro::Task<SpeechVocabulary> load(std::shared_ptr<GetProductsUseCase> getProducts,
                                            std::shared_ptr<GetCustomersUseCase> getCustomers,
                                            QString establishmentId, std::shared_ptr<Memory> memory);

  std::shared_ptr<GetProductsUseCase> getProducts_;
  std::shared_ptr<GetCustomersUseCase> getCustomers_;
  std::shared_ptr<Memory> memory_ = std::make_shared<Memory>();
};

}  // namespace tallora
