#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// The envelope's metadata: read to validate the reply, then dropped.
struct ApiMeta {
  std::optional<QString> correlationId;
  QDateTime timestamp;
  QString path;

  // "timestamp" must be an ISO-8601 date-time text.
  static ApiMeta fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
};

}  // namespace tallora
