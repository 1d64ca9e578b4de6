/*
 * Converts categories between JSON, models and entities. Incoming data goes from `fromJson` to
 * `toEntity`, with a page converting its rows one by one; outgoing requests share one body
 * builder. The `toString` methods give the stored values as they are, so a request's text may show
 * blanks that its body omits.
 */
#include "features/categories/data/models/category_model.h"

#include "core/json/json_reader.h"
#include "core/json/page_reader.h"
#include "core/text/text_forms.h"

namespace tallora {
namespace {

const QString kCategoryModel = QStringLiteral("CategoryModel");

// Trimming happens only here. A name of blanks is sent as an empty string, not rejected or left
// out.
OrderedJsonObject requestBody(const QString& name, const QString& img) {
  OrderedJsonObject body;
  body.insert(QStringLiteral("name"), name.trimmed()).insert(QStringLiteral("img"), img.trimmed());
  return body;
}

}  // namespace

// Braced initialisers are evaluated left to right, so if several keys are bad, the first of id,
// name and img is the one reported.
CategoryModel CategoryModel::fromJson(const QJsonObject& json) {
  return CategoryModel{json::requireString(json, QStringLiteral("id"), kCategoryModel),
                       json::requireString(json, QStringLiteral("name"), kCategoryModel),
                       json::requireString(json, QStringLiteral("img"), kCategoryModel)};
}

QString CategoryModel::toString() const {
  // The three texts are filled in by one `arg` call, so a "%2" inside the id is not taken for a
  // marker.
  return QStringLiteral("CategoryModel(id: %1, name: %2, img: %3)").arg(id, name, img);
}

CategoryPageModel CategoryPageModel::fromJson(const QJsonObject& json) {
  const PageModel read = json::readLenientPage(json);
  CategoryPageModel page;
  // Tolerance ends at the row: an object that lacks a required string throws, and the whole page
  // fails with it.
  for (const QJsonObject& row : read.rows) page.content << CategoryModel::fromJson(row);
  page.page = read.number;
  page.size = read.size;
  page.totalElements = read.totalElements;
  page.totalPages = read.totalPages;
  page.first = read.first;
  page.last = read.last;
  return page;
}

CategoryResult CategoryPageModel::toEntity() const {
  // Filled by position, so this list must follow the field order of CategoryResult; two swapped
  // numbers would still compile.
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

// Both keys are always written, so a caller changing only the name must pass the current img as
// well.
OrderedJsonObject UpdateCategoryRequest::toJson() const { return requestBody(name, img); }

QString UpdateCategoryRequest::toString() const {
  return QStringLiteral("UpdateCategoryRequest(name: %1, img: %2)").arg(name, img);
}

}  // namespace tallora
