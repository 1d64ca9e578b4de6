#pragma once

#include "features/documents/domain/electronic_document.h"

#include <QString>

#include <optional>

namespace tallora {

// How one submission ended. `retryable`: the same request may be sent again
// unchanged (the form keeps it locked).
struct DocumentFormSubmitResult {
  bool success = false;
  std::optional<ElectronicDocument> document;
  QString message;
  bool retryable = false;
};

}  // namespace tallora
