// The app's route table opens the sign-in screens with what their locations carry.
#include "app/router/app_routes.h"
#include "app/router/app_router.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/reset_password_page.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "qt_printers.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(SigninRoutes, TheRouteTableBuildsTheSignInPagesWithTheirQueries) {
  // The router's callback captures this variable by reference, so assigning to it later changes
  // what the router is told without building a new one.
  RedirectContext context{.sessionInitialized = true};
  std::unique_ptr<AppRouter> router(createAppRouter([&context] { return context; }, RouteAccessRule()));
  // Looks up the current widget on each call, because every navigation may put another page on
  // top.
  const auto top = [&router] { return qobject_cast<QStackedWidget*>(router->view())->currentWidget(); };

  router->go("/onboarding");
  EXPECT_TRUE(qobject_cast<OnboardingPage*>(top()));
  router->go("/login");
  ASSERT_TRUE(qobject_cast<LoginPage*>(top()));
  EXPECT_FALSE(qobject_cast<LoginPage*>(top())->isAddAccountMode());
  // The query value must arrive percent-decoded: a%2Bb becomes a+b.
  router->go("/reset-password?token=a%2Bb");
  ASSERT_TRUE(qobject_cast<ResetPasswordPage*>(top()));
  EXPECT_EQ(qobject_cast<ResetPasswordPage*>(top())->token(), "a+b");
  // Without the query the page still opens, but reports that it has no token.
  router->go("/reset-password");
  EXPECT_FALSE(qobject_cast<ResetPasswordPage*>(top())->hasToken());

  // From here on the router sees a signed-in owner, for whom the login page must still open when
  // addAccount=true is given.
  context = RedirectContext{.sessionInitialized = true, .authenticated = true, .role = "OWNER",
                            .taxpayerInitialized = true, .hasTaxpayer = true};
  router->go("/login?addAccount=true");
  ASSERT_TRUE(qobject_cast<LoginPage*>(top()));
  EXPECT_TRUE(qobject_cast<LoginPage*>(top())->isAddAccountMode());
  router->go("/settings/change-password");
  // This page is looked up as the last one in branch 4, not as the top widget of the outer stack.
  EXPECT_EQ(router->branchPages(4).last()->objectName(), "ChangePasswordPage");
}

}  // namespace
}  // namespace tallora
