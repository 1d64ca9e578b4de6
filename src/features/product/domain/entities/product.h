#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One full product of an establishment, as its detail, creation and update
// replies carry it. Prices are the server's.
struct Product {
  QString id;
  QString establishmentId;
  QString categoryId;
  QString categoryName;
  QString taxIvaId;
  QString taxIvaName;
  double taxIvaFee = 0;
  std::optional<QString> taxIceId;
  std::optional<QString> taxIceName;
  std::optional<double> taxIceFee;
  std::optional<QString> taxIrbpnrId;
  std::optional<QString> taxIrbpnrName;
  std::optional<double> taxIrbpnrFee;
  QString name;
  QString description;
  QString codeMain;
  QString codeAuxiliar;
  bool privateProduct = false;
  bool service = false;
  bool tourism = false;
  bool inventory = false;
  QString unit;
  double cost = 0;
  double profitMargin = 0;
  double basePrice = 0;
  double finalPrice = 0;

  QString toString() const;
};

// One row of the product list.
struct ProductSummary {
  QString id;
  QString name;
  QString codeMain;
  QString codeAuxiliar;
  QString categoryName;
  bool service = false;
  bool inventory = false;
  QString unit;
  double basePrice = 0;
  double finalPrice = 0;

  QString toString() const;
};

// One page of the product list, rows in the server's order.
struct ProductResult {
  QList<ProductSummary> items;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  int numberOfElements = 0;
  bool first = false;
  bool last = false;

  QString toString() const;
};

// What the product form sends to create a product, or to change one (the
// product's id travels beside the parameters).
struct CreateProductParams {
  QString establishmentId;
  QString categoryId;
  QString taxIvaId;
  std::optional<QString> taxIceId;
  std::optional<QString> taxIrbpnrId;
  QString name;
  QString description;
  QString codeMain;
  QString codeAuxiliar;
  bool privateProduct = false;
  bool service = false;
  bool tourism = false;
  bool inventory = false;
  QString unit;
  double cost = 0;
  double profitMargin = 0;
};

struct UpdateProductParams : CreateProductParams {};

}  // namespace tallora
