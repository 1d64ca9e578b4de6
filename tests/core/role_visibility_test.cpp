/*
 * Checks the role rules that decide what a user may open: how a raw role string becomes a code,
 * and which analytics, routes and navigation items that code gives access to. The tests run tables
 * of cases through the static functions of RoleVisibility and share no state. Raw spellings such
 * as role_owner or ROLE_CAJERO go straight into the access checks, so those checks have to
 * normalize the role themselves.
 */
#include "core/permissions/role_visibility.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(RoleVisibilityTest, NormalizeMapsPrefixesCaseAndSpanishNames) {
  // The rows fix the order of the steps: trim, drop the prefix, then translate. "  role_cajero  "
  // loses its spaces, then ROLE_, and the CAJERO that is left becomes CASHIER; translating before
  // the drop would find no match.
  const struct {
    const char* role;
    const char* code;
  } cases[] = {
      {"  role_cajero  ", "CASHIER"},
      {"Owner", "OWNER"},
      {"ROLE_ADMIN", "ADMIN"},
      {"administrador", "ADMIN"},
      {"Propietario", "OWNER"},
      {"CONTADOR", "ACCOUNTANT"},
      {"EMPLOYEE", "EMPLOYEE"},
      {"XROLE_OWNER", "XOWNER"},          // only the five letters go, wherever they stand
      {"ROLE_ROLE_CAJERO", "ROLE_CAJERO"},  // only the first occurrence
      {"ROLE_ cajero", " CAJERO"},          // no second trim, so no Spanish match
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoleVisibility::normalize(QString::fromUtf8(c.role)), QString::fromUtf8(c.code)) << c.role;
  }
  EXPECT_TRUE(RoleVisibility::isCashier(QStringLiteral("cajero")));
  EXPECT_FALSE(RoleVisibility::isCashier(QStringLiteral("OWNER")));
}

TEST(RoleVisibilityTest, AnalyticsIsForOwnersAndAccountantsOnly) {
  for (const char* role : {"OWNER", "role_owner", "ACCOUNTANT", "contador", "Propietario"}) {
    EXPECT_TRUE(RoleVisibility::canSeeAnalytics(QString::fromUtf8(role))) << role;
  }
  // OWNERS fails if codes are compared by prefix, and the empty role fails if an unknown role is
  // let in by default.
  for (const char* role : {"ADMIN", "CASHIER", "EMPLOYEE", "", "OWNERS"}) {
    EXPECT_FALSE(RoleVisibility::canSeeAnalytics(QString::fromUtf8(role))) << role;
  }
}

TEST(RoleVisibilityTest, RouteAccessByRole) {
  // A rule covers its own path and what follows it after a slash: /taxes/new is closed to a
  // cashier, /taxesx is not. A path without a rule stays open, even to an empty role.
  const struct {
    const char* path;
    const char* role;
    bool allowed;
  } cases[] = {
      {"/analytics", "OWNER", true},
      {"/analytics/sales", "ACCOUNTANT", true},
      {"/analytics", "ADMIN", false},
      {"/analytics/sales", "EMPLOYEE", false},
      {"/analytics", "CASHIER", false},
      {"/analyticsx", "ADMIN", true},  // not an analytics route
      {"/reports", "ACCOUNTANT", true},
      {"/reports", "CASHIER", true},  // no rule names the reports
      {"/reports", "ADMIN", true},
      {"/reports", "EMPLOYEE", true},
      {"/taxes", "CASHIER", false},
      {"/taxes/new", "ROLE_CAJERO", false},
      {"/taxesx", "CASHIER", true},
      {"/invoices/new", "CASHIER", true},
      {"/taxes", "ADMIN", true},
      {"/taxes/new", "EMPLOYEE", true},
      {"/products", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoleVisibility::canAccessRoute(QString::fromUtf8(c.path), QString::fromUtf8(c.role)), c.allowed)
        << c.path << " as " << c.role;
  }
}

TEST(RoleVisibilityTest, NavigationItemsByRole) {
  // Items are bare names without a route's slash, so they need their own lookup, but analytics and
  // taxes must answer as their routes do.
  const struct {
    const char* item;
    const char* role;
    bool shown;
  } cases[] = {
      {"analytics", "CASHIER", false}, {"taxes", "CASHIER", false},    {"reports", "CASHIER", true},
      {"reports", "OWNER", true},      {"reports", "ADMIN", true},    {"products", "CASHIER", true},
      {"analytics", "ADMIN", false},   {"taxes", "ADMIN", true},       {"analytics", "OWNER", true},
      {"analytics", "CONTADOR", true}, {"taxes", "ACCOUNTANT", true}, {"dashboard", "EMPLOYEE", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoleVisibility::canSeeNavigationItem(QString::fromUtf8(c.item), QString::fromUtf8(c.role)), c.shown)
        << c.item << " for " << c.role;
  }
}

}  // namespace
}  // namespace tallora
