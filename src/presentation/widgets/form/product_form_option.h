#pragma once

#include <QList>
#include <QString>

namespace tallora {

// One entry of a form's choice list: the id stored and sent, the name shown.
struct ProductFormOption {
  QString id;
  QString name;
  bool operator==(const ProductFormOption&) const = default;
};

// One tax rate in a form's choice list.
struct ProductTaxFormOption : ProductFormOption {};

}  // namespace tallora
