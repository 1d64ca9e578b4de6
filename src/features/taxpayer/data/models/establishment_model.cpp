#include "features/taxpayer/data/models/establishment_model.h"

#include "core/json/json_reader.h"
#include "features/taxpayer/data/models/lenient_json.h"

#include <QJsonArray>

namespace tallora {
namespace {

QString text(const QJsonObject& json, const QString& key) {
  return json::optionalTextForm(json, key).value_or(QString()).trimmed();
}

int integer(const QJsonObject& json, const QString& key, int fallback) {
  const QJsonValue value = json.value(key);
  if (const auto number = lenient::truncatedNumber(value)) return *number;
  if (value.isString()) return lenient::parseInt(value.toString()).value_or(fallback);
  return fallback;
}

bool flag(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isBool()) return value.toBool();
  if (value.isString()) {
    const QString word = value.toString().trimmed().toLower();
    if (word == QLatin1String("true")) return true;
    if (word == QLatin1String("false")) return false;
  }
  return true;
}

}  // namespace

EstablishmentModel EstablishmentModel::fromJson(const QJsonObject& json) {
  EstablishmentModel model;
  model.id = text(json, QStringLiteral("id"));
  model.code = text(json, QStringLiteral("code"));
  model.name = text(json, QStringLiteral("name"));
  const QString tradeName = text(json, QStringLiteral("tradeName"));
  if (!tradeName.isEmpty()) model.tradeName = tradeName;
  model.address = text(json, QStringLiteral("address"));
  model.status = text(json, QStringLiteral("status"));
  return model;
}

Establishment EstablishmentModel::toEntity() const { return Establishment{id, code, name, tradeName, address, status}; }

EstablishmentPageModel EstablishmentPageModel::fromJson(const QJsonObject& json) {
  EstablishmentPageModel page;
  const QJsonValue content = json.value(QStringLiteral("content"));
  if (content.isArray()) {
    for (const QJsonValue& item : content.toArray()) {
      if (item.isObject()) page.content.append(EstablishmentModel::fromJson(item.toObject()));
    }
  }
  page.number = integer(json, QStringLiteral("number"), 0);
  page.size = integer(json, QStringLiteral("size"), 20);
  page.totalElements = integer(json, QStringLiteral("totalElements"), 0);
  page.totalPages = integer(json, QStringLiteral("totalPages"), 0);
  page.first = flag(json, QStringLiteral("first"));
  page.last = flag(json, QStringLiteral("last"));
  return page;
}

EstablishmentResult EstablishmentPageModel::toEntity() const {
  EstablishmentResult result;
  for (const EstablishmentModel& model : content) result.establishments.append(model.toEntity());
  result.page = number;
  result.size = size;
  result.totalElements = totalElements;
  result.totalPages = totalPages;
  result.first = first;
  result.last = last;
  return result;
}

}  // namespace tallora
