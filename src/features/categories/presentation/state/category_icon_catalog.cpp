/*
 * Holds the fixed list of category icons and answers lookups by key and by search text. The list
 * is built once, on first use, and a hash from key to list position is built from it on the first
 * lookup. Exact lookups trim and lower-case the key before asking the hash, while searches walk
 * the list in order and leave the comparison to each option.
 */
#include "features/categories/presentation/state/category_icon_catalog.h"

#include <QHash>

namespace tallora {
namespace {

// Glyphs of the Material icon font.
namespace glyph {
constexpr char16_t localOffer = 0xe54e;
constexpr char16_t shoppingCart = 0xe8cc;
constexpr char16_t restaurant = 0xe56c;
constexpr char16_t localDrink = 0xe544;
constexpr char16_t inventory2 = 0xe1a1;
constexpr char16_t laptop = 0xe31e;
constexpr char16_t smartphone = 0xe32c;
constexpr char16_t home = 0xe88a;
constexpr char16_t directionsCar = 0xe531;
constexpr char16_t build = 0xe869;
constexpr char16_t apartment = 0xea40;
constexpr char16_t localHospital = 0xe548;
constexpr char16_t school = 0xe80c;
constexpr char16_t menuBook = 0xea19;
constexpr char16_t cardGiftcard = 0xe8f6;
constexpr char16_t fitnessCenter = 0xeb43;
constexpr char16_t pets = 0xe91d;
constexpr char16_t checkroom = 0xf19e;
constexpr char16_t attachMoney = 0xe227;
constexpr char16_t store = 0xe8d1;
constexpr char16_t miscellaneousServices = 0xf10c;
}  // namespace glyph

// Each entry follows the member order of CategoryIconOption: key, label, glyph, keywords. Keys
// must be lowercase and without outer spaces, because lookups normalise the requested key but not
// the stored one. The first entry doubles as the fallback, so changing the order here also changes
// what unknown keys resolve to.
QList<CategoryIconOption> buildCatalogue() {
  const auto words = [](std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list) result << QString::fromUtf8(word);
    return result;
  };
  return {
      {QStringLiteral("tag"), QStringLiteral("General"), glyph::localOffer, words({"categoria", "general", "etiqueta"})},
      {QStringLiteral("cart"), QStringLiteral("Compras"), glyph::shoppingCart, words({"carrito", "compras", "ventas", "tienda"})},
      {QStringLiteral("food"), QStringLiteral("Alimentos"), glyph::restaurant, words({"comida", "alimentos", "restaurante", "gastronomia"})},
      {QStringLiteral("drink"), QStringLiteral("Bebidas"), glyph::localDrink, words({"bebida", "bebidas", "botella", "refresco"})},
      {QStringLiteral("box"), QStringLiteral("Productos"), glyph::inventory2, words({"producto", "productos", "caja", "inventario"})},
      {QStringLiteral("laptop"), QStringLiteral("Tecnología"), glyph::laptop,
       words({"tecnologia", "computadora", "computador", "laptop", "electronica"})},
      {QStringLiteral("phone"), QStringLiteral("Telefonía"), glyph::smartphone, words({"telefono", "celular", "smartphone", "movil"})},
      {QStringLiteral("home"), QStringLiteral("Hogar"), glyph::home, words({"casa", "hogar", "vivienda"})},
      {QStringLiteral("vehicle"), QStringLiteral("Vehículos"), glyph::directionsCar,
       words({"vehiculo", "vehiculos", "carro", "auto", "automovil"})},
      {QStringLiteral("tools"), QStringLiteral("Herramientas"), glyph::build, words({"herramienta", "herramientas", "ferreteria", "reparacion"})},
      {QStringLiteral("building"), QStringLiteral("Construcción"), glyph::apartment, words({"edificio", "construccion", "inmueble"})},
      {QStringLiteral("medical"), QStringLiteral("Salud"), glyph::localHospital, words({"salud", "medicina", "medico", "farmacia"})},
      {QStringLiteral("education"), QStringLiteral("Educación"), glyph::school, words({"educacion", "escuela", "universidad", "estudio"})},
      {QStringLiteral("book"), QStringLiteral("Libros"), glyph::menuBook, words({"libro", "libros", "lectura", "libreria"})},
      {QStringLiteral("gift"), QStringLiteral("Regalos"), glyph::cardGiftcard, words({"regalo", "regalos", "obsequio"})},
      {QStringLiteral("sport"), QStringLiteral("Deportes"), glyph::fitnessCenter, words({"deporte", "deportes", "fitness", "ejercicio"})},
      {QStringLiteral("pet"), QStringLiteral("Mascotas"), glyph::pets, words({"mascota", "mascotas", "perro", "animales"})},
      {QStringLiteral("clothes"), QStringLiteral("Ropa"), glyph::checkroom, words({"ropa", "vestimenta", "camisa", "moda"})},
      {QStringLiteral("money"), QStringLiteral("Finanzas"), glyph::attachMoney, words({"dinero", "finanzas", "economia", "pago"})},
      {QStringLiteral("store"), QStringLiteral("Comercio"), glyph::store, words({"tienda", "comercio", "negocio", "local"})},
      {QStringLiteral("services"), QStringLiteral("Servicios"), glyph::miscellaneousServices,
       words({"servicio", "servicios", "configuracion"})},
  };
}

// Maps a key to its position in options(), so "tag" gives 0 and "cart" gives 1. Positions stay
// valid because the list is never changed after it is built. A key entered twice would map to its
// later entry, since QHash::insert replaces the value.
const QHash<QString, qsizetype>& indexByKey() {
  static const QHash<QString, qsizetype> index = [] {
    QHash<QString, qsizetype> byKey;
    const QList<CategoryIconOption>& all = CategoryIconCatalog::options();
    for (qsizetype i = 0; i < all.size(); ++i) byKey.insert(all[i].key, i);
    return byKey;
  }();
  return index;
}

}  // namespace

// The accented label and the unaccented keywords complement each other: "tecnología" is found
// through the label and "tecnologia" through a keyword. Parts of words match too, so "compu" finds
// the laptop option.
bool CategoryIconOption::matches(const QString& query) const {
  const QString needle = query.trimmed().toLower();
  if (needle.isEmpty()) return true;
  if (key.toLower().contains(needle) || label.toLower().contains(needle)) return true;
  for (const QString& word : keywords) {
    if (word.toLower().contains(needle)) return true;
  }
  return false;
}

QString CategoryIconOption::toString() const {
  return QStringLiteral("CategoryIconOption(key: %1, label: %2)").arg(key, label);
}

// The function-local static is built on the first call and lives until the program ends, so the
// references handed out by fallback() and resolveOption() stay usable without a copy.
const QList<CategoryIconOption>& CategoryIconCatalog::options() {
  static const QList<CategoryIconOption> catalogue = buildCatalogue();
  return catalogue;
}

// front() needs a list that is not empty, which the fixed entries guarantee.
const CategoryIconOption& CategoryIconCatalog::fallback() { return options().front(); }

// Tells a known key from one that resolveOption() would silently replace with the fallback; a
// blank key counts as unknown.
bool CategoryIconCatalog::contains(const QString& key) {
  const QString normalized = key.trimmed().toLower();
  return !normalized.isEmpty() && indexByKey().contains(normalized);
}

// " Cart " becomes "cart", is found at position 1 and gives the shopping cart option. A blank or
// unknown key misses the hash and gives the first option, so callers always get a usable
// reference.
const CategoryIconOption& CategoryIconCatalog::resolveOption(const QString& key) {
  const auto found = indexByKey().constFind(key.trimmed().toLower());
  return found == indexByKey().cend() ? fallback() : options()[*found];
}

// Returns copies of the options. For example " Tienda " yields "cart" and then "store", which both
// list that word, and a text that matches nothing yields an empty list.
QList<CategoryIconOption> CategoryIconCatalog::search(const QString& query) {
  const QString trimmed = query.trimmed();
  if (trimmed.isEmpty()) return options();
  QList<CategoryIconOption> found;
  for (const CategoryIconOption& option : options()) {
    if (option.matches(trimmed)) found << option;
  }
  return found;
}

}  // namespace tallora
