#pragma once

#include "core/network/pending_result.h"
#include "features/customer/domain/usecases/customer_use_cases.h"
#include "platform/speech/speech_recognizer.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tallora {

// The assistant's vocabulary (AssistantVocabulary) with the names of the
// company's customers: their first page, loaded when first asked and kept
// until `forget`, so that the recogniser gets it before every listening turn
// without a request. A failed request leaves the names out (the phrases
// still serve) until the next `forget`.
//
// Concurrency: UI event loop. One load runs at a time and every caller shares
// it. The load holds its use case and the shared memory, never the source,
// which may go first.
class AssistantVocabularySource {
 public:
  explicit AssistantVocabularySource(std::shared_ptr<GetCustomersUseCase> getCustomers);

  QCoro::Task<SpeechVocabulary> vocabulary();
  // The next `vocabulary` reads the names again (customers come and go
  // between two openings of the assistant).
  void forget();

 private:
  struct Memory {
    std::optional<SpeechVocabulary> loaded;
    PendingResult<SpeechVocabulary> loading;
  };

  static QCoro::Task<SpeechVocabulary> load(std::shared_ptr<GetCustomersUseCase> getCustomers,
                                            std::shared_ptr<Memory> memory);

  std::shared_ptr<GetCustomersUseCase> getCustomers_;
  std::shared_ptr<Memory> memory_ = std::make_shared<Memory>();
};

}  // namespace tallora
