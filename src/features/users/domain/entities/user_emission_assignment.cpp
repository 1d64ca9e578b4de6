/*
 * Turns one JSON object into an assignment of plain strings.
 */
#include "features/users/domain/entities/user_emission_assignment.h"

#include "core/json/json_reader.h"

namespace tallora {

UserEmissionAssignment UserEmissionAssignment::fromJson(const QJsonObject& json) {
  const auto text = [&json](const char* key) {
    return json::optionalTextForm(json, QLatin1String(key)).value_or(QString());
  };
  // The values are matched by position: keep them in the order the struct declares its members,
  // since swapped strings would still compile.
  return UserEmissionAssignment{text("email"),           text("identification"),  text("emissionPointId"),
                                text("emissionPointCode"), text("establishmentId"), text("establishmentCode")};
}

}  // namespace tallora
