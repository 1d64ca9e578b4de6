#pragma once

#include "core/json/ordered_json.h"
#include "features/product/domain/entities/product.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// A full product as the server writes it: 30 keys read strictly in order,
// the first that breaks its rule failing with a Spanish FormatException. The
// stock figures are read and dropped by `toEntity`.
struct ProductModel {
  Product product;
  std::optional<QString> inventoryId;
  std::optional<double> stockActual;
  std::optional<double> stockDamaged;
  std::optional<double> stockAlert;

  static ProductModel fromJson(const QJsonObject& json);
  Product toEntity() const { return product; }
};

// One list row: 12 required keys ("establishmentId" and "categoryId" are
// checked but not kept).
struct ProductSummaryModel {
  ProductSummary summary;
  QString establishmentId;
  QString categoryId;

  static ProductSummaryModel fromJson(const QJsonObject& json);
  ProductSummary toEntity() const { return summary; }
};

// One page of rows. The page number is "number", else "pageable"."pageNumber".
struct ProductPageModel {
  QList<ProductSummaryModel> content;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  int numberOfElements = 0;
  bool first = false;
  bool last = false;

  // With `maxRows` at 0 or above, rows past the first `maxRows` are not read.
  static ProductPageModel fromJson(const QJsonObject& json, qsizetype maxRows = -1);
  ProductResult toEntity() const;
};

// The body of a creation or an update: always the same 16 keys in the same
// order, null for an absent ICE or IRBPNR rate, cost and margin as real
// numbers, never a price.
struct ProductRequest {
  CreateProductParams params;

  static ProductRequest fromParams(const CreateProductParams& params) { return ProductRequest{params}; }
  OrderedJsonObject toJson() const;
};

using CreateProductRequest = ProductRequest;
using UpdateProductRequest = ProductRequest;

}  // namespace tallora
