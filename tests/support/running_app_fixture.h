/*
 * Runs the whole app against the sandbox server and drives it through real key presses and clicks.
 * SetUp prepares the demo company and then starts the app; a test usually calls signIn next and
 * moves on with openFromSidebar, while recordSale goes straight to the server over HTTP. The
 * helpers wait for a visible state before acting on it, since the app answers through the event
 * loop. Their ASSERTs end only the helper itself, so a test that must stop after a failed signIn
 * has to check HasFatalFailure.
 */
#pragma once

// The app as the run command starts it, in this process, with a configured
// company, and the ways a user reaches its screens: the login page and the
// sidebar.
#include "app/app.h"
#include "app/router/app_router.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/sandbox_fixture.h"
#include "support/started_main_app.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tallora::testing {

class RunningAppTest : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    // A configured company, so a sign-in ends on the dashboard.
    auto* companies = sandbox::SandboxTaxpayers::of(*sandbox);
    const QString tenant = sandbox::SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);
    // Started only after the company's fields are set, so that the app's first requests already
    // find them.
    started = std::make_unique<StartedMainApp>(sandbox->baseUrl());
    // A fatal failure here makes gtest skip the test body, so tests can rely on a started app.
    ASSERT_TRUE(started->started);
  }
  // Ends the app while the inherited sandbox it talks to still exists.
  void TearDown() override { started.reset(); }

  // A sale of the demo company, made as the point of sale makes it: the
  // invoice lists, details and document forms start from it. Its id.
  QString recordSale(double quantity = 2, double unitPrice = 1.25) {
    const auto& user = sandbox::SandboxSignin::of(*sandbox)->demoUser();
    // The session is issued directly, without the login page, so a sale can be recorded before or
    // after signIn. It lasts an hour.
    const auto tokens = sandbox::SandboxAuth::of(*sandbox)->issueSession(
        user.userId, user.tenantId, QStringLiteral("device-1"), QDateTime::currentDateTimeUtc().addSecs(3600));
    QNetworkRequest request(QUrl(sandbox->baseUrl() + QStringLiteral("/billing/invoices")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    // With the defaults the line is 2 x 1.25 = 2.50.
    const QJsonObject line{{"productId", "b0000001-0000-4000-8000-000000000001"}, {"quantity", quantity}, {"unitPrice", unitPrice}};
    const QJsonObject body{{"ptoEmissionId", "ep-0001"},
                           {"customerId", sandbox::SandboxCustomers::kFinalConsumerId},
                           {"saleChanel", "POS"},
                           {"paymentMethod", "EFECTIVO"},
                           {"details", QJsonArray{line}}};
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
    // EXPECT, because ASSERT needs a void function. After a timeout the code below still runs.
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    // A missing key or an answer that is not JSON yields an empty object at each step, so a
    // refused sale comes back as an empty id and not as a crash.
    return answer.value("body").toObject().value("data").toObject().value("id").toString();
  }

  // Valid only between SetUp and TearDown, as started is null outside them.
  App* app() const { return started->app(); }
  QString location() const { return app()->router()->currentLocation(); }

  // The first visible T below root, or nullptr; root itself is not considered. Without a name,
  // each T is a candidate. Hidden ones are passed over because a page may exist without being on
  // screen.
  template <class T>
  T* findVisible(QWidget* root, const QString& name = QString()) const {
    for (T* candidate : root->findChildren<T*>(name)) {
      if (candidate->isVisible()) return candidate;
    }
    return nullptr;
  }

  // The login page as a user meets it: e-mail, password, Enter, the mailed
  // code pasted; the app then shows `landing`.
  void signIn(const QString& landing = QStringLiteral("/dashboard")) {
    // The first screen may be either one, so both are accepted before choosing the way to the
    // login page.
    ASSERT_TRUE(waitFor([&] { return location() == "/onboarding" || location() == "/login"; }))
        << location().toStdString();
    if (location() == "/onboarding") {
      auto* onboarding = app()->findChild<OnboardingPage*>();
      ASSERT_TRUE(onboarding);
      QTest::mouseClick(onboarding->haveAccountButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return findVisible<LoginPage>(app()) != nullptr; }));
    auto* signin = sandbox::SandboxSignin::of(*sandbox);
    LoginPage* login = findVisible<LoginPage>(app());
    QTest::keyClicks(login->loginForm()->emailField()->input(), signin->demoUser().email);
    QTest::keyClicks(login->loginForm()->passwordField()->input(), signin->demoUser().password);
    QTest::keyClick(login->loginForm()->passwordField()->input(), Qt::Key_Return);
    // The code is read only once the page has reached this step, after the password was submitted.
    ASSERT_TRUE(waitFor([&] { return login->step() == AuthStep::otp; }));
    QApplication::clipboard()->setText(signin->otpCode());
    // One paste into the first box has to fill the whole code and submit it: no further key is
    // sent before the wait for landing. The clipboard's earlier content is lost.
    QTest::keyClick(login->otpForm()->input()->box(0), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return location() == landing; })) << location().toStdString();
  }

  // The sidebar's entry, clicked.
  void openFromSidebar(const QString& label) {
    QWidget* tile = nullptr;
    // The tiles are searched again on each poll, as the sidebar may still be building. They match
    // by accessible name, and if several visible ones share it the last is clicked.
    ASSERT_TRUE(waitFor([&] {
      for (QWidget* candidate : app()->findChildren<QWidget*>(QStringLiteral("SidebarNodeTile"))) {
        if (candidate->isVisible() && candidate->accessibleName() == label) tile = candidate;
      }
      return tile != nullptr;
    })) << label.toStdString();
    // Does not wait for the page to open; the caller waits on location().
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  }

  // The main pages of the signed-in app, as its sidebar reaches them, and a product's detail.
  static QStringList mainRoutes() {
    // The last route shows the same product that recordSale sells.
    return {"/dashboard", "/invoices", "/invoices/new", "/customers", "/products", "/categories", "/taxes",
            "/my-company", "/analytics", "/reports", "/settings", "/pdf-signature", "/credit-notes",
            "/withholdings", "/notifications", "/products/b0000001-0000-4000-8000-000000000001"};
  }

  std::unique_ptr<StartedMainApp> started;
};

}  // namespace tallora::testing
