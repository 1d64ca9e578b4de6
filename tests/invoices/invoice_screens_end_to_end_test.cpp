#include "core/auth/session_providers.h"
#include "core/network/network_providers.h"
#include "features/billing/invoice/application/printing/invoice_reprint.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"
#include "features/billing/invoice/presentation/pages/invoices_page.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/state/invoice_selection.h"
#include "features/billing/invoice/presentation/widgets/invoice_document_screen.h"
#include "features/billing/invoice/presentation/widgets/invoice_tile.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/presentation/invoice_related_documents_install.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/documents/presentation/widgets/invoice_related_documents_list.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_receipt_action.h"
#include "pos/pos_app_fixture.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/doc_attachment_tile.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/refresh_scroll_area.h"
#include "presentation/widgets/share_sheet_provider.h"
#include "presentation/widgets/viewer_action_button.h"
#include "sandbox_api/document_routes.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/recording_share_sheet.h"
#include "support/sandbox_sessions.h"
#include "support/texts_fit.h"

#include <QJsonDocument>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QRegularExpression>
#include <QToolButton>
#include <QUuid>
#include <QWheelEvent>

namespace tallora::testing {
namespace {

// A sale at the point of sale followed into the invoice screens through the
// app's router, with the sandbox's tax authority stepped by the test.
class InvoiceScreensTest : public PosAppFixture {
 protected:
  void SetUp() override {
    PosAppFixture::SetUp();
    installInvoiceRelatedDocuments(*container);
    container->overrideProvider(shareSheetProvider, [this](Ref&) -> std::shared_ptr<ShareSheet> { return shares; });
    container->overrideProvider(filePickerProvider, [this](Ref&) -> std::shared_ptr<FilePicker> { return picker; });
    invoices->setLifecycleStep(std::nullopt);
    awaitTask(container->read(sessionProvider)
                  ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                               QStringLiteral("Ana"))));
  }

  Invoice checkOutASale() {
    startQuotableSale();
    // The final consumer as the sandbox holds it, address included, so the
    // sale's ticket and the reprint read from the server name the same facts.
    Customer customer = finalConsumer();
    customer.address = QStringLiteral("Ecuador");
    flow()->selectCustomer(customer);
    quoteNow();
    const std::optional<Invoice> created = awaitTask(checkout()->checkout());
    EXPECT_TRUE(created.has_value());
    EXPECT_TRUE(waitFor([&] { return view()->showsSuccess(); }));
    return checkout()->state().invoice.value_or(Invoice{});
  }

  // Waits until the server holds a subscription to `topic` (the feed reports
  // live on CONNECTED, a moment before its SUBSCRIBE is read).
  bool subscribedTo(const QString& topic) {
    return waitFor([&] {
      for (const auto& frame : sandbox::StompEndpoint::of(*sandbox)->received(QStringLiteral("SUBSCRIBE"))) {
        if (frame.header(QStringLiteral("destination")) == topic) return true;
      }
      return false;
    });
  }

  // The documents' menu the title bar shows (a replaced one may linger until deleted).
  InvoiceDocumentActions* shownDocumentActions() const {
    for (auto* actions : root->findChildren<InvoiceDocumentActions*>()) {
      if (actions->isVisible()) return actions;
    }
    return nullptr;
  }

  std::shared_ptr<RecordingShareSheet> shares = std::make_shared<RecordingShareSheet>();
  // Every save dialog is cancelled.
  class CancellingPicker final : public FilePicker {
   public:
    QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QStringList) override {
      co_return std::nullopt;
    }
  };
  std::shared_ptr<FilePicker> picker = std::make_shared<CancellingPicker>();

  InvoicesPage* listPage() const { return root->findChild<InvoicesPage*>(); }
  InvoiceDetailPage* detailPage() const { return root->findChild<InvoiceDetailPage*>(); }
  QString statusShown(int row) const {
    QWidget* cell = listPage()->table()->cellWidget(row, 5);
    return cell ? cell->findChild<QLabel*>()->text() : QString();
  }
};

TEST_F(InvoiceScreensTest, ASaleIsListedTurnsAuthorisedLiveAndOpensWithItsRideAndHistory) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  ASSERT_FALSE(invoice.id.isEmpty());
  const QByteArray originalTicket = expectedTicket(invoice);

  // First in the list, pending, then authorised by the live feed alone.
  router->go(QStringLiteral("/invoices"));
  ASSERT_TRUE(waitFor([&] { return listPage() && listPage()->table()->rowCount() >= 1; }));
  // The number with its establishment and point, as the access key names them.
  EXPECT_EQ(listPage()->table()->item(0, 1)->text(), InvoiceNumber::display(invoice.sequential, invoice.accessKey));
  EXPECT_TRUE(listPage()->table()->item(0, 1)->text().startsWith(InvoiceNumber::series(invoice.accessKey) + u'-'));
  EXPECT_EQ(statusShown(0), "CREADO");
  ASSERT_TRUE(waitFor([&] { return listPage()->list()->state().live; }));
  ASSERT_TRUE(subscribedTo(QStringLiteral("/topic/invoices/tenant-1")));
  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  ASSERT_TRUE(invoices->advanceLifecycle(invoice.id));
  ASSERT_TRUE(waitFor([&] { return statusShown(0) == "RECIBIDO"; }));
  EXPECT_FALSE(invoices->advanceLifecycle(invoice.id));
  ASSERT_TRUE(waitFor([&] { return statusShown(0) == "AUTORIZADO"; }));
  EXPECT_EQ(hits(QStringLiteral("GET /billing/invoices/search")), searches);
  saveSettledShot(root.get(), QStringLiteral("invoices-list-light"));
  AppTheme::apply(root.get(), AppTheme::dark());
  saveSettledShot(root.get(), QStringLiteral("invoices-list-dark"));
  AppTheme::apply(root.get(), AppTheme::light());
  const QSize size = root->size();
  // In a 1366-pixel window "Nueva venta" keeps its own width; the room the
  // search leaves stays between them.
  root->resize(1366, size.height());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  auto* create = listPage()->findChild<QPushButton*>(QStringLiteral("NewInvoiceButton"));
  ASSERT_TRUE(create);
  EXPECT_LE(create->width(), create->sizeHint().width());
  // Beside the side menu of an 1100-pixel window, the total is still in view.
  root->resize(1100, size.height());
  QTableWidget* table = listPage()->table();
  ASSERT_TRUE(waitFor([&] {
    const QRect cell = table->visualItemRect(table->item(0, 6));
    return table->width() <= root->width() && cell.width() > 0 &&
           table->viewport()->mapTo(root.get(), cell.topRight()).x() <= root->width();
  }));
  const QRect total = table->visualItemRect(table->item(0, 6));
  EXPECT_GT(total.width(), 0);
  EXPECT_LE(table->viewport()->mapTo(root.get(), total.topRight()).x(), root->width()) << table->width();
  root->resize(size);

  // The detail: its history lists each step; the RIDE shows in the panel.
  // Leaving the point of sale closed the finished sale: coming back starts a
  // new one instead of showing the last "Factura creada" again.
  router->go(QStringLiteral("/invoices/new"));
  ASSERT_TRUE(waitFor([&] { return page() && page()->isVisible(); }));
  EXPECT_FALSE(view()->showsSuccess());
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->historyList(); }));
  // The documents' menu the app installs sits in the title bar: one entry per kind of related document.
  ASSERT_TRUE(waitFor([&] { return shownDocumentActions() != nullptr; }));
  EXPECT_FALSE(detailPage()->isAncestorOf(shownDocumentActions()));
  EXPECT_EQ(shownDocumentActions()->kindMenu()->actions().size(), 5);
  EXPECT_FALSE(detailPage()->mobileBar()->isVisible());
  ASSERT_TRUE(waitFor([&] {
    return detailPage()->historyList()->findChildren<QLabel*>(QStringLiteral("SriTimelineTitle")).size() == 3;
  }));
  QStringList titles;
  for (QLabel* title : detailPage()->historyList()->findChildren<QLabel*>(QStringLiteral("SriTimelineTitle"))) {
    titles << title->text();
  }
  EXPECT_EQ(titles, (QStringList{"Factura autorizada", "Factura recibida", "CREADO"}));
  // The pill follows the detail's own read, which may land after the history's.
  ASSERT_TRUE(waitFor([&] { return detailPage()->statusPill()->text() == "AUTORIZADO"; }))
      << detailPage()->statusPill()->text().toStdString();
  if (auto* scroll = detailPage()->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(detailPage()->historyList());
  saveSettledShot(root.get(), QStringLiteral("invoice-detail-sri"));

  QTest::mouseClick(detailPage()->tile(QStringLiteral("RIDE PDF")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return detailPage()->pdfPreview()->pageCount() > 0; }));
  EXPECT_EQ(detailPage()->pdfPreview()->pageCount(), 1);
  ASSERT_TRUE(waitFor([&] {
    auto* shown = detailPage()->pdfPreview()->findChild<QLabel*>(QStringLiteral("PdfPage"));
    return shown && shown->isVisible() && shown->width() > 300;
  }));
  saveShot(root.get(), QStringLiteral("invoice-detail-pdf"));
  QTest::mouseClick(detailPage()->tile(QStringLiteral("XML")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return detailPage()->xmlPreview()->toPlainText().contains(invoice.accessKey); }));
  saveSettledShot(root.get(), QStringLiteral("invoice-detail-xml"));

  // The reprint prints the sale's own ticket.
  const auto detail = awaitTask(container->read(invoiceRepositoryProvider)->getById(invoice.id));
  const InvoiceReprint reprint = InvoiceReprint::fromDetail(detail, container->read(taxpayerProvider)->state().taxpayer);
  // Compared as text so a difference reads as the line that changed.
  EXPECT_EQ(QString::fromLatin1(PosEscTicket::build(printerSettings.autoCut, reprint.invoice, reprint.items,
                                                    printerSettings.paperWidth, reprint.context)),
            QString::fromLatin1(originalTicket));
}

// One action at a time: a document chosen while the e-mail goes out does not
// free the guard, so a second press sends no second e-mail.
TEST_F(InvoiceScreensTest, ChoosingADocumentDuringAResendKeepsTheSecondPressOut) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("Enviar")); }));
  invoices->setSlowReplies(std::chrono::milliseconds(0));
  auto first = detailPage()->resend();
  auto document = detailPage()->selectDocument(QStringLiteral("PDF"));
  auto second = detailPage()->resend();
  awaitTask(std::move(second));
  awaitTask(std::move(document));
  awaitTask(std::move(first));
  EXPECT_EQ(invoices->emailsResent(), QStringList{invoice.id});
}

QString toastText(QWidget* window) {
  const auto toasts = window->findChildren<AppToastContent*>();
  return toasts.isEmpty() ? QString() : toasts.last()->message();
}

// Invoices made straight through the repository, newest first in the list.
QStringList createInvoices(InvoiceRepository& repository, int count) {
  QStringList ids;
  for (int i = 0; i < count; ++i) {
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("pe-1");
    request.customerId = QStringLiteral("c-1");
    request.details = {{QStringLiteral("b0000001-0000-4000-8000-000000000001"), 1, 1.25}};
    ids.prepend(awaitTask(repository.create(request, QUuid::createUuid().toString())).id);
  }
  return ids;
}

TEST_F(InvoiceScreensTest, PickedInvoicesGoBackToTheTaxAuthorityInTheOrderPicked) {
  openPointOfSale();
  const QStringList ids = createInvoices(*container->read(invoiceRepositoryProvider), 4);
  router->go(QStringLiteral("/invoices"));
  ASSERT_TRUE(waitFor([&] { return listPage() && listPage()->table()->rowCount() == 4; }));
  EXPECT_EQ(listPage()->desktopPager()->summaryText(), QStringLiteral("1-4 de 4 facturas"));
  EXPECT_FALSE(listPage()->narrowPager()->isVisible());
  QTableWidget* table = listPage()->table();
  const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualItemRect(table->item(row, 1)).center());
  };
  EXPECT_FALSE(listPage()->selectionBar()->isVisibleTo(listPage()));

  // Ctrl picks one; Shift adds the rows up to the anchor; holding a row picks it without opening it.
  click(2, Qt::ControlModifier);
  click(0, Qt::ShiftModifier);
  EXPECT_EQ(listPage()->selection().ids(), (QStringList{ids[2], ids[0], ids[1]}));
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(3, 1)).center());
  clock.advance(InvoicesPage::kLongPress);
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(3, 1)).center());
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices"));
  EXPECT_EQ(listPage()->selection().ids(), (QStringList{ids[2], ids[0], ids[1], ids[3]}));
  click(3, Qt::MetaModifier);
  EXPECT_TRUE(listPage()->selectionBar()->isVisibleTo(listPage()));
  EXPECT_EQ(listPage()->findChild<QLabel*>(QStringLiteral("InvoiceSelectionCount"))->text(), "3 seleccionadas");
  saveShot(root.get(), QStringLiteral("invoices-selection-light"));

  // A refused retry keeps the selection.
  sandbox->setFault(QStringLiteral("/billing/invoices/retry-authorization"), sandbox::Fault::serverError);
  awaitTask(listPage()->retrySelected());
  EXPECT_TRUE(toastText(root.get()).startsWith("No se pudo reintentar: "));
  EXPECT_EQ(listPage()->selection().size(), 3);
  EXPECT_TRUE(listPage()->retryButton()->isEnabled());
  sandbox->clearFaults();

  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  listPage()->retryButton()->click();
  listPage()->retryButton()->click();  // disabled while the first runs
  ASSERT_TRUE(waitFor([&] { return listPage()->selection().isEmpty(); }));
  EXPECT_EQ(invoices->retriedIds(), (QStringList{ids[2], ids[0], ids[1]}));
  ASSERT_TRUE(waitFor([&] { return toastText(root.get()) == "3 facturas enviadas nuevamente para autorización."; }));
  ASSERT_TRUE(waitFor([&] { return hits(QStringLiteral("GET /billing/invoices/search")) == searches + 1; }));
  EXPECT_FALSE(listPage()->selectionBar()->isVisibleTo(listPage()));

  click(1, Qt::ControlModifier);
  awaitTask(listPage()->retrySelected());
  ASSERT_TRUE(waitFor([&] { return toastText(root.get()) == "Factura enviada nuevamente para autorización."; }));
  EXPECT_EQ(invoices->retriedIds().last(), ids[1]);

  // With nothing picked, a plain click opens the invoice.
  click(1);
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices/") + ids[1]);
}

TEST_F(InvoiceScreensTest, NarrowTilesPullToReloadAndATapPicksOnceOneIsPicked) {
  openPointOfSale();
  const QStringList ids = createInvoices(*container->read(invoiceRepositoryProvider), 3);
  router->go(QStringLiteral("/invoices"));
  root->resize(420, 820);
  ASSERT_TRUE(waitFor([&] { return listPage() && listPage()->tiles()->count() == 3 && listPage()->tiles()->isVisible(); }));
  auto* area = listPage()->findChild<RefreshScrollArea*>(QStringLiteral("InvoiceTilesArea"));
  ASSERT_TRUE(area);
  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  const QPointF at(20, 20);
  QWheelEvent pull(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(area->viewport(), &pull);
  ASSERT_TRUE(waitFor([&] { return hits(QStringLiteral("GET /billing/invoices/search")) == searches + 1 && !area->isRefreshing(); }));

  QListWidget* tiles = listPage()->tiles();
  const auto tap = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, modifiers, tiles->visualItemRect(tiles->item(row)).center());
  };
  // The header offers the retry only while invoices are picked, in place of the wide layout's bar.
  EXPECT_TRUE(listPage()->mobileBar()->actions().isEmpty());
  tap(0, Qt::ControlModifier);
  tap(1);
  EXPECT_EQ(listPage()->selection().ids(), (QStringList{ids[0], ids[1]}));
  ASSERT_EQ(listPage()->mobileBar()->actions().size(), 1);
  EXPECT_TRUE(listPage()->mobileBar()->actions().first()->isVisible());
  EXPECT_FALSE(listPage()->selectionBar()->isVisible());
  // Picked tiles carry the accent's tint; the others keep the list's surface.
  const QImage shot = root->grab().toImage();
  const auto colourAt = [&](int row) {
    const QRect rect = tiles->visualItemRect(tiles->item(row));
    return shot.pixelColor(tiles->viewport()->mapTo(root.get(), QPoint(rect.right() - 12, rect.center().y())));
  };
  EXPECT_EQ(colourAt(0), colourAt(1));
  EXPECT_NE(colourAt(0), colourAt(2));
  // The narrow list pages with the narrow pager.
  EXPECT_TRUE(listPage()->narrowPager()->isVisible());
  EXPECT_FALSE(listPage()->desktopPager()->isVisible());
  EXPECT_EQ(listPage()->narrowPager()->pageText(), QStringLiteral("1 / 1"));
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices"));
  saveShot(root.get(), QStringLiteral("invoices-narrow-selection-light"));

  // Picking, each tile leads with its checkbox; a change of one toggles its invoice.
  const auto checkOf = [&](int row) {
    auto* tile = qobject_cast<InvoiceTile*>(tiles->itemWidget(tiles->item(row)));
    return tile ? tile->checkBox() : nullptr;
  };
  ASSERT_TRUE(checkOf(2) && checkOf(2)->isVisible());
  EXPECT_TRUE(checkOf(0)->isChecked());
  EXPECT_FALSE(checkOf(2)->isChecked());
  QTest::mouseClick(checkOf(2), Qt::LeftButton, {}, checkOf(2)->rect().center());
  ASSERT_TRUE(waitFor([&] { return listPage()->selection().ids() == QStringList{ids[0], ids[1], ids[2]}; }));
  QTest::mouseClick(checkOf(0), Qt::LeftButton, {}, checkOf(0)->rect().center());
  ASSERT_TRUE(waitFor([&] { return listPage()->selection().ids() == QStringList{ids[1], ids[2]}; }));
  EXPECT_FALSE(checkOf(0)->isChecked());
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices"));
}

// A tile tapped on a phone opens its invoice; back on the list, in either
// theme, no tile stays marked in the platform's selection colour: each
// reads as it did.
TEST_F(InvoiceScreensTest, ATappedTileReadsAsBeforeWhenTheListComesBack) {
  openPointOfSale();
  createInvoices(*container->read(invoiceRepositoryProvider), 2);
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    AppTheme::apply(root.get(), *theme);
    router->go(QStringLiteral("/invoices"));
    root->resize(420, 820);
    ASSERT_TRUE(waitFor([&] { return listPage() && listPage()->tiles()->count() == 2 && listPage()->tiles()->isVisible(); }));
    QListWidget* tiles = listPage()->tiles();
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(tiles->item(0)).center());
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(QStringLiteral("/invoices/")); }));
    router->pop();
    ASSERT_TRUE(waitFor([&] { return router->currentLocation() == QStringLiteral("/invoices") && tiles->isVisible(); }));
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("invoices-narrow-back-%1").arg(theme->dark ? "dark" : "light"));
    EXPECT_TRUE(tiles->selectedItems().isEmpty());
    EXPECT_EQ(unreadableTexts(root.get()), QStringList());
  }
}

// The selection's rules, on a page of rows a to f.
TEST(InvoiceSelectionRules, ShiftAddsTheRangeFromTheAnchorOnThePageElseToggles) {
  const QStringList page{"a", "b", "c", "d", "e", "f"};
  struct Pick {
    QString id;
    bool shift;
  };
  const struct {
    const char* name;
    QList<Pick> picks;
    QStringList expected;
  } cases[] = {
      {"shift with no anchor toggles", {{"c", true}}, {"c"}},
      {"shift five rows down takes six", {{"a", true}, {"f", true}}, {"a", "b", "c", "d", "e", "f"}},
      {"shift upwards keeps page order", {{"d", false}, {"b", true}}, {"d", "b", "c"}},
      {"a second toggle removes", {{"b", false}, {"c", false}, {"b", false}}, {"c"}},
      {"shift never removes", {{"b", false}, {"d", true}, {"c", true}}, {"b", "c", "d"}},
      {"anchor off the page toggles", {{"x", false}, {"c", true}}, {"x", "c"}},
  };
  for (const auto& test : cases) {
    InvoiceSelection selection;
    for (const Pick& pick : test.picks) selection.select(pick.id, pick.shift, page);
    EXPECT_EQ(selection.ids(), test.expected) << test.name;
  }
}

// The panel's "Compartir" shares the bytes it shows, and reads the other
// format again; the narrow header offers the related documents' sheet.
TEST_F(InvoiceScreensTest, ThePanelSharesWhatItShowsAndTheNarrowHeaderOpensTheRelatedDocuments) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("RIDE PDF")); }));
  const QString pdfPath = QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/PDF");
  const QString xmlPath = QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/XML");
  awaitTask(detailPage()->selectDocument(QStringLiteral("PDF")));
  ASSERT_EQ(hits(pdfPath), 1);
  ViewerActionButton* shareButton = detailPage()->viewerButton(QStringLiteral("Compartir"));
  ASSERT_TRUE(shareButton && shareButton->isVisible());
  shareButton->click();
  ASSERT_TRUE(waitFor([&] { return shares->shared.size() == 1; }));
  EXPECT_EQ(hits(pdfPath), 1);
  EXPECT_EQ(shares->shared[0].mimeType, "application/pdf");
  // Named by the number a shop reads, not by an internal id.
  EXPECT_EQ(shares->shared[0].name, QStringLiteral("factura-") + InvoiceNumber::display(invoice.sequential, invoice.accessKey) +
                                        QStringLiteral(".pdf"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^factura-\\d{3}-\\d{3}-\\d{9}\\.pdf$")).match(shares->shared[0].name).hasMatch())
      << shares->shared[0].name.toStdString();
  // The panel's own bytes: no second read (the sandbox draws each read anew, so they are not compared).
  EXPECT_TRUE(shares->shared[0].bytes.startsWith("%PDF"));
  awaitTask(detailPage()->share(QStringLiteral("XML")));
  ASSERT_EQ(shares->shared.size(), 2);
  EXPECT_EQ(hits(xmlPath), 1);
  EXPECT_EQ(shares->shared[1].mimeType, "application/xml");

  sandbox::SandboxResponse empty;
  empty.contentType = "application/xml";
  invoices->replyOnce(xmlPath, empty);
  awaitTask(detailPage()->share(QStringLiteral("XML")));
  EXPECT_EQ(shares->shared.size(), 2);
  ASSERT_TRUE(waitFor([&] { return toastText(root.get()) == "No se pudo preparar el archivo para compartir."; }));

  // Narrow: no title-bar menu; the app bar's button opens the sheet.
  root->resize(420, 820);
  ASSERT_TRUE(waitFor([&] { return detailPage()->mobileBar()->isVisible(); }));
  ASSERT_TRUE(waitFor([&] { return shownDocumentActions() == nullptr; }));
  ASSERT_TRUE(detailPage()->relatedDocumentsButton()->isVisible());
  detailPage()->relatedDocumentsButton()->click();
  ASSERT_TRUE(waitFor([&] { return root->findChild<QWidget*>(QStringLiteral("RelatedDocumentsSheet")) != nullptr; }));
  saveSettledShot(root.get(), QStringLiteral("invoice-detail-narrow-sheet"));
}

// A credit note made from the invoice is addressed to the invoice's buyer, and
// the invoice's detail lists it once the user is back on it.
TEST_F(InvoiceScreensTest, TheDetailListsTheDocumentsMadeFromTheInvoiceWithItsBuyer) {
  openPointOfSale();
  startQuotableSale();
  // The tax authority's steps held: the note stays as it was made until listed.
  sandbox::SandboxDocuments::of(*sandbox)->setStepDelay(std::nullopt);
  const Customer buyer = customerRecord(1);
  flow()->selectCustomer(buyer);
  quoteNow();
  const std::optional<Invoice> invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice);
  router->push(QStringLiteral("/invoices/") + invoice->id);
  InvoiceRelatedDocumentsList* related = nullptr;
  ASSERT_TRUE(waitFor([&] {
    related = detailPage() ? detailPage()->findChild<InvoiceRelatedDocumentsList*>() : nullptr;
    return related && !related->loading() && related->isVisible();
  }));
  EXPECT_EQ(related->rowTexts(), QStringList());

  ElectronicDocumentsApi api(container->read(apiClientProvider)->client(), QStringLiteral("tenant-1"),
                             QStringLiteral("user-1"));
  const QByteArray body = QJsonDocument(QJsonObject{
      {"ptoEmissionId", invoice->ptoEmissionId}, {"environment", "TEST"},
      {"emissionDate", QDate::currentDate().toString(Qt::ISODate)}, {"reason", "Devolución"}, {"paymentMethod", "01"},
      {"lines", QJsonArray{QJsonObject{{"productId", productId(1)}, {"quantity", 1}, {"unitPrice", 1.25},
                                       {"discount", 0}, {"taxes", QJsonArray{QJsonObject{{"code", "2"}, {"percentageCode", "0"}, {"rate", 0}}}}}}}})
                             .toJson(QJsonDocument::Compact);
  const ElectronicDocument note = awaitTask(api.create(ElectronicDocumentKind::credit, invoice->id, body, "k-1"));
  EXPECT_EQ(note.partyName, buyer.name);
  EXPECT_EQ(note.partyIdentification, buyer.identification);

  // Away to the note's detail and back: the invoice lists it.
  related->hide();
  related->show();
  ASSERT_TRUE(waitFor([&] { return !related->rowTexts().isEmpty(); }));
  EXPECT_EQ(related->rowTexts(),
            QStringList{QStringLiteral("Nota de crédito ") + note.number() + QStringLiteral(" · ") + buyer.name +
                        QStringLiteral(" · GENERADO")});
  saveShot(root.get(), QStringLiteral("invoice-detail-related-documents"));
}

// The detail open while the tax authority answers: its pill and its
// authorisation number follow the live history, not only the history list.
TEST_F(InvoiceScreensTest, AnOpenDetailFollowsTheAuthorisationItsHistoryShows) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  ASSERT_FALSE(invoice.id.isEmpty());
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->statusPill() && !detailPage()->statusPill()->text().isEmpty(); }));
  ASSERT_NE(detailPage()->statusPill()->text(), "AUTORIZADO");
  const auto shows = [&](const QString& text) {
    for (QLabel* label : detailPage()->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text() == text) return true;
    }
    return false;
  };
  ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("● En vivo")); }));
  ASSERT_TRUE(subscribedTo(QStringLiteral("/topic/invoices/tenant-1/sri")));
  ASSERT_TRUE(invoices->advanceLifecycle(invoice.id));
  EXPECT_FALSE(invoices->advanceLifecycle(invoice.id));
  ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("Factura autorizada")); })) << [&] {
    QStringList titles;
    for (QLabel* title : detailPage()->findChildren<QLabel*>(QStringLiteral("SriTimelineTitle"))) titles << title->text();
    return titles.join(u',').toStdString();
  }();
  ASSERT_TRUE(waitFor([&] { return detailPage()->statusPill()->text() == "AUTORIZADO"; }))
      << detailPage()->statusPill()->text().toStdString();
}

// A reply that arrived but cannot be read is the server's, not the
// connection's: only a request that got no reply asks to check it.
TEST_F(InvoiceScreensTest, ADetailThatCannotBeReadSaysSoAndOnlyALostReplyBlamesTheConnection) {
  const QString id = QStringLiteral("f0000001-0000-4000-8000-000000000001");
  openPointOfSale();
  sandbox->setFault(QStringLiteral("/billing/invoices/") + id, sandbox::Fault::malformedBody);
  router->push(QStringLiteral("/invoices/") + id);
  const auto shown = [&] {
    auto* label = detailPage() ? detailPage()->findChild<QLabel*>(QStringLiteral("InvoiceLoadError")) : nullptr;
    return label && label->isVisible() ? label->text() : QString();
  };
  ASSERT_TRUE(waitFor([&] { return !shown().isEmpty(); }));
  EXPECT_EQ(shown(), QStringLiteral("<b>No pudimos cargar la factura</b><br>Respuesta inválida al consultar la factura."));

  // The reply is lost on the way: that is the connection.
  sandbox->clearFaults();
  sandbox::SandboxResponse lost = sandbox::ok(QJsonObject());
  lost.dropConnection = true;
  invoices->replyOnce(QStringLiteral("GET /billing/invoices/") + id, lost);
  auto* retry = detailPage()->findChild<QPushButton*>(QStringLiteral("InvoiceLoadRetry"));
  ASSERT_TRUE(retry && retry->isVisible());
  retry->click();
  ASSERT_TRUE(waitFor([&] { return shown().contains(QStringLiteral("Verifica tu conexión")); })) << shown().toStdString();
}

// Printing the RIDE from the detail and then leaving it: the detail, its
// tax-authority history and their running reads are disposed while the id
// they share has had many holders (the print's loader among them). Under the
// address sanitizer a holder released twice shows as a use after free here.
TEST_F(InvoiceScreensTest, LeavingTheDetailAfterPrintingDisposesItsProvidersCleanly) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("RIDE PDF")); }));
  awaitTask(detailPage()->selectDocument(QStringLiteral("PDF")));
  const QString pdfPath = QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/PDF");
  const int reads = hits(pdfPath);

  // No system printer is named like the receipt printer: the print dialog opens.
  QAbstractButton* print = detailPage()->findChild<QAbstractButton*>(QStringLiteral("InvoiceViewerImprimir"));
  ASSERT_TRUE(print && print->isVisible());
  print->click();
  QDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    dialog = root->findChild<QDialog*>(QStringLiteral("PdfPrintDialog"));
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(hits(pdfPath), reads + 1);
  dialog->reject();
  ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(QStringLiteral("PdfPrintDialog")); }));

  // A reload of the detail is still in flight when the page goes; it ends
  // after its provider was disposed and publishes nothing.
  QCoro::Task<InvoiceDetail> reloading = container->read(invoiceDetailProvider(invoice.id))->reload();
  router->go(QStringLiteral("/credit-notes"));
  ASSERT_TRUE(waitFor([&] {
    return !detailPage() && !container->exists(invoiceDetailProvider(invoice.id)) &&
           !container->exists(sriResponseHistoryProvider(invoice.id));
  }));
  EXPECT_EQ(awaitTask(std::move(reloading)).id, invoice.id);
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/credit-notes"));
}

// Below 700 px a document opens over the whole window with its own bar; from
// 700 px it opens in the side panel. A failed download is a toast there.
TEST_F(InvoiceScreensTest, BelowSevenHundredPixelsADocumentOpensFullScreen) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("RIDE PDF")); }));
  const auto screen = [&]() -> InvoiceDocumentScreen* {
    for (auto* shown : root->findChildren<InvoiceDocumentScreen*>()) {
      if (shown->isVisible()) return shown;
    }
    return nullptr;
  };
  QWidget* panel = detailPage()->findChild<QWidget*>(QStringLiteral("InvoiceDocumentPanel"));
  ASSERT_TRUE(panel);

  struct Case {
    int width;
    bool fullScreen;
  };
  for (const Case& c : {Case{700, false}, Case{699, true}}) {
    SCOPED_TRACE(c.width);
    root->resize(c.width, 820);
    ASSERT_TRUE(waitFor([&] { return detailPage()->mobileBar()->isVisible() == c.fullScreen; }));
    QTest::mouseClick(detailPage()->tile(QStringLiteral("RIDE PDF")), Qt::LeftButton);
    if (!c.fullScreen) {
      ASSERT_TRUE(waitFor([&] { return detailPage()->pdfPreview()->pageCount() == 1; }));
      EXPECT_TRUE(panel->isVisible());
      EXPECT_EQ(screen(), nullptr);
      awaitTask(detailPage()->selectDocument(QString()));
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    InvoiceDocumentScreen* shown = screen();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(shown->bar()->title(), "RIDE de la factura");
    QStringList tips;
    for (QWidget* action : shown->bar()->actions()) tips << action->toolTip();
    EXPECT_EQ(tips, (QStringList{"Descargar PDF", "Compartir PDF", "Imprimir PDF"}));
    ASSERT_TRUE(waitFor([&] {
      auto* page = shown->findChild<QLabel*>(QStringLiteral("PdfPage"));
      // Laid out whole: the page's picture is not cut.
      return page && page->isVisible() && page->width() > 300 &&
             page->height() >= page->pixmap().deviceIndependentSize().height();
    }));
    EXPECT_EQ(shown->window()->geometry(), root->geometry());
    saveSettledShot(shown->window(), QStringLiteral("invoice-detail-narrow-pdf-light"));
    AppTheme::apply(root.get(), AppTheme::dark());
    saveSettledShot(shown->window(), QStringLiteral("invoice-detail-narrow-pdf-dark"));
    AppTheme::apply(root.get(), AppTheme::light());
    // "Compartir" shares the bytes on screen; "Cerrar" leaves the page as it was.
    qobject_cast<QAbstractButton*>(shown->bar()->actions()[1])->click();
    ASSERT_TRUE(waitFor([&] { return shares->shared.size() == 1; }));
    EXPECT_EQ(shares->shared[0].mimeType, "application/pdf");
    ASSERT_EQ(shown->bar()->backButton()->toolTip(), "Cerrar");
    shown->bar()->backButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen() == nullptr; }));
    EXPECT_EQ(detailPage()->selectedDocument(), "PDF");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(detailPage()->tile(QStringLiteral("RIDE PDF"))->isSelected());
  }

  // The XML: its own title, no printing, the text as sent.
  QTest::mouseClick(detailPage()->tile(QStringLiteral("XML")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
  EXPECT_EQ(screen()->bar()->title(), "Factura XML");
  EXPECT_EQ(screen()->bar()->actions().size(), 2);
  auto* xml = screen()->findChild<QPlainTextEdit*>(QStringLiteral("InvoiceDocumentScreenXml"));
  ASSERT_TRUE(xml);
  EXPECT_TRUE(xml->toPlainText().contains(invoice.accessKey));
  AppTheme::apply(root.get(), AppTheme::dark());
  saveSettledShot(screen()->window(), QStringLiteral("invoice-detail-narrow-xml-dark"));
  AppTheme::apply(root.get(), AppTheme::light());
  screen()->bar()->backButton()->click();
  ASSERT_TRUE(waitFor([&] { return screen() == nullptr; }));

  sandbox::SandboxResponse empty;
  empty.contentType = "application/pdf";
  invoices->replyOnce(QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/PDF"), empty);
  QTest::mouseClick(detailPage()->tile(QStringLiteral("RIDE PDF")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return toastText(root.get()) == "El servidor no envió el documento."; }));
  EXPECT_EQ(screen(), nullptr);
}


// Whether `widget` is on screen and wholly inside the window once its scroll
// area brought it into view: what a user can see and reach. A layout still
// settling after a resize gets the time it needs.
::testing::AssertionResult insideWindow(QWidget* window, QWidget* widget, const char* name) {
  if (!widget || !widget->isVisible()) return ::testing::AssertionFailure() << name << " is not shown";
  QScrollArea* area = nullptr;
  for (QWidget* up = widget->parentWidget(); up && !area; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
  const auto at = [&] {
    if (area) area->ensureWidgetVisible(widget, 0, 0);
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
  };
  if (waitFor([&] { return window->rect().contains(at()); })) return ::testing::AssertionSuccess();
  const QRect where = at();
  return ::testing::AssertionFailure() << name << " at " << where.x() << "," << where.y() << " " << where.width()
                                       << "x" << where.height() << " is outside the " << window->width() << "x"
                                       << window->height() << " window";
}

// The detail fits any window: no part is cut at the right edge, the tiles
// share the width, the fiscal details fold, and the number and the point
// read as a shop reads them.
TEST_F(InvoiceScreensTest, TheDetailFitsTheWindowAtEveryWidth) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("Ticket")); }));
  InvoiceDetailPage* page = detailPage();
  const QString number = InvoiceNumber::display(invoice.sequential, invoice.accessKey);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3}-\\d{3}-\\d{9}$")).match(number).hasMatch()) << number.toStdString();
  EXPECT_EQ(page->headerNumber()->text(), QStringLiteral("Factura ") + number);
  // The point's code and name, never its internal id.
  ASSERT_TRUE(waitFor([&] { return page->emissionPointValue()->text().contains(u'·'); }));
  EXPECT_TRUE(page->emissionPointValue()->text().startsWith(number.left(7))) << page->emissionPointValue()->text().toStdString();
  EXPECT_FALSE(page->emissionPointValue()->text().contains(invoice.ptoEmissionId));
  // The point of sale's "N/A" is what the invoice carries: shown as written.
  auto* observation = page->findChild<QLabel*>(QStringLiteral("InvoiceObservation"));
  ASSERT_TRUE(observation);
  EXPECT_EQ(observation->text(), "N/A");

  for (const int width : {1100, 800, 420}) {
    SCOPED_TRACE(width);
    root->resize(width, 820);
    // Laid out for this width: the tiles say what this width offers.
    const bool wide = width >= 700;
    ASSERT_TRUE(waitFor(
        [&] { return page->tile(QStringLiteral("RIDE PDF"))->subtitle() == (wide ? "Ver en panel" : "Descargar"); }));
    QWidget* content = page->findChild<QWidget*>(QStringLiteral("InvoiceDetailContent"));
    ASSERT_TRUE(content);
    EXPECT_LE(content->minimumSizeHint().width(), width) << "the content asks for more than the window";
    for (const char* title : {"RIDE PDF", "XML", "Enviar", "Ticket"}) {
      EXPECT_TRUE(insideWindow(root.get(), page->tile(QLatin1String(title)), title));
    }
    EXPECT_TRUE(insideWindow(root.get(), page->statusPill(), "status pill"));
    EXPECT_TRUE(insideWindow(root.get(), page->summaryCard(), "totals"));
    EXPECT_TRUE(insideWindow(root.get(), page->historyCard(), "Estado SRI"));
    EXPECT_TRUE(insideWindow(root.get(), page->fiscalDetailsToggle(), "Detalles fiscales"));
    if (width >= 700) {
      EXPECT_TRUE(insideWindow(root.get(), page->totalValue(), "total"));
    }
    // The narrow tiles offer a download, the wide ones the panel.
    EXPECT_EQ(page->tile(QStringLiteral("RIDE PDF"))->subtitle(), width >= 700 ? "Ver en panel" : "Descargar");
    saveShot(root.get(), QStringLiteral("invoice-detail-fit-%1").arg(width));
  }

  // "Detalles fiscales" folds and unfolds.
  ASSERT_TRUE(page->fiscalDetails()->isVisible());
  page->fiscalDetailsToggle()->click();
  ASSERT_TRUE(waitFor([&] { return !page->fiscalDetails()->isVisible(); }));
  page->fiscalDetailsToggle()->click();
  ASSERT_TRUE(waitFor([&] { return page->fiscalDetails()->isVisible(); }));
  AppTheme::apply(root.get(), AppTheme::dark());
  saveSettledShot(root.get(), QStringLiteral("invoice-detail-fit-420-dark"));
  AppTheme::apply(root.get(), AppTheme::light());
}

// A failed download shows why, with a warning and "Reintentar", which reads
// the same document again; a running action shows on its own button.
TEST_F(InvoiceScreensTest, TheViewerSaysWhyADocumentIsMissingAndRetriesIt) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("RIDE PDF")); }));
  InvoiceDetailPage* page = detailPage();
  const QString pdfPath = QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/PDF");
  sandbox::SandboxResponse failed;
  failed.status = 500;
  failed.body = R"({"success":false,"message":"Documento no generado"})";
  invoices->replyOnce(pdfPath, failed);
  awaitTask(page->selectDocument(QStringLiteral("PDF")));
  EXPECT_EQ(page->viewerBody(), "error");
  ASSERT_TRUE(page->viewerRetry()->isVisible());
  EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("InvoiceViewerWarning"))->isVisible());
  EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("InvoiceViewerErrorText"))->text().isEmpty());
  saveShot(root.get(), QStringLiteral("invoice-viewer-error"));
  const int reads = hits(pdfPath);
  page->viewerRetry()->click();
  ASSERT_TRUE(waitFor([&] { return page->viewerBody() == "pdf"; }));
  EXPECT_EQ(hits(pdfPath), reads + 1);

  // While the download for saving runs its button spins and takes no second press.
  auto saving = page->save(QStringLiteral("PDF"));
  ViewerActionButton* download = page->viewerButton(QStringLiteral("Descargar"));
  EXPECT_TRUE(download->isBusy());
  EXPECT_FALSE(download->isEnabled());
  EXPECT_FALSE(page->viewerButton(QStringLiteral("Compartir"))->isBusy());
  download->click();
  awaitTask(std::move(saving));
  EXPECT_EQ(hits(pdfPath), reads + 2);
  EXPECT_FALSE(download->isBusy());
  EXPECT_TRUE(download->isEnabled());
}

// On a desktop that cannot take a shared file, the file is saved where the
// user chooses and the page says so.
TEST_F(InvoiceScreensTest, ShareWithoutAShareServiceSavesTheFileAndSaysSo) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->push(QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->tile(QStringLiteral("RIDE PDF")); }));
  shares->outcome = {ShareOutcome::Kind::saved, QStringLiteral("/home/caja/factura-001-001-000000007.pdf")};
  awaitTask(detailPage()->share(QStringLiteral("PDF")));
  ASSERT_TRUE(waitFor([&] {
    return toastText(root.get()) ==
           "Este equipo no tiene un servicio para compartir: el archivo se guardó en factura-001-001-000000007.pdf.";
  }));
}

// Below 700 px the list has the narrow header: its own search and the
// floating "Nueva factura", not the desktop toolbar.
TEST_F(InvoiceScreensTest, TheNarrowListSearchesFromItsHeader) {
  openPointOfSale();
  const Invoice invoice = checkOutASale();
  router->go(QStringLiteral("/invoices"));
  ASSERT_TRUE(waitFor([&] { return listPage() && listPage()->list() && !listPage()->list()->state().items.isEmpty(); }));
  root->resize(420, 820);
  ASSERT_TRUE(waitFor([&] { return listPage()->mobileBar()->isVisible(); }));
  EXPECT_FALSE(listPage()->desktopToolbar()->isVisible());
  EXPECT_EQ(listPage()->mobileBar()->title(), "Facturas");
  ASSERT_TRUE(listPage()->newInvoiceButton()->isVisible());
  EXPECT_EQ(listPage()->newInvoiceButton()->text(), "Nueva factura");
  EXPECT_TRUE(insideWindow(root.get(), listPage()->newInvoiceButton(), "Nueva factura"));
  listPage()->mobileBar()->openSearch();
  ASSERT_TRUE(listPage()->mobileBar()->isSearchMode());
  QLineEdit* field = listPage()->mobileBar()->searchField();
  EXPECT_EQ(field->placeholderText(), "Buscar facturas");
  ASSERT_TRUE(waitFor([&] { return field->isVisible() && field->hasFocus(); }));
  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  QTest::keyClicks(field, QStringLiteral("zzz-nadie"));
  ASSERT_TRUE(waitFor([&] { return listPage()->list()->state().query == "zzz-nadie" && !listPage()->list()->state().loading; }));
  EXPECT_GT(hits(QStringLiteral("GET /billing/invoices/search")), searches);
  EXPECT_TRUE(listPage()->list()->state().items.isEmpty());
  // The empty list's text is whole, not cut to one line.
  EXPECT_GE(listPage()->messageText()->height(), listPage()->messageText()->heightForWidth(listPage()->messageText()->width()));
  // Its icon keeps the icon's size: a text role's font size had made it 14 pixels.
  auto* icon = listPage()->findChild<QLabel*>(QStringLiteral("InvoiceMessageIcon"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(QFontInfo(icon->font()).pixelSize(), 40);
  saveShot(root.get(), QStringLiteral("invoices-narrow-search"));
  root->resize(1366, 820);
  ASSERT_TRUE(waitFor([&] { return listPage()->desktopToolbar()->isVisible(); }));
  EXPECT_FALSE(listPage()->mobileBar()->isVisible());
}

TEST(InvoiceFileName, KeepsOnlyLettersDigitsAndDashes) {
  EXPECT_EQ(InvoiceDetailPage::safeFileName(QStringLiteral("../../etc/passwd"), QStringLiteral("pdf")),
            "factura-etcpasswd.pdf");
  EXPECT_EQ(InvoiceDetailPage::safeFileName(QStringLiteral("001-002 000000153"), QStringLiteral("xml")),
            "factura-001-002000000153.xml");
}

}  // namespace
}  // namespace tallora::testing
