#pragma once

#include "core/providers/provider_container.h"
#include "features/categories/domain/entities/category.h"
#include "features/tax/domain/entities/tax.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// What the product form chooses from: every category of the company (all of
// its pages, not only the page a categories screen shows) and the active tax
// rates of each type.
struct ProductFormCatalogs {
  QList<Category> categories;
  QList<Tax> ivaTaxes;
  QList<Tax> iceTaxes;
  QList<Tax> irbpnrTaxes;
  // Why the categories could not be read; none when they were.
  std::exception_ptr categoriesFailure;
  // The message of the first taxes state, IVA then ICE then IRBPNR, that
  // holds a failure; none when all three read.
  std::optional<QString> taxesFailure;
};

// Reads the categories page by page through the category use case and the tax
// rates through the shared taxes states (loading a type only while it holds
// none). Never fails: a category failure ends in `categoriesFailure`, a tax
// failure in `taxesFailure` (its list then holds what the state holds).
QCoro::Task<ProductFormCatalogs> loadProductFormCatalogs(ProviderContainer* container);

}  // namespace tallora
