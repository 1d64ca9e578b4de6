/*
 * Checks the category icon catalogue through its static calls: searching by free text, resolving a
 * stored key to an option, and the glyph each option draws. Search results are flattened into one
 * comma-joined string of keys, so a single comparison covers both which options match and in what
 * order. The glyph test depends on a font file on the machine and is skipped where it cannot be
 * loaded.
 */
#include "features/categories/presentation/state/category_icon_catalog.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QSet>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

QString keysOf(const QList<CategoryIconOption>& options) {
  QStringList keys;
  for (const CategoryIconOption& option : options) keys << option.key;
  return keys.join(u',');
}

const QString kAllKeys =
    u"tag,cart,food,drink,box,laptop,phone,home,vehicle,tools,building,medical,education,book,gift,sport,pet,clothes,"
    "money,store,services"_s;

TEST(CategoryIconCatalog, SearchFindsByKeyLabelOrKeywordInCatalogueOrder) {
  struct Case {
    QString query;
    QString keys;
  };
  // Blank queries return the whole catalogue. For "me", home and medical match by key, while food,
  // clothes and store have no "me" in theirs and must match by label or keyword.
  const std::vector<Case> cases{
      {u""_s, kAllKeys},
      {u"   "_s, kAllKeys},
      {u"me"_s, u"food,home,medical,clothes,store"_s},
      {u"tienda"_s, u"cart,store"_s},
      {u"car"_s, u"cart,vehicle"_s},
      {u"BEB"_s, u"drink"_s},
      {u" Tienda "_s, u"cart,store"_s},
      {u"tecnologia"_s, u"laptop"_s},    // through a keyword
      {u"tecnología"_s, u"laptop"_s},    // through the label
      {u"TECNOLOGÍA"_s, u"laptop"_s},    // accented capitals lower-case too
      {u"vehículo"_s, u"vehicle"_s},
      {u"vehiculo"_s, u"vehicle"_s},
      {u"construcción"_s, u"building"_s},
      {u"educacion"_s, u"education"_s},
      {u"xyz"_s, u""_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysOf(CategoryIconCatalog::search(c.query)), c.keys) << c.query.toStdString();
  }
}

TEST(CategoryIconCatalog, UnknownKeysResolveToTheTagIcon) {
  const CategoryIconOption& tag = CategoryIconCatalog::resolveOption(u"tag"_s);
  EXPECT_EQ(tag.label, u"General"_s);
  // Only a whole key counts: "vehicle" exists, yet "vehicles" falls back to tag.
  for (const QString& key : {u"vehicles"_s, u""_s, u"   "_s, u"caja"_s}) {
    EXPECT_EQ(CategoryIconCatalog::resolveOption(key).key, u"tag"_s) << key.toStdString();
    EXPECT_EQ(CategoryIconCatalog::resolve(key), tag.icon);
  }
  EXPECT_EQ(CategoryIconCatalog::resolveOption(u" Home "_s).key, u"home"_s);
  // Unlike resolveOption, contains tells an unknown key from a real tag.
  EXPECT_TRUE(CategoryIconCatalog::contains(u"  CART "_s));
  EXPECT_TRUE(CategoryIconCatalog::contains(u"Tag"_s));
  EXPECT_FALSE(CategoryIconCatalog::contains(u""_s));
  EXPECT_FALSE(CategoryIconCatalog::contains(u"  "_s));
  EXPECT_FALSE(CategoryIconCatalog::contains(u"vehicles"_s));
  EXPECT_EQ(tag.toString(), u"CategoryIconOption(key: tag, label: General)"_s);
}

TEST(CategoryIconCatalog, EveryOptionHasItsOwnGlyphInTheIconFont) {
  const QStringList fonts = {u"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"_s};
  const int id = QFontDatabase::addApplicationFont(fonts.front());
  // A negative id means the font did not load, so there would be no family for front() below.
  if (id < 0) GTEST_SKIP() << "Material icon font not installed";
  const QFontMetrics metrics(QFont(QFontDatabase::applicationFontFamilies(id).front()));
  QSet<char16_t> glyphs;
  for (const CategoryIconOption& option : CategoryIconCatalog::options()) {
    EXPECT_TRUE(metrics.inFont(QChar(option.icon))) << option.key.toStdString();
    glyphs.insert(option.icon);
  }
  // The set keeps a shared glyph once, so two options drawing the same one would leave it short of
  // 21.
  EXPECT_EQ(glyphs.size(), 21);
}

}  // namespace
}  // namespace tallora
