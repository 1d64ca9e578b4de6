/*
 * Checks the parts of the reply envelope that do not depend on the data's type, for
 * ApiResponse::fromJson() to call. That method reads the head, then the data, then errors and
 * meta, so the caller's reader has already run when a fault in the last two throws.
 */
#include "core/network/api_response.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/network/api_meta.h"

#include <QJsonArray>

namespace tallora::detail {
namespace {

const QString kApiResponseModel = QStringLiteral("ApiResponse");

[[noreturn]] void fail(const QString& key, const QString& expected) {
  throw FormatException(QStringLiteral("%1: el campo \"%2\" debe ser %3.").arg(kApiResponseModel, key, expected));
}

}  // namespace

EnvelopeHead readEnvelopeHead(const QJsonObject& json) {
  EnvelopeHead head;
  head.success = json::requireBool(json, QStringLiteral("success"), kApiResponseModel);
  head.code = json::requireString(json, QStringLiteral("code"), kApiResponseModel);
  head.message = json::requireString(json, QStringLiteral("message"), kApiResponseModel);
  return head;
}

// Absent or null gives no list, while an empty array gives a list with nothing in it. One entry
// that is not an object fails the whole reply.
std::optional<QList<ApiError>> readEnvelopeErrors(const QJsonObject& json) {
  const QJsonValue value = json.value(QStringLiteral("errors"));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isArray()) fail(QStringLiteral("errors"), QStringLiteral("una lista"));
  QList<ApiError> errors;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isObject()) fail(QStringLiteral("errors"), QStringLiteral("una lista de objetos"));
    errors << ApiError::fromJson(item.toObject());
  }
  return errors;
}

void readEnvelopeMeta(const QJsonObject& json) {
  const QJsonValue meta = json.value(QStringLiteral("meta"));
  if (!meta.isObject()) fail(QStringLiteral("meta"), QStringLiteral("un objeto"));
  // Called only for the exceptions it throws; the result is dropped.
  ApiMeta::fromJson(meta.toObject());
}

}  // namespace tallora::detail
