/*
 * Gathers the categories and active tax rates a product form offers into one struct. Categories
 * are requested page after page, then each tax state that holds no rates is loaded, and at the end
 * the states are read for failures and rates. A category failure is stored and the taxes are still
 * read, so the caller has to check both failure fields.
 */
#include "features/product/application/product_form_catalogs.h"

#include "features/categories/presentation/providers/category_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"

#include <QSet>

namespace tallora {
namespace {

constexpr int kCategoryPageSize = 100;
// A server that keeps announcing pages cannot keep the form waiting forever.
constexpr int kMaxCategoryPages = 50;

QList<Tax> activeOnly(const QList<Tax>& taxes) {
  QList<Tax> active;
  for (const Tax& tax : taxes) {
    if (tax.status) active << tax;
  }
  return active;
}

}  // namespace

QCoro::Task<ProductFormCatalogs> loadProductFormCatalogs(ProviderContainer* container) {
  ProductFormCatalogs catalogs;
  // Without a container the result is empty and carries no failure.
  if (!container) co_return catalogs;
  // Everything is read from the container before the first wait.
  const auto getCategories = container->read(getCategoriesUseCaseProvider);
  // The shared pointers keep the three notifiers alive across the waits below.
  const QList<std::shared_ptr<TaxesNotifier>> taxStates{container->read(taxesProvider(TaxType::iva)),
                                                        container->read(taxesProvider(TaxType::ice)),
                                                        container->read(taxesProvider(TaxType::irbpnr))};
  QSet<QString> seen;
  try {
    for (int page = 0; page < kMaxCategoryPages; ++page) {
      const CategoryResult result = co_await getCategories->call(page, kCategoryPageSize);
      for (const Category& category : result.categories) {
        // A category that turns up on two pages is kept once, at its first place.
        if (!seen.contains(category.id)) {
          seen.insert(category.id);
          catalogs.categories << category;
        }
      }
      // Pages count from 0, so with totalPages 3 the loop ends after page 2.
      if (result.last || result.categories.isEmpty() || page + 1 >= result.totalPages) break;
    }
  } catch (...) {
    // Categories from pages read before the failure stay in the list.
    catalogs.categoriesFailure = std::current_exception();
  }
  for (const auto& taxes : taxStates) {
    if (taxes->state().taxes.isEmpty()) co_await taxes->load();
  }
  for (const auto& taxes : taxStates) {
    if (taxes->state().hasError()) {
      catalogs.taxesFailure = taxes->state().errorMessage->trimmed();
      break;
    }
  }
  // The indexes follow the order in which taxStates was filled.
  catalogs.ivaTaxes = activeOnly(taxStates[0]->state().taxes);
  catalogs.iceTaxes = activeOnly(taxStates[1]->state().taxes);
  catalogs.irbpnrTaxes = activeOnly(taxStates[2]->state().taxes);
  co_return catalogs;
}

}  // namespace tallora
