/*
 * Checks what the seller gets once a sale is invoiced: first the success view, its check marks and
 * its receipt tiles as separate widgets, then the view inside the app after a checkout on the
 * sandbox. The app tests go through checkOutASale(), which returns once the view shows success,
 * and then follow the printer's jobs, the router, the snack bars and the checkout state. An
 * invoice with an id prints by itself when it is shown, so a test that counts later tickets has to
 * wait for that first job.
 */
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "core/async/wake_signal.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/widgets/pos_animated_success_check.h"
#include "features/pos/presentation/widgets/pos_completed_success_check.h"
#include "features/pos/presentation/widgets/pos_receipt_action.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/file_picker_provider.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <qcorosignal.h>

namespace tallora::testing {
namespace {

Invoice invoiceOf(const QString& status, const QString& accessKey, double total) {
  Invoice invoice;
  // Without an id: it never prints by itself.
  invoice.status = status;
  invoice.accessKey = accessKey;
  invoice.totalValue = total;
  return invoice;
}

TEST(PosInvoiceSuccessView, ShowsWhatTheInvoiceSays) {
  const QString pending = QStringLiteral("La venta fue guardada. La emisión electrónica está pendiente por disponibilidad.");
  const QString issued = QStringLiteral("La factura se generó correctamente");
  struct Case {
    const char* status;
    const char* accessKey;
    double total;
    const char* title;
    QString message;
    bool tiles;
    const char* totalText;
  };
  // The status counts without its case or outer spaces, and anything other than "creado", even an
  // empty one, reads as generated. The tiles depend on the access key instead: a blank key hides
  // them. The double 3.005 lies slightly below its written value, so plain two-digit formatting
  // would give 3.00 where $3.01 is expected.
  const Case cases[] = {
      {"CREADO", "1403202601179001234500110010020000001521234567812", 1234.5, "Factura creada", pending, true,
       "$1234.50"},
      {"  creado ", "clave", 0, "Factura creada", pending, true, "$0.00"},
      {"AUTORIZADO", "clave", 10, "Factura generada", issued, true, "$10.00"},
      {"", "", 1234567.891, "Factura generada", issued, false, "$1234567.89"},
      {"PENDIENTE", "   ", 3.005, "Factura generada", issued, false, "$3.01"},  // to the cent as every screen rounds
  };
  // One view for all the cases, so each display() must replace what the previous invoice left,
  // such as the tiles that go once the key is empty.
  PosInvoiceSuccess view;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    view.display(invoiceOf(QString::fromLatin1(c.status), QString::fromLatin1(c.accessKey), c.total));
    EXPECT_EQ(view.title(), c.title);
    EXPECT_EQ(view.message(), c.message);
    EXPECT_EQ(view.offersReceiptActions(), c.tiles);
    EXPECT_EQ(view.total(), c.totalText);
  }
  // "Nueva venta" is always there, 54 px high, and the column never grows past 460.
  view.resize(1200, 900);
  view.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.newSaleButton()->isVisible());
  EXPECT_EQ(view.newSaleButton()->height(), PosInvoiceSuccess::kNewSaleHeight);
  EXPECT_LE(view.newSaleButton()->width(), PosInvoiceSuccess::kMaxWidth);
  // The last invoice displayed has a blank access key, so its receipt tiles are hidden although
  // the window is shown.
  EXPECT_FALSE(view.printAction()->isVisible());
  // A short window scrolls instead of squeezing the view.
  view.resize(800, 300);
  QCoreApplication::processEvents();
  // A maximum above 0 means the content is taller than the viewport.
  EXPECT_GT(view.findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.newSaleButton()->height(), PosInvoiceSuccess::kNewSaleHeight);
}

TEST(PosInvoiceSuccessParts, TheCheckSettlesAndJumpsToItsEndWithoutAnimations) {
  // The scale starts at 0.35, overshoots to 1.08 at 70 % of the time and comes back to 1.
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::scaleAt(0), 0.35);
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::scaleAt(0.7), 1.08);
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::scaleAt(1), 1.0);
  // The small allowance absorbs floating-point rounding around the peak.
  for (double t = 0; t <= 1.0; t += 0.05) EXPECT_LE(PosAnimatedSuccessCheck::scaleAt(t), 1.08 + 1e-9) << t;
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::opacityAt(0.45), 1.0);
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::haloAt(0.15), 0.0);
  EXPECT_DOUBLE_EQ(PosAnimatedSuccessCheck::haloAt(1), 1.0);

  // The setting belongs to the whole application, so its value is kept here and put back at the
  // end for the tests that follow.
  const bool effects = QApplication::isEffectEnabled(Qt::UI_General);
  QApplication::setEffectEnabled(Qt::UI_General, false);
  PosAnimatedSuccessCheck check;
  // Building the check does not start it; showing it does. With effects off it reaches its end
  // without passing through a visible run.
  EXPECT_EQ(check.progress(), 0);
  check.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.progress() == 1; }, 1000));
  EXPECT_FALSE(check.isRunning());
  // Played once; a new sale plays it again from the start.
  QApplication::setEffectEnabled(Qt::UI_General, true);
  check.replay();
  // replay() goes back to 0 at once, while the run itself may begin a little later, hence the
  // wait.
  EXPECT_EQ(check.progress(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.isRunning(); }, 1000));
  QApplication::setEffectEnabled(Qt::UI_General, effects);
}

TEST(PosInvoiceSuccessParts, TheNarrowCheckPopsItsMarkAfterItsCircleAndJumpsToItsEndWithoutAnimations) {
  using Check = PosCompletedSuccessCheck;
  EXPECT_EQ(Check::kDurationMs, 900);
  // frameAt() gives the look for a fraction of the duration, so the curve is checked without a
  // widget or a clock.
  const Check::Frame start = Check::frameAt(0);
  EXPECT_DOUBLE_EQ(start.circleScale, 0.55);
  EXPECT_DOUBLE_EQ(start.haloScale, 0.75);
  EXPECT_DOUBLE_EQ(start.haloOpacity, 0);
  // The mark waits for the circle: hidden until 24 %, unscaled until 28 %.
  EXPECT_DOUBLE_EQ(Check::frameAt(0.24).checkOpacity, 0);
  EXPECT_DOUBLE_EQ(Check::frameAt(0.28).checkScale, 0);
  EXPECT_DOUBLE_EQ(Check::frameAt(0.52).checkOpacity, 1);
  // The halo peaks at 35 % of its time and is gone at 85 %.
  EXPECT_NEAR(Check::frameAt(0.35 * 0.85).haloOpacity, 0.55, 1e-9);
  EXPECT_DOUBLE_EQ(Check::frameAt(0.85).haloOpacity, 0);
  double largest = 0;
  // Samples the first 58 % in steps of 0.01; it is enough that one of them passes 1, the exact
  // peak is not fixed here.
  for (double t = 0; t <= 0.58; t += 0.01) largest = std::max(largest, Check::frameAt(t).circleScale);
  EXPECT_GT(largest, 1.0);  // ease-out-back overshoots before it settles
  const Check::Frame end = Check::frameAt(1);
  EXPECT_DOUBLE_EQ(end.circleScale, 1);
  EXPECT_DOUBLE_EQ(end.checkScale, 1);
  EXPECT_DOUBLE_EQ(end.checkOpacity, 1);
  // The halo ends larger than the circle, but its opacity has been 0 since 85 %, so this size is
  // not seen.
  EXPECT_DOUBLE_EQ(end.haloScale, 1.45);

  // The narrow completed view plays this one, not the desktop's.
  PosCompletedView view;
  ASSERT_NE(view.successCheck(), nullptr);
  EXPECT_EQ(view.successCheck()->size(), QSize(Check::kSize, Check::kSize));

  const bool effects = QApplication::isEffectEnabled(Qt::UI_General);
  QApplication::setEffectEnabled(Qt::UI_General, false);
  Check check;
  check.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.progress() == 1; }, 1000));
  EXPECT_FALSE(check.isRunning());
  QApplication::setEffectEnabled(Qt::UI_General, true);
  check.replay();
  EXPECT_EQ(check.progress(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.isRunning(); }, 1000));
  QApplication::setEffectEnabled(Qt::UI_General, effects);
}

TEST(PosInvoiceSuccessParts, AReceiptTileRunsOnACompletedTapOnly) {
  // Without interface animations, so every look is taken at once.
  const bool effects = QApplication::isEffectEnabled(Qt::UI_General);
  QApplication::setEffectEnabled(Qt::UI_General, false);
  QWidget window;
  window.resize(300, 120);
  auto* tile = new PosReceiptAction(0xe8ad, QStringLiteral("Imprimir"), &window);
  tile->setGeometry(20, 20, 140, PosReceiptAction::kHeight);
  window.show();
  // The pointer events below need a window that is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy activated(tile, &PosReceiptAction::activated);

  // Hovering alone must light the tile without running it.
  QTest::mouseMove(tile, tile->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tile->isHovered(); }, 1000));
  EXPECT_EQ(activated.count(), 0);
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_EQ(activated.count(), 1);

  // Pressed, then dragged out: both states clear and nothing runs.
  QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_TRUE(tile->isPressed());
  // Exact, because without animations the scale is set in one step.
  EXPECT_EQ(tile->scale(), 0.97);
  // Given in the tile's own coordinates: 30 pixels past its right edge, yet still inside the
  // window.
  QTest::mouseMove(tile, QPoint(tile->width() + 30, 10));
  EXPECT_FALSE(tile->isPressed());
  EXPECT_FALSE(tile->isHovered());
  QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(tile->width() + 30, 10));
  // Still the one from the earlier click; the release outside adds nothing.
  EXPECT_EQ(activated.count(), 1);
  EXPECT_EQ(tile->scale(), 1.0);

  // From the keyboard.
  tile->setFocus();
  QTest::keyClick(tile, Qt::Key_Return);
  EXPECT_EQ(activated.count(), 2);
  QApplication::setEffectEnabled(Qt::UI_General, effects);
}

// The success view in the app, after a real checkout on the sandbox.
class PosSuccessViewTest : public PosAppFixture {
 protected:
  // A quotable sale checked out through the coordinator; the view shows its invoice.
  Invoice checkOutASale() {
    startQuotableSale();
    quoteNow();
    const std::optional<Invoice> created = awaitTask(checkout()->checkout());
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void. After a failure the caller gets an empty Invoice, so the tests check its id where they
    // rely on it.
    EXPECT_TRUE(created.has_value()) << checkout()->state().toString().toStdString();
    EXPECT_TRUE(waitFor([&] { return view()->showsSuccess(); }));
    return checkout()->state().invoice.value_or(Invoice{});
  }
};

TEST_F(PosSuccessViewTest, TheTicketPrintsByItselfOncePerInvoiceHoweverOftenTheViewIsBuilt) {
  openPointOfSale();
  const Invoice first = checkOutASale();
  ASSERT_FALSE(first.id.isEmpty());
  EXPECT_TRUE(success()->newSaleButton()->hasFocus());
  // Printing runs on after the view is shown, so the job is waited for.
  ASSERT_TRUE(waitFor([&] { return printer->jobs.size() == 1; }));
  EXPECT_EQ(printer->jobs[0].first, "POS-80");
  // Compared as hex so that a difference between two tickets can be read in the failure message.
  EXPECT_EQ(printer->jobs[0].second.toHex(' '), expectedTicket(first).toHex(' '));

  // The view shown again, and another view of its own on the same invoice.
  success()->display(first);
  // The same invoice is displayed again, hidden and shown, then given to a second view. None of
  // these may print, so one view's own memory of what it printed would not be enough.
  success()->hide();
  success()->show();
  auto* another = new PosInvoiceSuccess(view());
  another->display(first);
  another->show();
  // Gives a wrongly queued ticket its chance to reach the printer before the jobs are counted.
  QCoreApplication::processEvents();
  delete another;
  EXPECT_EQ(printer->jobs.size(), 1);

  // The next invoice prints once.
  checkout()->newSale();
  const Invoice second = checkOutASale();
  // Printing goes by invoice, so the second ticket proves something only if the ids differ.
  ASSERT_NE(second.id, first.id);
  ASSERT_TRUE(waitFor([&] { return printer->jobs.size() == 2; }));
  EXPECT_EQ(printer->jobs[1].second.toHex(' '), expectedTicket(second).toHex(' '));
  success()->display(second);
  QCoreApplication::processEvents();
  EXPECT_EQ(printer->jobs.size(), 2);
}

TEST_F(PosSuccessViewTest, ViewingTheReceiptLeavesAFreshSaleBehindTheInvoiceDetail) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  ASSERT_TRUE(success()->offersReceiptActions());
  QTest::mouseClick(success()->viewAction(), Qt::LeftButton, {}, success()->viewAction()->rect().center());

  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices/") + invoice.id);
  // Opening the receipt ends the sale: the invoice leaves both the checkout and the sale, and the
  // lines and the customer go too.
  EXPECT_FALSE(checkout()->state().invoice);
  EXPECT_FALSE(sale().invoice);
  EXPECT_TRUE(draft().items.isEmpty());
  // The emission point is kept, since it belongs to the till's setup and not to the finished sale.
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  EXPECT_FALSE(flow()->state().customer);

  // Back from the detail: the empty columns, not the success view.
  router->pop();
  // page() can be null while the detail is open, so it is checked before it is used.
  ASSERT_TRUE(waitFor([&] { return page() != nullptr && page()->isVisible(); }));
  EXPECT_FALSE(view()->showsSuccess());
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices/new"));
}

TEST_F(PosSuccessViewTest, PrintingByHandSendsTheTicketAgain) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  // The automatic ticket has to be in first, or it could be taken for the one printed by hand.
  ASSERT_TRUE(waitFor([&] { return printer->jobs.size() == 1; }));
  // Focus starts on the new sale button, and the second Tab goes to whichever widget the first one
  // reached. The assertion below fixes the print action as the second stop.
  QTest::keyClick(success()->newSaleButton(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), success()->printAction());
  QTest::keyClick(success()->printAction(), Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return printer->jobs.size() == 2; }));
  // The same bytes as the automatic ticket, not a variant of it.
  EXPECT_EQ(printer->jobs[1].second, printer->jobs[0].second);
}

// A printer that takes a ticket and answers only once the test releases it.
class HeldChannel final : public PosPrinterChannel {
 public:
  QCoro::Task<QVariant> listPrinters() override {
    co_return QVariantList{QVariantMap{{"id", "POS-80"}, {"name", "POS-80"}}};
  }
  // Sets waiting, then suspends until the test wakes release; answered is set only after that. The
  // test can so tell a ticket under way from a finished one.
  QCoro::Task<QVariant> printBytes(QString, QByteArray) override {
    waiting = true;
    co_await release.next();
    answered = true;
    co_return true;
  }
  WakeSignal release;
  // Neither flag is ever set back, so one channel serves one held ticket.
  bool waiting = false;
  bool answered = false;
};

TEST_F(PosSuccessViewTest, ThePrintingSnackBarsLeaveWithTheSale) {
  // With no bar on screen this gives an empty text, so comparing with QString() checks that the
  // bar is gone.
  const auto shown = [this] {
    QWidget* bar = AppSnackBar::current(root.get());
    return bar ? bar->findChild<QLabel*>(QStringLiteral("AppSnackBarMessage"))->text() : QString();
  };
  openPointOfSale();
  checkOutASale();
  ASSERT_TRUE(waitFor([&] { return shown() == "Ticket enviado a Caja 1."; }));
  QTest::mouseClick(success()->newSaleButton(), Qt::LeftButton);
  EXPECT_FALSE(view()->showsSuccess());
  EXPECT_EQ(shown(), QString());

  // A ticket still printing when the next sale starts: its spinner goes, and
  // its end shows nothing over the new sale.
  auto held = std::make_shared<HeldChannel>();
  // Installed after the first sale, whose ticket went to the fixture's printer; the next ticket is
  // the one held.
  PosPrinterService::installChannel(held);
  checkOutASale();
  // The ticket must be inside printBytes() before the new sale starts, otherwise nothing would be
  // under way to outlive it.
  ASSERT_TRUE(waitFor([&] { return held->waiting; }));
  EXPECT_EQ(shown(), "Enviando ticket a Caja 1…");
  QTest::mouseClick(success()->newSaleButton(), Qt::LeftButton);
  EXPECT_EQ(shown(), QString());
  // Only now does the ticket end, with its sale already left behind.
  held->release.wake();
  ASSERT_TRUE(waitFor([&] { return held->answered; }));
  EXPECT_EQ(shown(), QString());
}

// The save dialog a share offers, as a test answers it: cancelled.
class RecordingPicker final : public FilePicker {
 public:
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList) override { co_return std::nullopt; }
  // Keeps the name offered and answers as a cancelled dialog, so the test needs no path to write
  // to.
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString suggestedName, QStringList) override {
    offered << suggestedName;
    co_return std::nullopt;
  }
  QStringList offered;
};

TEST_F(PosSuccessViewTest, SharingOffersTheInvoiceDocumentOnceItIsIssued) {
  auto picker = std::make_shared<RecordingPicker>();
  // Set before the point of sale opens, so that the app finds this picker from the start.
  container->overrideProvider(filePickerProvider, [picker](Ref&) -> std::shared_ptr<FilePicker> { return picker; });
  openPointOfSale();
  Invoice invoice = checkOutASale();
  // Still pending: the document is not there yet, and the view says so.
  QTest::keyClick(success()->shareAction(), Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return root->findChild<AppToastContent*>() != nullptr; }));
  EXPECT_EQ(root->findChild<AppToastContent*>()->message(),
            "El comprobante estará disponible cuando finalice la emisión electrónica.");
  EXPECT_TRUE(picker->offered.isEmpty());

  // Only the test's copy changes: displaying it stands for the issue having finished, with no need
  // to wait for a real one.
  invoice.status = QStringLiteral("AUTORIZADO");
  success()->display(invoice);
  EXPECT_EQ(success()->title(), "Factura generada");
  QTest::keyClick(success()->shareAction(), Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return !picker->offered.isEmpty(); }));
  // Named by the number a shop reads: establishment, point and sequential.
  EXPECT_EQ(picker->offered, QStringList{QStringLiteral("factura-") +
                                         InvoiceNumber::display(invoice.sequential, invoice.accessKey) +
                                         QStringLiteral(".pdf")});
  // Checks the start of the name a second way, against the series read from the access key.
  EXPECT_TRUE(picker->offered.first().startsWith(QStringLiteral("factura-") + InvoiceNumber::series(invoice.accessKey)));
}

TEST_F(PosSuccessViewTest, InBothThemes) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    openPointOfSale(*theme);
    checkOutASale();
    // Lets the layout settle before the button is measured and the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(AppTheme::themeOf(success()).dark, theme->dark);
    EXPECT_EQ(success()->newSaleButton()->height(), PosInvoiceSuccess::kNewSaleHeight);
    EXPECT_LE(success()->newSaleButton()->width(), PosInvoiceSuccess::kMaxWidth);
    shoot(theme->dark ? QStringLiteral("dark") : QStringLiteral("light"));
    QTest::mouseMove(success()->printAction(), success()->printAction()->rect().center());
    // The hover picture is taken only once the tile reports the pointer.
    ASSERT_TRUE(waitFor([&] { return success()->printAction()->isHovered(); }));
    shoot(theme->dark ? QStringLiteral("dark-hover") : QStringLiteral("light-hover"));
    // The sale is cleared and the router and window are dropped, so the next theme opens an app of
    // its own.
    checkout()->newSale();
    router.reset();
    root.reset();
  }
}

}  // namespace
}  // namespace tallora::testing
