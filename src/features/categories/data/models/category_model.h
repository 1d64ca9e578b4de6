#pragma once

#include "core/json/ordered_json.h"
#include "features/categories/domain/entities/category.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tallora {

// One category as the server writes it: "id", "name" and "img", each a
// required string (a FormatException names the key otherwise).
struct CategoryModel {
  QString id;
  QString name;
  QString img;

  static CategoryModel fromJson(const QJsonObject& json);
  Category toEntity() const { return Category{id, name, img}; }
  QString toString() const;
};

// The server's page of categories, read tolerantly: object rows of "content"
// (other elements skipped), numbers truncated toward zero and anything else
// read as 0, flags that are not booleans read as false.
struct CategoryPageModel {
  QList<CategoryModel> content;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool first = false;
  bool last = false;

  static CategoryPageModel fromJson(const QJsonObject& json);
  CategoryResult toEntity() const;
  QString toString() const;
};

// The body of POST "/categories": {"name", "img"}, both trimmed, in that order.
struct CreateCategoryRequest {
  QString name;
  QString img;

  OrderedJsonObject toJson() const;
  QString toString() const;
};

// The body of PUT "/categories/{id}", written like the creation's.
struct UpdateCategoryRequest {
  QString name;
  QString img;

  OrderedJsonObject toJson() const;
  QString toString() const;
};

}  // namespace tallora
