#include "features/categories/data/models/category_model.h"

#include "core/json/json_reader.h"

#include <QJsonArray>

#include <cmath>

namespace tallora {
namespace {

const QString kModel = QStringLiteral("CategoryModel");

int readInt(const QJsonValue& value) {
  if (!value.isDouble()) return 0;
  const double number = std::trunc(value.toDouble());
  if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return 0;
  return static_cast<int>(number);
}

bool readFlag(const QJsonValue& value) { return value.isBool() && value.toBool(); }

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

OrderedJsonObject requestBody(const QString& name, const QString& img) {
  OrderedJsonObject body;
  body.insert(QStringLiteral("name"), name.trimmed()).insert(QStringLiteral("img"), img.trimmed());
  return body;
}

}  // namespace

CategoryModel CategoryModel::fromJson(const QJsonObject& json) {
  return CategoryModel{json::requireString(json, QStringLiteral("id"), kModel),
                       json::requireString(json, QStringLiteral("name"), kModel),
                       json::requireString(json, QStringLiteral("img"), kModel)};
}

QString CategoryModel::toString() const {
  return QStringLiteral("CategoryModel(id: %1, name: %2, img: %3)").arg(id, name, img);
}

CategoryPageModel CategoryPageModel::fromJson(const QJsonObject& json) {
  CategoryPageModel page;
  const QJsonValue content = json.value(QStringLiteral("content"));
  if (content.isArray()) {
    for (const QJsonValue& row : content.toArray()) {
      if (row.isObject()) page.content << CategoryModel::fromJson(row.toObject());
    }
  }
  page.page = readInt(json.value(QStringLiteral("number")));
  page.size = readInt(json.value(QStringLiteral("size")));
  page.totalElements = readInt(json.value(QStringLiteral("totalElements")));
  page.totalPages = readInt(json.value(QStringLiteral("totalPages")));
  page.first = readFlag(json.value(QStringLiteral("first")));
  page.last = readFlag(json.value(QStringLiteral("last")));
  return page;
}

CategoryResult CategoryPageModel::toEntity() const {
  CategoryResult result{{}, page, size, totalElements, totalPages, first, last};
  for (const CategoryModel& model : content) result.categories << model.toEntity();
  return result;
}

QString CategoryPageModel::toString() const {
  QStringList rows;
  for (const CategoryModel& model : content) rows << model.toString();
  return QStringLiteral("CategoryPageModel(content: [%1], page: %2, size: %3, totalElements: %4, totalPages: %5, "
                        "first: %6, last: %7)")
      .arg(rows.join(QStringLiteral(", ")))
      .arg(page)
      .arg(size)
      .arg(totalElements)
      .arg(totalPages)
      .arg(boolText(first), boolText(last));
}

OrderedJsonObject CreateCategoryRequest::toJson() const { return requestBody(name, img); }

QString CreateCategoryRequest::toString() const {
  return QStringLiteral("CreateCategoryRequest(name: %1, img: %2)").arg(name, img);
}

OrderedJsonObject UpdateCategoryRequest::toJson() const { return requestBody(name, img); }

QString UpdateCategoryRequest::toString() const {
  return QStringLiteral("UpdateCategoryRequest(name: %1, img: %2)").arg(name, img);
}

}  // namespace tallora
