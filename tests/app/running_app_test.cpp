// The app as the run command starts it, signed in through the login page and
// driven by real input. Its root view sits inside the engine's view inside the
// host's window, so a dialog of a window of its own is outside the view that
// holds the container.
#include "support/running_app_fixture.h"

#include "app/router/app_router.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_scope.h"
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/customer/data/models/customer_model.h"
#include "features/pos/data/pos_unresolved_sale_store.h"
#include "features/analytics/presentation/widgets/analytics_content.h"
#include "features/taxpayer/presentation/widgets/create_emission_point_form.h"
#include "presentation/widgets/barrier_dialog.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/sandbox_fixture.h"
#include "support/screenshots.h"
#include "support/started_main_app.h"
#include "support/await_task.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using sandbox::SandboxTaxpayers;

TEST_F(RunningAppTest, AnEmissionPointCreatedFromItsDialogAppearsInTheList) {
  signIn();
  openFromSidebar(QStringLiteral("Mi empresa"));
  ASSERT_TRUE(waitFor([&] { return location() == "/my-company"; })) << location().toStdString();
  QPushButton* tab = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QPushButton* item : app()->findChildren<QPushButton*>(QStringLiteral("TaxpayerCompanyTabItem"))) {
      if (item->isVisible() && item->text().contains(QStringLiteral("Establecimientos"))) tab = item;
    }
    return tab != nullptr;
  }));
  QTest::mouseClick(tab, Qt::LeftButton);
  const auto subtitle = [&] {
    QLabel* label = findVisible<QLabel>(app(), QStringLiteral("EmissionPointsSubtitle"));
    return label ? label->text() : QString();
  };
  ASSERT_TRUE(waitFor([&] { return subtitle() == "2 puntos de emisión registrados"; })) << subtitle().toStdString();

  QTest::mouseClick(findVisible<QPushButton>(app(), QStringLiteral("CreateEmissionPointButton")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() != nullptr; }));
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  ASSERT_TRUE(dialog);
  // The dialog is a window of its own, outside the engine's view.
  EXPECT_FALSE(started->view->isAncestorOf(dialog));
  auto* form = dialog->findChild<CreateEmissionPointForm*>();
  ASSERT_TRUE(form);
  QTest::keyClicks(form->field("name")->input(), QStringLiteral("Caja 3"));
  QTest::keyClicks(form->field("code")->input(), QStringLiteral("003"));
  saveShot(dialog, QStringLiteral("running-app-emission-point-form"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return QApplication::activeModalWidget() == nullptr; }))
      << form->banner()->text().toStdString();
  ASSERT_TRUE(waitFor([&] { return subtitle() == "3 puntos de emisión registrados"; })) << subtitle().toStdString();
  EXPECT_EQ(sandbox->hits("POST /emission-points/"), 1);
  bool listed = false;
  for (QLabel* label : app()->findChildren<QLabel*>(QStringLiteral("EmissionPointName"))) {
    listed = listed || (label->isVisible() && label->text() == "003 · Caja 3");
  }
  EXPECT_TRUE(listed);
  saveShot(started->window.get(), QStringLiteral("running-app-emission-point-listed"));
}

TEST_F(RunningAppTest, EveryPresentedFormReachesTheContainerOfTheScreenThatOpenedIt) {
  signIn();
  ProviderContainer* container = ProviderScope::maybeOf(app());
  ASSERT_TRUE(container);
  const struct {
    const char* route;
    const char* opener;
  } cases[] = {
      {"/customers", "CreateCustomerButton"},  {"/categories", "CategoriesCreateButton"},
      {"/taxes", "TaxesCreateButton"},       {"/products", "CreateProductButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    app()->router()->go(QString::fromUtf8(c.route));
    // A screen ignores its create button while its list loads, so the button
    // is pressed until the form is presented.
    // The form's dialog, drawn over the window.
    const auto presented = [&] { return findVisible<BarrierDialog>(started->window.get()); };
    ASSERT_TRUE(waitFor([&] {
      if (presented()) return true;
      if (QPushButton* opener = findVisible<QPushButton>(app(), QString::fromUtf8(c.opener))) {
        QTest::mouseClick(opener, Qt::LeftButton);
      }
      return presented() != nullptr;
    }));
    EXPECT_EQ(ProviderScope::maybeOf(presented()), container);
    presented()->reject();
    ASSERT_TRUE(waitFor([&] { return presented() == nullptr; }));
  }
}

// A restarted server has forgotten every session it issued: the next request
// is refused, so is its renewal, and the session ends on the login page with
// its notice instead of every screen failing with "Token inválido o expirado".
TEST_F(RunningAppTest, ARestartedServerEndsTheSessionOnTheLoginPageWithItsNotice) {
  signIn();
  const quint16 port = QUrl(sandbox->baseUrl()).port();
  sandbox.reset();
  sandbox = std::make_unique<sandbox::SandboxServer>();
  sandbox::installRoutes(*sandbox);
  ASSERT_EQ(sandbox->listen(port), port);

  openFromSidebar(QStringLiteral("Mi empresa"));
  ASSERT_TRUE(waitFor([&] { return location() == "/login"; })) << location().toStdString();
  QWidget* notice = nullptr;
  ASSERT_TRUE(waitFor([&] { return (notice = findVisible<QWidget>(app(), QStringLiteral("SessionEndNotice"))) != nullptr; }));
  EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("AuthNoticeText"))->text(), SessionNotifier::refusedRenewalNotice());
  EXPECT_GE(sandbox->hits("POST /auth/refresh-token"), 1);
  saveShot(started->window.get(), QStringLiteral("running-app-session-ended"));
}

// A sale sent and never heard back from, kept for the demo company as the
// point of sale keeps it (in the clear, as an earlier version left it).
PosUnresolvedSale keepUnresolvedSale(sandbox::SandboxServer& server) {
  const QString tenant = sandbox::SandboxTaxpayers::kDemoTenantId;
  const QJsonObject product = sandbox::SandboxCatalogue::of(server)
                                  ->products(sandbox::SandboxCatalogue::kMainEstablishmentId)
                                  .first();
  const QJsonObject consumer = sandbox::SandboxCustomers::of(server)->customersOf(tenant).first();
  QString pointId;
  for (const QJsonValue point : sandbox::SandboxCompany::of(server)->emissionPoints(
           sandbox::SandboxCompany::kFirstEstablishmentId)) {
    if (pointId.isEmpty() && point[QStringLiteral("status")] == QStringLiteral("ONLINE")) {
      pointId = point[QStringLiteral("id")].toString();
    }
  }
  EXPECT_FALSE(pointId.isEmpty());
  PosUnresolvedSale kept{.tenantId = tenant,
                         .idempotencyKey = QStringLiteral("5b0f3c1e-8d2a-4c6b-9e7f-0a1b2c3d4e5f"),
                         .customer = CustomerModel::fromJson(consumer).toEntity()};
  kept.draft.ptoEmissionId = pointId;
  kept.draft.customerId = consumer[QStringLiteral("id")].toString();
  kept.draft.items = {PosItem{.productId = product[QStringLiteral("id")].toString(),
                              .name = product[QStringLiteral("name")].toString(),
                              .codeMain = product[QStringLiteral("codeMain")].toString(),
                              .quantity = 2,
                              .unitPrice = product[QStringLiteral("basePrice")].toDouble()}};
  PreferencesServiceImpl preferences;
  awaitTask(preferences.setString(PosUnresolvedSaleStore::keyOf(kept.tenantId), PosUnresolvedSaleStore::toText(kept)));
  return kept;
}

// Signed in, the point of sale opens and settles the kept sale with its key,
// saying what was invoiced, before any new sale can start.
void expectSettled(QWidget* app, sandbox::SandboxServer& server, const PosUnresolvedSale& kept) {
  auto* invoices = sandbox::SandboxInvoices::of(server);
  ASSERT_TRUE(waitFor([&] { return invoices->invoices().size() == 1; }));
  for (const sandbox::SandboxRequest& request : server.requests()) {
    if (request.method == QStringLiteral("POST") && request.path == QStringLiteral("/billing/invoices")) {
      EXPECT_EQ(request.header(QStringLiteral("Idempotency-Key")), kept.idempotencyKey);
    }
  }
  const QJsonObject invoice = invoices->invoices().first();
  const QString number = InvoiceNumber::display(invoice[QStringLiteral("sequential")].toString(),
                                                invoice[QStringLiteral("accessKey")].toString());
  ASSERT_TRUE(number.contains(u'-')) << number.toStdString();
  const auto told = [&] {
    for (QLabel* label : app->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text().contains(QStringLiteral("sí se facturó")) &&
          label->text().contains(number)) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(waitFor(told));
  // Nothing of the customer stays in the clear.
  PreferencesServiceImpl preferences;
  EXPECT_EQ(awaitTask(preferences.getString(PosUnresolvedSaleStore::keyOf(kept.tenantId))).value_or(QString()), QString());
}

// A sale an earlier run sent and never heard back from, kept on this device:
// signing in takes the cashier to the point of sale, which settles it.
TEST_F(RunningAppTest, ASaleLeftUnconfirmedByAnEarlierRunIsSettledRightAfterSignIn) {
  const PosUnresolvedSale kept = keepUnresolvedSale(*sandbox);
  signIn(QStringLiteral("/invoices/new"));
  expectSettled(app(), *sandbox, kept);
  saveShot(started->window.get(), QStringLiteral("running-app-unresolved-sale-settled"));
}

// A sale cut off by a sign-out ("Emitiendo factura" when the cashier signed
// out) is settled at the next sign-in of the same run, not only after a restart.
TEST_F(RunningAppTest, ASaleLeftUnconfirmedBeforeASignOutIsSettledAtTheNextSignIn) {
  signIn();  // nothing kept yet: the dashboard
  const PosUnresolvedSale kept = keepUnresolvedSale(*sandbox);
  ProviderContainer* container = ProviderScope::maybeOf(app());
  ASSERT_TRUE(container);
  awaitTask(container->read(sessionProvider)->logout());
  signIn(QStringLiteral("/invoices/new"));
  expectSettled(app(), *sandbox, kept);
}

// What the process has mapped, as /proc/self/maps lists it.
QByteArray mappedFiles() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  return maps.readAll();
}

// Printing is rare: the CUPS client library and the libraries it brings are
// loaded at the first print or printer list, not by starting and signing in.
// (This program, unlike the printing tests', does not link libcups itself.)
TEST_F(RunningAppTest, TheSignedInAppHasNotLoadedThePrintingLibraries) {
  signIn();
  const QByteArray mapped = mappedFiles();
  ASSERT_TRUE(mapped.contains("libQt6Widgets.so")) << "not a list of mapped libraries";
  EXPECT_FALSE(mapped.contains("libcups.so"));
  EXPECT_FALSE(mapped.contains("libcupsprintersupport.so"));
}

// What only some screens use (PDF, printing, charts, camera and codes,
// speech) lives in modules loaded by the first screen that needs one: starting
// and signing in map none of them nor the libraries they bring, and the
// analytics page loads the charts' module and no other. The app's own pictures
// are read as the PNGs they are, so no image plugin is loaded either. (Qt Pdf is left out of
// the list: this program's sandbox links it itself. bench_signed_in_app counts
// every library of the real app.)
TEST_F(RunningAppTest, TheHeavyLibrariesWaitForTheFirstScreenThatNeedsThem) {
  const auto mappedLibraries = [] {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
  };
  signIn();
  QByteArray mapped = mappedLibraries();
  ASSERT_TRUE(mapped.contains("libQt6Widgets.so")) << "not a list of mapped libraries";
  for (const char* library :
       {"libtallora_pdf.so", "libtallora_charts.so", "libtallora_camera_scanning.so", "libtallora_speech.so",
        "libQt6PrintSupport.so", "libQt6Charts.so", "libQt6Multimedia.so", "libQt6TextToSpeech.so",
        "libZXing.so", "libpocketsphinx.so", "libsphinxbase.so", "libespeak-ng.so", "libgfortran.so",
        "imageformats/libqjpeg.so", "imageformats/libqgif.so", "imageformats/libqsvg.so"}) {
    EXPECT_FALSE(mapped.contains(library)) << library;
  }

  app()->router()->go(QStringLiteral("/analytics"));
  ASSERT_TRUE(waitFor([&] { return findVisible<AnalyticsContent>(app()) != nullptr; })) << location().toStdString();
  mapped = mappedLibraries();
  EXPECT_TRUE(mapped.contains("libtallora_charts.so"));
  EXPECT_TRUE(mapped.contains("libQt6Charts.so"));
  EXPECT_FALSE(mapped.contains("libtallora_pdf.so"));
  EXPECT_FALSE(mapped.contains("libQt6Multimedia.so"));
}

}  // namespace
}  // namespace tallora::testing
