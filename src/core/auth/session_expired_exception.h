#pragma once

#include "core/errors/app_errors.h"

namespace tallora {

// The stored or staged session's access token has expired and cannot be renewed.
class SessionExpiredException : public AppError {
 public:
  SessionExpiredException() : AppError(QStringLiteral("La sesión expiró.")) {}
  QString toString() const override { return QStringLiteral("SessionExpiredException"); }
};

}  // namespace tallora
