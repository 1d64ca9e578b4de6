#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tallora {

// One icon a category can be given: the key saved as `Category::img`, its
// Spanish label, its glyph in the Material icon font and lowercase Spanish
// search words written without accents.
struct CategoryIconOption {
  QString key;
  QString label;
  char16_t icon = 0;
  QStringList keywords;

  // Whether the option answers a search text: its key, label or one of its
  // keywords contains the trimmed, lower-cased query (accents kept). An empty
  // query matches every option.
  bool matches(const QString& query) const;
  QString toString() const;
};

// The fixed catalogue of the 21 category icons, in the order of the icon grid
// and of every search result. Anything it does not know resolves to "tag".
class CategoryIconCatalog {
 public:
  static const QList<CategoryIconOption>& options();
  // The key, trimmed and lower-cased, is one of the catalogue's.
  static bool contains(const QString& key);
  static const CategoryIconOption& resolveOption(const QString& key);
  static char16_t resolve(const QString& key) { return resolveOption(key).icon; }
  // Every option for a blank query, else those that match, in catalogue order.
  static QList<CategoryIconOption> search(const QString& query);
  static const CategoryIconOption& fallback();
};

}  // namespace tallora
