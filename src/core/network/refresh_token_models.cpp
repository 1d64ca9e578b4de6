/*
 * Reads the token pair out of a JSON value and gives it a text form with fixed placeholders.
 */
#include "core/network/refresh_token_models.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"

namespace tallora {

RefreshTokenResponse RefreshTokenResponse::fromJson(const QJsonValue& json) {
  const QString model = QStringLiteral("RefreshTokenResponse");
  // Checked first because toObject() turns a non-object into an empty object, which would report a
  // missing key instead of the wrong type.
  if (!json.isObject()) throw FormatException(model + QStringLiteral(": los datos deben ser un objeto."));
  const QJsonObject object = json.toObject();
  return RefreshTokenResponse{json::requireString(object, QStringLiteral("accessToken"), model),
                              json::requireString(object, QStringLiteral("refreshToken"), model)};
}

QString RefreshTokenResponse::toString() const {
  return QStringLiteral("RefreshTokenResponse(accessToken: ***hidden***, refreshToken: ***hidden***)");
}

}  // namespace tallora
