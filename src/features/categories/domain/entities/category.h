#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tallora {

// A product category: its name and the key of its icon in the category icon
// catalogue (an unknown key shows the catalogue's fallback icon).
struct Category {
  QString id;
  QString name;
  QString img;

  QString toString() const;
  bool operator==(const Category&) const = default;
};

size_t qHash(const Category& category, size_t seed = 0);

// One page of categories, rows in reply order.
struct CategoryResult {
  QList<Category> categories;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool first = false;
  bool last = false;

  QString toString() const;
  bool operator==(const CategoryResult&) const = default;
};

size_t qHash(const CategoryResult& result, size_t seed = 0);

}  // namespace tallora
