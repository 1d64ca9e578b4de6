/*
 * Gives the two category value types a text form for logs and a hash. Both hashes mix the same
 * fields that the defaulted comparisons look at, so equal values hash alike.
 */
#include "features/categories/domain/entities/category.h"

#include "core/text/text_forms.h"

namespace tallora {

QString Category::toString() const {
  // One call fills all three places in a single pass, so a name that itself holds "%3" is printed
  // as it stands.
  return QStringLiteral("Category(id: %1, name: %2, img: %3)").arg(id, name, img);
}

size_t qHash(const Category& category, size_t seed) {
  return qHashMulti(seed, category.id, category.name, category.img);
}

QString CategoryResult::toString() const {
  QStringList rows;
  for (const Category& category : categories) rows << category.toString();
  return QStringLiteral("CategoryResult(categories: [%1], page: %2, size: %3, totalElements: %4, totalPages: %5, "
                        "first: %6, last: %7)")
      .arg(rows.join(QStringLiteral(", ")))
      .arg(page)
      .arg(size)
      .arg(totalElements)
      .arg(totalPages)
      .arg(boolText(first), boolText(last));
}

size_t qHash(const CategoryResult& result, size_t seed) {
  size_t hash = qHashMulti(seed, result.page, result.size, result.totalElements, result.totalPages, result.first,
                           result.last);
  // Rows are folded in one after another, so their order counts, as it does in operator==.
  for (const Category& category : result.categories) hash = qHashMulti(hash, category);
  return hash;
}

}  // namespace tallora
