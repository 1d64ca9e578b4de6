/*
 * Holds the navigation tree as constant data and answers lookups and role filters over it. The
 * tree is built on the first call to groups() and shared from then on; findById searches it, while
 * the filters work on an entry the caller passes in. The role decision itself is left to
 * RoleVisibility, keyed by entry id, except for the users.manage permission, which is decided
 * here. Results are copies, so changing one leaves the tree as it was.
 */
#include "presentation/navigation/app_navigation_config.h"

#include "core/permissions/role_visibility.h"
#include "presentation/theme/material_icons.h"

namespace tallora {
namespace {

// Used both to mark the entry in buildGroups and to recognise it in isVisible; the two must stay
// the same text.
const QString kUsersManage = QStringLiteral("users.manage");

// A page entry: it has a route and no children, which is what menuLeaves takes as a leaf. The one
// icon serves for both the plain and the selected state.
AppNavigationItem leaf(const QString& id, const QString& label, char16_t icon, const QString& route,
                       std::optional<QString> badge = std::nullopt, std::optional<QString> permission = std::nullopt) {
  return AppNavigationItem{id, label, icon, icon, route, {}, std::move(badge), std::move(permission)};
}

// A grouping entry: without a route it opens nothing itself, and it carries neither badge nor
// permission.
AppNavigationItem parent(const QString& id, const QString& label, char16_t icon, QList<AppNavigationItem> children) {
  return AppNavigationItem{id, label, icon, icon, std::nullopt, std::move(children), std::nullopt, std::nullopt};
}

// The order written here is the order in which lookups and filters return entries. Ids are also
// the keys handed to the role rules, so renaming one can change who sees the entry. A permission
// takes effect only through isVisible, since visibleChildren goes by id alone; that is why the
// entry that has one stands at the top level of its group.
QList<AppNavigationGroup> buildGroups() {
  using I = MaterialIcons;
  return {
      AppNavigationGroup{
          QStringLiteral("general"),
          QStringLiteral("GENERAL"),
          {
              leaf(QStringLiteral("dashboard"), QStringLiteral("Inicio"), I::dashboard, QStringLiteral("/dashboard")),
              leaf(QStringLiteral("my_company"), QStringLiteral("Mi empresa"), I::business, QStringLiteral("/my-company")),
              leaf(QStringLiteral("notifications"), QStringLiteral("Notificaciones"), I::notifications,
                   QStringLiteral("/notifications"), QString()),
          }},
      AppNavigationGroup{
          QStringLiteral("business"),
          QStringLiteral("NEGOCIO"),
          {
              parent(QStringLiteral("inventory"), QStringLiteral("Inventario"), I::inventory2,
                     {
                         leaf(QStringLiteral("taxes"), QStringLiteral("Impuestos"), I::percent, QStringLiteral("/taxes")),
                         leaf(QStringLiteral("categories"), QStringLiteral("Categorías"), I::category,
                              QStringLiteral("/categories"), QString()),
                         leaf(QStringLiteral("products"), QStringLiteral("Productos"), I::inventory,
                              QStringLiteral("/products")),
                     }),
              parent(QStringLiteral("sales"), QStringLiteral("Facturación"), I::pointOfSale,
                     {
                         leaf(QStringLiteral("invoices"), QStringLiteral("Facturas"), I::receipt, QStringLiteral("/invoices")),
                         leaf(QStringLiteral("credit_notes"), QStringLiteral("Notas de crédito"), I::noteAdd,
                              QStringLiteral("/credit-notes")),
                         leaf(QStringLiteral("debit_notes"), QStringLiteral("Notas de débito"), I::description,
                              QStringLiteral("/debit-notes")),
                         leaf(QStringLiteral("purchase_settlements"), QStringLiteral("Liquidaciones de compra"),
                              I::shoppingCart, QStringLiteral("/purchase-settlements")),
                         leaf(QStringLiteral("remission_guides"), QStringLiteral("Guías de remisión"), I::localShipping,
                              QStringLiteral("/remission-guides")),
                         leaf(QStringLiteral("withholdings"), QStringLiteral("Retenciones"), I::requestQuote,
                              QStringLiteral("/withholdings")),
                         leaf(QStringLiteral("customers"), QStringLiteral("Clientes"), I::people, QStringLiteral("/customers")),
                     }),
              leaf(QStringLiteral("analytics"), QStringLiteral("Analíticas"), I::insights, QStringLiteral("/analytics")),
              leaf(QStringLiteral("reports"), QStringLiteral("Reportes"), I::assessment, QStringLiteral("/reports")),
              leaf(QStringLiteral("admin_users"), QStringLiteral("Usuarios y accesos"), I::adminPanelSettings,
                   QStringLiteral("/administration/users"), std::nullopt, kUsersManage),
          }},
  };
}

// Tests an entry before its children and stops at the first match. For "taxes" in the business
// group it tries "inventory", goes into its children and matches the first of them. The copy
// returned brings its whole subtree along.
std::optional<AppNavigationItem> findIn(const QList<AppNavigationItem>& items, const QString& id) {
  for (const AppNavigationItem& item : items) {
    if (item.id == id) return item;
    if (auto found = findIn(item.children, id)) return found;
  }
  return std::nullopt;
}

}  // namespace

// The local static is initialised once, even with several threads calling, and the reference stays
// valid until the program's static objects are destroyed.
const QList<AppNavigationGroup>& AppNavigationConfig::groups() {
  static const QList<AppNavigationGroup> groups = buildGroups();
  return groups;
}

std::optional<AppNavigationItem> AppNavigationConfig::findById(const QString& id) {
  for (const AppNavigationGroup& group : groups()) {
    if (auto found = findIn(group.items, id)) return found;
  }
  return std::nullopt;
}

// An entry without a permission never equals the key, because an empty optional differs from any
// string. With the permission, the owner test is final and the id rules are not asked.
bool AppNavigationConfig::isVisible(const AppNavigationItem& item, const QString& role) {
  if (item.permission == kUsersManage) return RoleVisibility::normalize(role) == QStringLiteral("OWNER");
  return RoleVisibility::canSeeNavigationItem(item.id, role);
}

QList<AppNavigationItem> AppNavigationConfig::visibleChildren(const AppNavigationItem& item, const QString& role) {
  QList<AppNavigationItem> visible;
  for (const AppNavigationItem& child : item.children) {
    if (RoleVisibility::canSeeNavigationItem(child.id, role)) visible.append(child);
  }
  return visible;
}

// A hidden child is dropped before the recursion, so everything below it goes too, even leaves the
// role could see by their own id. An entry without children gives an empty list, not itself.
QList<AppNavigationItem> AppNavigationConfig::menuLeaves(const AppNavigationItem& item, const QString& role) {
  QList<AppNavigationItem> leaves;
  for (const AppNavigationItem& child : visibleChildren(item, role)) {
    // Looks at the unfiltered children: a parent whose children are all hidden adds nothing,
    // instead of being taken for a leaf.
    if (child.children.isEmpty()) {
      leaves.append(child);
    } else {
      leaves.append(menuLeaves(child, role));
    }
  }
  return leaves;
}

}  // namespace tallora
