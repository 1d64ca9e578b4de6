#pragma once

#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/providers/provider_scope.h"
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pos_auto_print.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "invoices/printing_fakes.h"
#include "pos/pos_fixture.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"
#include "shell/shell_test_support.h"
#include "support/screenshots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace tallora::testing {

// The app's router in a themed window over the point-of-sale fixture, signed
// in as a cashier, with the receipt printer "Caja 1" (58 mm) configured in a
// scratch preference file and reached through a scripted printer channel that
// records every job. Automatic printing is on (its default).
class PosAppFixture : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    ASSERT_TRUE(preferencesDir.isValid());
    PosAutoPrintGate::resetShared();
    PosPrinterService::install(
        std::make_shared<PreferencesServiceImpl>(preferencesDir.filePath(QStringLiteral("printer.ini"))), printer);
    awaitTask(PosPrinterService::instance().save(printerSettings));
  }

  void TearDown() override {
    router.reset();
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What follows finds no printer configured and none listed.
    const QString nowhere = QDir::temp().filePath(
        QStringLiteral("tallora-test-no-printer-%1.ini").arg(QCoreApplication::applicationPid()));
    QFile::remove(nowhere);
    auto none = std::make_shared<ScriptedChannel>();
    none->printers = QVariantList{};
    PosPrinterService::install(std::make_shared<PreferencesServiceImpl>(nowhere), none);
    PosAutoPrintGate::resetShared();
    PosFixture::TearDown();
  }

  // The app's themed window, signed in with `role`, on `route`. As in the root
  // view: the router starts signed out and builds the shell once its view sits
  // in the themed window.
  void openApp(const QString& role, const QString& route, QSize size,
               const AppThemeData& theme = AppTheme::light()) {
    root = std::make_unique<QWidget>();
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    OverlayHost::mark(root.get());
    signedInAs = signedOut();
    router.reset(createAppRouter([this] { return signedInAs; }, &RoleVisibility::canAccessRoute));
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    root->resize(size);
    root->show();
    signedInAs = signedIn(role);
    router->go(route);
  }

  // The app's window on "/invoices/new", once the sale's flow is ready.
  void openPointOfSale(const AppThemeData& theme = AppTheme::light()) {
    openApp(QStringLiteral("CASHIER"), QStringLiteral("/invoices/new"), QSize(1366, 820), theme);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    ASSERT_TRUE(waitFor([&] { return page() != nullptr && page()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return flow()->state().isReady(); }));
  }

  PosPage* page() const { return root ? root->findChild<PosPage*>() : nullptr; }
  PosDesktopView* view() const { return page()->desktopView(); }
  PosInvoiceSuccess* success() const { return view()->success(); }

  // Lets the automatic quote run and waits for its answer.
  void quoteNow() {
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(waitFor([&] { return sale().quote.has_value() && !sale().isQuoting; }));
  }

  // The ticket of the invoice on screen, its sale's lines and customer, on
  // the configured printer (read before the next sale clears them).
  QByteArray expectedTicket(const Invoice& invoice) {
    return PosEscTicket::build(printerSettings.autoCut, invoice, draft().items, printerSettings.paperWidth,
                               PosTicketContext{container->read(taxpayerProvider)->state().taxpayer,
                                                flow()->state().customer});
  }

  void shoot(const QString& name) {
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("succ-") + name);
  }

  const PosPrinterSettings printerSettings{{QStringLiteral("POS-80"), QStringLiteral("Caja 1")}, 58, true};
  QTemporaryDir preferencesDir;
  std::shared_ptr<ScriptedChannel> printer = std::make_shared<ScriptedChannel>();
  RedirectContext signedInAs;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

}  // namespace tallora::testing
