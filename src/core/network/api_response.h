#pragma once

#include "core/network/api_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tallora {

namespace detail {

struct EnvelopeHead {
  bool success = false;
  QString code;
  QString message;
};

EnvelopeHead readEnvelopeHead(const QJsonObject& json);
std::optional<QList<ApiError>> readEnvelopeErrors(const QJsonObject& json);
void readEnvelopeMeta(const QJsonObject& json);

}  // namespace detail

// The envelope of every REST reply. The "meta" member is validated, not kept.
template <typename T>
struct ApiResponse {
  bool success = false;
  QString code;
  QString message;
  std::optional<T> data;
  std::optional<QList<ApiError>> errors;

  // `reader` turns the "data" member into T; it is not called when "data" is
  // absent or null. Envelope faults are FormatExceptions; the reader's own
  // failures pass through. "success" false parses like any other reply.
  template <typename Reader>
  static ApiResponse fromJson(const QJsonObject& json, Reader&& reader) {
    const detail::EnvelopeHead head = detail::readEnvelopeHead(json);
    ApiResponse response{head.success, head.code, head.message, std::nullopt, std::nullopt};
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull()) response.data = std::forward<Reader>(reader)(data);
    response.errors = detail::readEnvelopeErrors(json);
    detail::readEnvelopeMeta(json);
    return response;
  }
};

}  // namespace tallora
