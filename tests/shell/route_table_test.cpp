/*
 * Drives the app's real router with its real role rules and checks which page ends up on top for a
 * location. The fixture owns a redirect context that the router reads through a callback, so a
 * test changes the session by assigning the context and then navigating, refreshing or notifying.
 * Results are read from the router's current location, its branch index and the widgets it built.
 * The tests cover page arguments, not-found pages, named locations, start-up through the splash,
 * roles and signing out. The UUID check used for path parameters is tested on its own first.
 */
#include "app/router/app_route_parameter_validator.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "app/router/pages/not_found_view.h"
#include "app/router/pages/private_placeholder_page.h"
#include "app/router/router_refresh_notifier.h"
#include "core/errors/app_errors.h"
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"
#include "features/documents/presentation/pages/electronic_documents_page.h"
#include "shell_test_support.h"

#include "features/documents/presentation/pages/electronic_document_detail_page.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>
#include <memory>

namespace tallora {
namespace {

using testing::kUuid;
// Has 8 as its version digit and b as its variant digit, so it is a valid identifier. Being
// different from kUuid, it keeps the two parameters of a detail path distinct.
const QString kOtherUuid = QStringLiteral("9b2d1f7e-0c4a-8e21-bf00-00aa11bb22cc");

// The app's router over a redirect context the test changes.
class AppRouterFixture : public ::testing::Test {
 protected:
  // The callback captures the fixture, not a copy of the context, so a context assigned later in a
  // test is the one the router sees at its next check.
  void SetUp() override {
    router.reset(createAppRouter([this] { return context; }, &RoleVisibility::canAccessRoute));
  }
  // Deleting the router may leave objects waiting in deleteLater, which normally needs a running
  // event loop. Sending the deferred deletes here clears them before the next test builds its own
  // router.
  void TearDown() override {
    router.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Inside a branch the visible page is the last of that branch's stack. An index of -1 means a
  // page outside the branches, such as the password reset, which is then the current widget of the
  // router's own view; this relies on that view being a QStackedWidget.
  QWidget* top() const {
    const int branch = router->currentBranchIndex();
    if (branch >= 0) return router->branchPages(branch).last();
    auto* view = qobject_cast<QStackedWidget*>(router->view());
    return view->currentWidget();
  }
  QString topName() const { return top() ? top()->objectName() : QString(); }
  // What a stand-in shows, or the kind and invoice a documents list was built for.
  PrivatePlaceholderPage::Arguments topArguments() const {
    if (auto* list = qobject_cast<ElectronicDocumentsPage*>(top())) {
      // section drops everything up to the first dot of the kind's name, leaving for example
      // "retention". A missing invoice id is reported as an empty string, which is why
      // /withholdings expects "" and not an absent entry.
      return {{"kind", documentKindName(list->kind()).section(u'.', 1)}, {"invoiceId", list->invoiceId().value_or("")}};
    }
    auto* page = qobject_cast<PrivatePlaceholderPage*>(top());
    // Any other class of page reports no arguments, so an empty expectation does not prove what
    // such a page received. The invoice id is therefore checked separately on the page itself.
    return page ? page->arguments() : PrivatePlaceholderPage::Arguments{};
  }

  // Declared before the router so that it is destroyed after it, since the router's callback reads
  // it.
  RedirectContext context = testing::signedIn();
  std::unique_ptr<AppRouter> router;
};

// The rows mark the limits of two digits. The one opening the third group is accepted as 1, 4 or 8
// and refused as 0 or 9; the one opening the fourth is accepted as 8, 9, a or b in either case and
// refused as 7 or c. The whole text must match: a leading blank or a trailing line break fails,
// and so does a missing value.
TEST(AppRouteParameterValidator, AcceptsOnlyWellFormedUuids) {
  const struct {
    std::optional<QString> value;
    bool valid;
  } cases[] = {
      {kUuid, true},
      {kUuid.toUpper(), true},
      {"123e4567-e89b-12d3-8456-426614174000", true},
      {"123e4567-e89b-82d3-9456-426614174000", true},
      {"123e4567-e89b-42d3-B456-426614174000", true},
      {"123e4567-e89b-02d3-a456-426614174000", false},
      {"123e4567-e89b-92d3-a456-426614174000", false},
      {"123e4567-e89b-42d3-c456-426614174000", false},
      {"123e4567-e89b-42d3-7456-426614174000", false},
      {" " + kUuid, false},
      {kUuid + "\n", false},
      {"123e4567e89b42d3a456426614174000", false},
      {"123e4567-e89b-42d3-a456-42661417400g", false},
      {QString(), false},
      {std::nullopt, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(AppRouteParameterValidator::isUuid(row.value), row.valid) << row.value.value_or("<none>").toStdString();
  }
}

// One router goes through the rows in order, so each page is also opened from the one before it. A
// known route with a bad identifier, such as /products/nope, shows its not-found page inside
// branch 4, while a location that matches no route shows it outside the branches, at -1.
TEST_F(AppRouterFixture, EveryLocationOpensItsPageWithItsArguments) {
  using Arguments = PrivatePlaceholderPage::Arguments;
  const struct {
    QString location;
    QString page;
    int branch;
    Arguments arguments;
  } cases[] = {
      {"/dashboard", "DashboardPage", 0, {}},
      {"/analytics", "AnalyticsPage", 1, {}},
      {"/notifications", "NotificationsPage", 2, {}},
      {"/menu", "MenuPage", 3, {}},
      {"/my-company", "TaxpayerCompanyPage", 4, {}},
      {"/invoices/new", "PosPage", 4, {}},
      {"/invoices/" + kUuid.toUpper(), "InvoiceDetailPage", 4, {}},
      {"/invoices/123e4567-e89b-02d3-a456-426614174000", "AppPrivateNotFoundContent", 4, {}},
      {"/invoices/123e4567-e89b-92d3-a456-426614174000", "AppPrivateNotFoundContent", 4, {}},
      {"/invoices/123e4567-e89b-42d3-c456-426614174000", "AppPrivateNotFoundContent", 4, {}},
      {"/taxes/" + kUuid, "TaxDetailPage", 4, {}},
      {"/categories/" + kUuid, "CategoryDetailPage", 4, {}},
      {"/products/nope", "AppPrivateNotFoundContent", 4, {}},
      {"/customers/" + kUuid, "CustomerDetailPage", 4, {{"customerId", kUuid}}},
      {"/credit-notes/" + kUuid + "/abc", "AppPrivateNotFoundContent", 4, {}},
      {"/credit-notes/" + kUuid + "/" + kOtherUuid, "CreditNoteDetailPage", 4, {}},
      {"/withholdings/" + kUuid + "/" + kOtherUuid, "RetentionDetailPage", 4, {}},
      {"/withholdings?invoiceId=x", "ElectronicDocumentsPage", 4, {{"kind", "retention"}, {"invoiceId", "x"}}},
      {"/withholdings", "ElectronicDocumentsPage", 4, {{"kind", "retention"}, {"invoiceId", ""}}},
      {"/purchase-settlements", "ElectronicDocumentsPage", 4, {{"kind", "liquidation"}, {"invoiceId", ""}}},
      {"/settings/change-password", "ChangePasswordPage", 4, {}},
      {"/administration/users", "AdminUsersPage", 4, {}},
      {"/quotes", "PrivatePlaceholderPage", 4, {}},
      {"/reset-password?token=a%2Bb", "ResetPasswordPage", -1, {}},
      {"/nope?a=1", "AppPrivateNotFoundContent", -1, {}},
  };
  for (const auto& row : cases) {
    router->go(row.location);
    EXPECT_EQ(topName(), row.page) << row.location.toStdString();
    EXPECT_EQ(router->currentBranchIndex(), row.branch) << row.location.toStdString();
    EXPECT_EQ(topArguments(), row.arguments) << row.location.toStdString();
  }
  // The loop ended on an unknown location, so the invoice is opened again. The upper-case
  // identifier must reach the page unchanged, not folded to lower case.
  router->go("/invoices/" + kUuid.toUpper());
  auto* invoice = qobject_cast<InvoiceDetailPage*>(top());
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->invoiceId(), kUuid.toUpper());
}

TEST_F(AppRouterFixture, NotFoundShowsTheLocationAndDependsOnTheSignIn) {
  router->go("/invoices/123e4567-e89b-02d3-a456-426614174000?x=1");
  auto* content = qobject_cast<NotFoundView*>(top());
  ASSERT_TRUE(content);
  // Within a matched route the page shows the path without ?x=1, whereas the unmatched location
  // below keeps its query.
  EXPECT_EQ(content->location(), "/invoices/123e4567-e89b-02d3-a456-426614174000");

  router->go("/nope?a=1");
  content = qobject_cast<NotFoundView*>(top());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->objectName(), "AppPrivateNotFoundContent");
  EXPECT_EQ(content->location(), "/nope?a=1");

  // Signed out, only a running account switch lets a stray location stay.
  context = testing::signedOut();
  context.switchingAccount = true;
  router->go("/nope");
  EXPECT_EQ(topName(), "AppPublicNotFoundPage");
  EXPECT_EQ(router->currentBranchIndex(), -1);
}

TEST_F(AppRouterFixture, ADetailOpenedByLocationHasItsListBeneath) {
  router->go("/credit-notes/" + kUuid + "/" + kOtherUuid);
  // The list is placed under the detail although nothing opened it before, which is what gives the
  // detail a page to go back to.
  const QList<QWidget*> pages = router->branchPages(4);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0]->objectName(), "ElectronicDocumentsPage");
  EXPECT_EQ(pages[1]->objectName(), "CreditNoteDetailPage");
  auto* detail = qobject_cast<ElectronicDocumentDetailPage*>(pages[1]);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->kind(), ElectronicDocumentKind::credit);
  EXPECT_TRUE(router->canPop());
}

TEST_F(AppRouterFixture, TheInvoicesStandInLeadsToThePointOfSale) {
  router->go("/invoices");
  auto* button = router->branchPages(4).last()->findChild<QPushButton*>("NewInvoiceButton");
  ASSERT_TRUE(button);
  button->click();
  EXPECT_EQ(router->currentLocation(), "/invoices/new");
  EXPECT_EQ(router->branchPages(4).last()->objectName(), "PosPage");
}

// Path values are escaped so that each stays within its own segment: "c/d" becomes c%2Fd and does
// not add a segment. A space is written %20 in the path but + in the query. A parameter left out
// and an unknown name both throw instead of giving a broken location.
TEST_F(AppRouterFixture, NamedLocationsFillParametersAndQueries) {
  EXPECT_EQ(router->namedLocation("tax-detail", {{"taxId", kUuid}}), "/taxes/" + kUuid);
  EXPECT_EQ(router->namedLocation("credit-note-detail", {{"invoiceId", "a b"}, {"documentId", "c/d"}}),
            "/credit-notes/a%20b/c%2Fd");
  EXPECT_EQ(router->namedLocation("withholdings", {}, {{"invoiceId", "x y"}}), "/withholdings?invoiceId=x+y");
  EXPECT_THROW(router->namedLocation("tax-detail"), ArgumentError);
  EXPECT_THROW(router->namedLocation("nope"), ArgumentError);
}

TEST_F(AppRouterFixture, StartUpCarriesTheAskedLocationAcrossTheSplash) {
  // A default context stands for a session not read yet, so the asked location is parked in the
  // splash's redirect value.
  context = RedirectContext{};
  router->go("/invoices");
  EXPECT_EQ(router->currentLocation(), "/?redirect=%2Finvoices");
  EXPECT_EQ(topName(), "SplashPage");

  context = testing::signedIn();
  // Assigning the context only changes the fixture's field; the notification is what makes the
  // router check again and move on to the parked location.
  router->refreshNotifier()->notify();
  EXPECT_EQ(router->currentLocation(), "/invoices");
  EXPECT_EQ(topName(), "InvoicesPage");
}

// Which role opens which guarded location through the app's own rules: only
// the analytics (owners and accountants) and the taxes (all but cashiers) are
// kept from anyone; a refused location ends on the dashboard.
TEST_F(AppRouterFixture, EachRoleOpensOnlyTheLocationsItsRulesAllow) {
  const QStringList roles{"OWNER", "ACCOUNTANT", "ADMIN", "CASHIER", "EMPLOYEE"};
  const struct {
    QString location;
    QString page;
    QStringList refused;
  } cases[] = {
      {"/reports", "ReportsPage", {}},
      {"/analytics", "AnalyticsPage", {"ADMIN", "CASHIER", "EMPLOYEE"}},
      {"/taxes", "TaxesPage", {"CASHIER"}},
      {"/taxes/" + kUuid, "TaxDetailPage", {"CASHIER"}},
      {"/invoices/new", "PosPage", {}},
      {"/products", "ProductsPage", {}},
      {"/administration/users", "AdminUsersPage", {}},
  };
  for (const QString& role : roles) {
    context = testing::signedIn(role);
    for (const auto& row : cases) {
      // Each row starts from the same page, so its result does not depend on where the row before
      // it ended.
      router->go("/dashboard");
      router->go(row.location);
      const bool refused = row.refused.contains(role);
      EXPECT_EQ(router->currentLocation(), refused ? "/dashboard" : row.location)
          << role.toStdString() << " at " << row.location.toStdString();
      EXPECT_EQ(topName(), refused ? "DashboardPage" : row.page) << role.toStdString() << " at " << row.location.toStdString();
    }
  }
}

// The role rule also holds for a location that arrives through the splash: the pending /taxes is
// refused to a cashier just as a direct visit is.
TEST_F(AppRouterFixture, ACashiersPendingTaxesLocationEndsOnTheDashboard) {
  context = testing::signedIn("CASHIER");
  router->go("/?redirect=%2Ftaxes");
  EXPECT_EQ(router->currentLocation(), "/dashboard");
}

TEST_F(AppRouterFixture, SigningOutSendsEveryPrivatePageToLoginAndDropsTheShell) {
  router->go("/taxes");
  // A QPointer turns null when its widget is destroyed, so it can show later that the page is
  // really gone and not just hidden.
  QPointer<QWidget> taxes = top();
  context = testing::signedOut();
  router->refresh();
  EXPECT_EQ(router->currentLocation(), "/login");
  EXPECT_EQ(router->currentBranchIndex(), -1);
  // Pages released with deleteLater live until their deferred delete is delivered, and no event
  // loop runs here, so it is sent by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(taxes.isNull());

  // Signed out does not mean login only: onboarding stays open, and the router still navigates
  // after the shell was dropped.
  router->go("/onboarding");
  EXPECT_EQ(router->currentLocation(), "/onboarding");
}

}  // namespace
}  // namespace tallora
