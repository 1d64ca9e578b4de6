/*
 * Picks a page title from a location path without keeping any state between calls. The path is
 * first cleaned to one plain form, then tested against the dashboard, then against a fixed table
 * of prefixes. A path that fits none of them falls back to the product name.
 */
#include "presentation/title_bar/app_page_title_resolver.h"

#include <QList>

#include <utility>

namespace tallora {
namespace {

const QString kProductName = QStringLiteral("Tallora");

// Order matters only where prefixes share a start; the first match wins.
const QList<std::pair<QString, QString>>& titles() {
  // Built once, on the first call, and then shared. An entry that lies under another one, such as
  // "/products/new" under "/products", must stand before it or it is never reached.
  static const QList<std::pair<QString, QString>> table{
      {QStringLiteral("/my-company"), QStringLiteral("Mi empresa")},
      {QStringLiteral("/notifications"), QStringLiteral("Notificaciones")},
      {QStringLiteral("/menu"), QStringLiteral("Menú")},
      {QStringLiteral("/profile"), QStringLiteral("Mi perfil")},
      {QStringLiteral("/products"), QStringLiteral("Productos")},
      {QStringLiteral("/categories"), QStringLiteral("Categorías")},
      {QStringLiteral("/brands"), QStringLiteral("Marcas")},
      {QStringLiteral("/kardex"), QStringLiteral("Movimientos")},
      {QStringLiteral("/taxes"), QStringLiteral("Impuestos")},
      {QStringLiteral("/invoices"), QStringLiteral("Facturas")},
      {QStringLiteral("/credit-notes"), QStringLiteral("Notas de crédito")},
      {QStringLiteral("/debit-notes"), QStringLiteral("Notas de débito")},
      {QStringLiteral("/purchase-settlements"), QStringLiteral("Liquidaciones de compra")},
      {QStringLiteral("/withholdings"), QStringLiteral("Retenciones")},
      {QStringLiteral("/remission-guides"), QStringLiteral("Guías de remisión")},
      {QStringLiteral("/customers"), QStringLiteral("Clientes")},
      {QStringLiteral("/quotes"), QStringLiteral("Cotizaciones")},
      {QStringLiteral("/analytics"), QStringLiteral("Analíticas")},
      {QStringLiteral("/reports"), QStringLiteral("Reportes")},
      {QStringLiteral("/administration/users"), QStringLiteral("Usuarios y accesos")},
      {QStringLiteral("/news"), QStringLiteral("Noticias")},
      {QStringLiteral("/settings"), QStringLiteral("Configuraciones")},
      {QStringLiteral("/configuration"), QStringLiteral("Configuración de empresa")},
      {QStringLiteral("/pdf-signature"), QStringLiteral("Firmar PDF")},
      {QStringLiteral("/private-not-found"), QStringLiteral("Página no encontrada")},
  };
  return table;
}

// Trimmed, without query or fragment, with one leading and no trailing slash.
QString normalizePath(const QString& raw) {
  // For example, " products/12/?tab=1#top " becomes "products/12/" after both cuts, then
  // "/products/12/", then "/products/12".
  QString path = raw.trimmed();
  if (path.isEmpty()) path = QStringLiteral("/");
  path = path.section(u'?', 0, 0);
  path = path.section(u'#', 0, 0);
  // Also covers a path that was only a query: "?tab=1" is empty by now and becomes "/".
  if (!path.startsWith(u'/')) path.prepend(u'/');
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

bool matches(const QString& path, const QString& prefix) {
  // Adding the slash makes the prefix end at a whole segment: "/menu" takes "/menu" and "/menu/3"
  // but not "/menus".
  return path == prefix || path.startsWith(prefix + u'/');
}

}  // namespace

QString AppPageTitleResolver::resolve(const QString& locationPath, const QString& firstName) {
  const QString path = normalizePath(locationPath);
  // Kept apart from the table because its title depends on the user's name. Pages below
  // "/dashboard" get the greeting too.
  if (matches(path, QStringLiteral("/dashboard"))) return QStringLiteral("Hola, ") + firstName + QStringLiteral(" 👋");
  for (const auto& [prefix, title] : titles()) {
    if (matches(path, prefix)) return title;
  }
  // Reached by "/" and also by "/administration" alone, since the table holds only
  // "/administration/users".
  return kProductName;
}

}  // namespace tallora
