/*
 * Reads establishments and their list pages from JSON and turns them into domain entities. The
 * page reader passes each object found in "content" to the establishment reader, and toEntity
 * later converts the rows in the same order. No key is required, so an incomplete row still yields
 * a model with empty texts.
 */
#include "features/taxpayer/data/models/establishment_model.h"

#include "core/json/json_reader.h"
#include "core/json/lenient_json.h"
#include "core/json/page_reader.h"

namespace tallora {
namespace {

QString text(const QJsonObject& json, const QString& key) {
  return json::optionalTextForm(json, key).value_or(QString()).trimmed();
}

}  // namespace

EstablishmentModel EstablishmentModel::fromJson(const QJsonObject& json) {
  EstablishmentModel model;
  model.id = text(json, QStringLiteral("id"));
  model.code = text(json, QStringLiteral("code"));
  model.name = text(json, QStringLiteral("name"));
  const QString tradeName = text(json, QStringLiteral("tradeName"));
  // Leaves tradeName unset when the text is empty or blank, which keeps the entity's rule that it
  // is absent rather than empty.
  if (!tradeName.isEmpty()) model.tradeName = tradeName;
  model.address = text(json, QStringLiteral("address"));
  model.status = text(json, QStringLiteral("status"));
  return model;
}

// The values are matched by position, so their order must follow the field order in Establishment.
// Swapping two of the texts would still compile.
Establishment EstablishmentModel::toEntity() const { return Establishment{id, code, name, tradeName, address, status}; }

EstablishmentPageModel EstablishmentPageModel::fromJson(const QJsonObject& json) {
  EstablishmentPageModel page;
  for (const QJsonObject& row : json::objectsIn(json.value(QStringLiteral("content")))) {
    page.content.append(EstablishmentModel::fromJson(row));
  }
  page.number = lenient::integer(json.value(QStringLiteral("number")), 0);
  // The fallback of 20 equals the member's default, so a reply without a size looks like a default
  // page.
  page.size = lenient::integer(json.value(QStringLiteral("size")), 20);
  page.totalElements = lenient::integer(json.value(QStringLiteral("totalElements")), 0);
  page.totalPages = lenient::integer(json.value(QStringLiteral("totalPages")), 0);
  page.first = lenient::flag(json.value(QStringLiteral("first")));
  page.last = lenient::flag(json.value(QStringLiteral("last")));
  return page;
}

EstablishmentResult EstablishmentPageModel::toEntity() const {
  EstablishmentResult result;
  for (const EstablishmentModel& model : content) result.establishments.append(model.toEntity());
  // The JSON and the model call the page index "number"; the entity calls it "page".
  result.page = number;
  result.size = size;
  result.totalElements = totalElements;
  result.totalPages = totalPages;
  result.first = first;
  result.last = last;
  return result;
}

}  // namespace tallora
