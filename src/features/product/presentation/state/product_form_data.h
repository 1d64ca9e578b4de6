#pragma once

#include "features/product/domain/entities/product.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tallora {

// What the product form hands to its caller; the field names are the keys of
// the request body and of the server's field errors.
struct ProductFormData {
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
  // Always false for a service.
  bool inventory = false;
  QString unit;
  double cost = 0;
  double profitMargin = 0;
};

// The caller's answer to a submitted form: success, or the message for the
// banner and the server's field errors.
struct ProductFormSubmitResult {
  bool success = false;
  std::optional<QString> message;
  QMap<QString, QString> fieldErrors;
};

// The request fields of a submitted form, for a product of `establishmentId`.
CreateProductParams productParamsOf(const ProductFormData& data, const QString& establishmentId);

}  // namespace tallora
