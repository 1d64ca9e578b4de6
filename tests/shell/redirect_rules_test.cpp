/*
 * Checks where the app sends a location, given the state of the session, without building a router
 * or a page. A table pairs locations and redirect contexts with the expected answer, and one loop
 * runs each row through the real route table, the matcher and appRedirect. The last two tests
 * cover the splash location that carries a pending location: splashFor encodes it into the
 * redirect query value, and pendingFrom reads it back and refuses what is not a path inside the
 * app.
 */
#include "app/router/app_redirect.h"
#include "app/router/app_routes.h"
#include "app/router/route_matcher.h"
#include "presentation/navigation/app_startup_location.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::signedIn;
using testing::signedOut;

struct RedirectCase {
  // The leading number groups the rows by rule, and the whole text is printed when a row fails.
  const char* label;
  RedirectContext context;
  QString location;
  std::optional<QString> expected;  // none: stay
};

// The context is taken by value, so the change touches a copy and the base stays usable for other
// rows. Results can be fed back in, as the account switch row does with taxpayerLoading.
RedirectContext with(RedirectContext context, const std::function<void(RedirectContext&)>& change) {
  change(context);
  return context;
}

const std::optional<QString> stay;

std::vector<RedirectCase> redirectCases() {
  const RedirectContext uninitialized;
  // Signed out alone, /analytics would end on /login; the switch flag is what makes it stay.
  const RedirectContext switching = with(signedOut(), [](auto& c) { c.switchingAccount = true; });
  // Not the same as noTaxpayer below: while the taxpayer loads, a page goes to the splash with its
  // location kept (/taxes becomes /?redirect=%2Ftaxes), but with no taxpayer it goes to a bare
  // "/".
  const RedirectContext taxpayerLoading = with(signedIn(), [](auto& c) { c.taxpayerInitialized = false; });
  const RedirectContext noTaxpayer = with(signedIn(), [](auto& c) { c.hasTaxpayer = false; });
  const RedirectContext unconfigured = with(signedIn(), [](auto& c) { c.requiresConfiguration = true; });
  const QString uuid = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");
  // Several rows meet the conditions of more than one rule and so pin which one wins. With
  // taxpayerLoading, /dashboard would go to the splash under rule 6, but rule 3 keeps it in place
  // once switchingAccount is set. The pending value %2F%3Fredirect%3D%252Fx decodes once to
  // /?redirect=%2Fx, which is the splash again, so the answer is /dashboard.
  return {
      {"1 reset page before the session is read", uninitialized, "/reset-password?token=t", stay},
      {"1 reset page while signed in", signedIn(), "/reset-password", stay},
      {"2 splash waits for the session", uninitialized, "/", stay},
      {"2 elsewhere goes to the splash with the location", uninitialized, "/invoices", "/?redirect=%2Finvoices"},
      {"2 a location that matches nothing too", uninitialized, "/nope?a=1", "/?redirect=%2Fnope%3Fa%3D1"},
      {"3 no redirect during an account switch", with(taxpayerLoading, [](auto& c) { c.switchingAccount = true; }),
       "/dashboard", stay},
      {"3 even signed out", switching, "/analytics", stay},
      {"4 signed out stays on login", signedOut(), "/login", stay},
      {"4 signed out stays on onboarding", signedOut(), "/onboarding", stay},
      {"4 signed out leaves a private page", signedOut(), "/dashboard", "/login"},
      {"4 signed out leaves the splash", signedOut(), "/", "/login"},
      {"5 adding an account keeps the login page", taxpayerLoading, "/login?addAccount=true", stay},
      {"5 only the exact word counts", signedIn(), "/login?addAccount=TRUE", "/dashboard"},
      {"6 splash waits for the taxpayer", taxpayerLoading, "/", stay},
      {"6 elsewhere goes to the splash with the location", taxpayerLoading, "/taxes", "/?redirect=%2Ftaxes"},
      {"7 without a taxpayer the splash stays", noTaxpayer, "/?redirect=%2Finvoices", stay},
      {"7 without a taxpayer a private page goes to the splash", noTaxpayer, "/dashboard", "/"},
      {"8 unconfigured company stays on configuration", unconfigured, "/configuration", stay},
      {"8 unconfigured company leaves any other page", unconfigured, "/invoices", "/configuration"},
      {"8 also from the splash", unconfigured, "/", "/configuration"},
      {"9 configured company leaves configuration", signedIn(), "/configuration", "/dashboard"},
      {"10 splash goes to the pending location", signedIn(), "/?redirect=%2Finvoices%3Fpage%3D2", "/invoices?page=2"},
      {"10 blanks around the pending location are trimmed", signedIn(), "/?redirect=+%2Finvoices+", "/invoices"},
      {"10 splash without a pending location", signedIn(), "/", "/dashboard"},
      {"10 refuses a protocol-relative location", signedIn(), "/?redirect=%2F%2Fevil.example%2Fx", "/dashboard"},
      {"10 refuses a location with a scheme", signedIn(), "/?redirect=http%3A%2F%2Fevil.example", "/dashboard"},
      {"10 refuses a location without a leading slash", signedIn(), "/?redirect=invoices", "/dashboard"},
      {"10 refuses the splash itself", signedIn(), "/?redirect=%2F", "/dashboard"},
      {"10 refuses the splash with a query", signedIn(), "/?redirect=%2F%3Fredirect%3D%252Fx", "/dashboard"},
      {"10 refuses blanks", signedIn(), "/?redirect=+++", "/dashboard"},
      {"11 signed in on login", signedIn(), "/login", "/dashboard"},
      {"12 owner opens analytics", signedIn("OWNER"), "/analytics", stay},
      {"12 accountant opens analytics", signedIn("ACCOUNTANT"), "/analytics", stay},
      {"12 admin may not open analytics", signedIn("ADMIN"), "/analytics", "/dashboard"},
      {"12 no role may not open analytics", signedIn(""), "/analytics", "/dashboard"},
      {"12 admin may not open an analytics path", signedIn("ADMIN"), "/analytics/sales", "/dashboard"},
      {"12 accountant opens the reports", signedIn("ACCOUNTANT"), "/reports", stay},
      {"12 admin opens the reports", signedIn("ADMIN"), "/reports", stay},
      {"12 cashier opens the reports", signedIn("CASHIER"), "/reports", stay},
      {"12 employee opens the reports", signedIn("EMPLOYEE"), "/reports", stay},
      {"12 admin opens taxes", signedIn("ADMIN"), "/taxes", stay},
      {"12 cashier may not open taxes", signedIn("CASHIER"), "/taxes", "/dashboard"},
      {"12 nor a tax detail", signedIn("CASHIER"), "/taxes/" + uuid, "/dashboard"},
      {"12 cashier opens invoices", signedIn("CASHIER"), "/invoices/new", stay},
  };
}

TEST(AppRedirect, EveryRuleInItsOrder) {
  const RouteTable table = appRoutes({});
  const RouteMatcher matcher(table);
  for (const RedirectCase& row : redirectCases()) {
    // The location is matched first because appRedirect judges the matched route state, not the
    // text. A location that fits no route, such as /nope?a=1, still has to yield a state here.
    const RouteState state = matcher.match(RouteLocation::parse(row.location)).leafState();
    // The app's own role check is passed in, so the rows of rule 12 test the real role rules and
    // must change along with them.
    const auto actual = appRedirect(state, row.context, &RoleVisibility::canAccessRoute);
    EXPECT_EQ(actual, row.expected) << row.label << " — " << row.location.toStdString() << " gave "
                                    << actual.value_or(QStringLiteral("<stay>")).toStdString();
  }
}

TEST(AppStartupLocation, SplashForEncodesTheWholeLocationAsOneQueryValue) {
  EXPECT_EQ(AppStartupLocation::splashFor("/invoices"), "/?redirect=%2Finvoices");
  // The inner ?, = and & are escaped so that they cannot end the redirect value or start another
  // query parameter. A space becomes +, ñ becomes its UTF-8 bytes %C3%B1, and of the marks at the
  // end only * is escaped, to %2A.
  EXPECT_EQ(AppStartupLocation::splashFor(QStringLiteral("/clientes/ñ?q=a b&x=-._~*")),
            "/?redirect=%2Fclientes%2F%C3%B1%3Fq%3Da+b%26x%3D-._~%2A");
}

// The value is judged after decoding and trimming. %20%2F%2Fx decodes to a blank followed by //x,
// and what is left without the blank still starts with two slashes, so it is refused. A value made
// only of blanks counts as no location, like an empty or absent one.
TEST(AppStartupLocation, PendingFromKeepsOnlyPathsInsideTheApp) {
  const struct {
    QString location;
    std::optional<QString> expected;
  } cases[] = {
      {"/?redirect=%2Finvoices", "/invoices"},
      {"/?redirect=%2Fwithholdings%3FinvoiceId%3Dx", "/withholdings?invoiceId=x"},
      {"/?redirect=%2F%2Fx", std::nullopt},
      {"/?redirect=http%3A%2F%2Fx", std::nullopt},
      {"/?redirect=x", std::nullopt},
      {"/?redirect=%2F", std::nullopt},
      {"/?redirect=%20%20", std::nullopt},
      {"/?redirect=", std::nullopt},
      {"/", std::nullopt},
      {"/?redirect=%20%2F%2Fx", std::nullopt},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(AppStartupLocation::pendingFrom(RouteLocation::parse(row.location)), row.expected)
        << row.location.toStdString();
  }
}

}  // namespace
}  // namespace tallora
