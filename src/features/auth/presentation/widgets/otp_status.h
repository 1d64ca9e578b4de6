#pragma once

#include <QString>

namespace tallora {

// What the code input shows: editable boxes, verifying, accepted, refused.
enum class OtpStatus { idle, loading, success, error };

inline QString toString(OtpStatus status) {
  switch (status) {
    case OtpStatus::idle: return QStringLiteral("OtpStatus.idle");
    case OtpStatus::loading: return QStringLiteral("OtpStatus.loading");
    case OtpStatus::success: return QStringLiteral("OtpStatus.success");
    case OtpStatus::error: return QStringLiteral("OtpStatus.error");
  }
  return {};
}

}  // namespace tallora
