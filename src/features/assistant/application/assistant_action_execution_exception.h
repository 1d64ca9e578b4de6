#pragma once

#include "core/errors/app_errors.h"

namespace tallora {

// A request the assistant understood but cannot carry out; its message is
// shown to the user as it is.
class AssistantActionExecutionException : public AppError {
 public:
  using AppError::AppError;
};

}  // namespace tallora
