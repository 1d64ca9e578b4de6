#include "core/auth/session_providers.h"
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"
#include "features/billing/invoice/presentation/pages/invoices_page.h"
#include "features/billing/invoice/presentation/widgets/invoice_pdf_preview.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/printing/invoice_reprint.h"
#include "features/documents/presentation/invoice_related_documents_install.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_receipt_action.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/doc_attachment_tile.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/sandbox_sessions.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>

namespace tallora::testing {
namespace {

// A sale at the point of sale followed into the invoice screens through the
// app's router, with the sandbox's tax authority stepped by the test.
class InvoiceScreensTest : public PosAppFixture {
 protected:
  void SetUp() override {
    PosAppFixture::SetUp();
    installInvoiceRelatedDocuments(*container);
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

  InvoicesPage* listPage() const { return root->findChild<InvoicesPage*>(); }
  InvoiceDetailPage* detailPage() const { return root->findChild<InvoiceDetailPage*>(); }
  QString statusShown(int row) const {
    QWidget* cell = listPage()->table()->cellWidget(row, 4);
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
  EXPECT_EQ(listPage()->table()->item(0, 0)->text(), invoice.sequential);
  EXPECT_EQ(statusShown(0), "CREADO");
  ASSERT_TRUE(waitFor([&] { return listPage()->list()->state().live; }));
  ASSERT_TRUE(subscribedTo(QStringLiteral("/topic/invoices/tenant-1")));
  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  ASSERT_TRUE(invoices->advanceLifecycle(invoice.id));
  ASSERT_TRUE(waitFor([&] { return statusShown(0) == "RECIBIDO"; }));
  EXPECT_FALSE(invoices->advanceLifecycle(invoice.id));
  ASSERT_TRUE(waitFor([&] { return statusShown(0) == "AUTORIZADO"; }));
  EXPECT_EQ(hits(QStringLiteral("GET /billing/invoices/search")), searches);
  QCoreApplication::processEvents();
  saveShot(root.get(), QStringLiteral("invoices-list-light"));
  AppTheme::apply(root.get(), AppTheme::dark());
  QCoreApplication::processEvents();
  saveShot(root.get(), QStringLiteral("invoices-list-dark"));
  AppTheme::apply(root.get(), AppTheme::light());

  // The detail: its history lists each step; the RIDE shows in the panel.
  // Back at the point of sale, the success view's "Ver comprobante" opens it.
  router->go(QStringLiteral("/invoices/new"));
  ASSERT_TRUE(waitFor([&] { return page() && page()->isVisible() && view()->showsSuccess(); }));
  QTest::mouseClick(success()->viewAction(), Qt::LeftButton, {}, success()->viewAction()->rect().center());
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices/") + invoice.id);
  ASSERT_TRUE(waitFor([&] { return detailPage() && detailPage()->historyList(); }));
  // The documents' menu the app installs: one entry per kind of related document.
  ASSERT_TRUE(waitFor([&] { return detailPage()->findChild<InvoiceDocumentActions*>() != nullptr; }));
  EXPECT_EQ(detailPage()->findChild<InvoiceDocumentActions*>()->kindMenu()->actions().size(), 5);
  ASSERT_TRUE(waitFor([&] {
    return detailPage()->historyList()->findChildren<QLabel*>(QStringLiteral("SriTimelineTitle")).size() == 3;
  }));
  QStringList titles;
  for (QLabel* title : detailPage()->historyList()->findChildren<QLabel*>(QStringLiteral("SriTimelineTitle"))) {
    titles << title->text();
  }
  EXPECT_EQ(titles, (QStringList{"Factura autorizada", "Factura recibida", "CREADO"}));
  EXPECT_EQ(detailPage()->statusPill()->text(), "AUTORIZADO");
  if (auto* scroll = detailPage()->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(detailPage()->historyList());
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  saveShot(root.get(), QStringLiteral("invoice-detail-sri"));

  QTest::mouseClick(detailPage()->tile(QStringLiteral("RIDE PDF")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return detailPage()->pdfPreview()->pageCount() > 0; }));
  EXPECT_EQ(detailPage()->pdfPreview()->pageCount(), 1);
  ASSERT_TRUE(waitFor([&] {
    auto* shown = detailPage()->pdfPreview()->findChild<QLabel*>(QStringLiteral("InvoicePdfPage"));
    return shown && shown->isVisible() && shown->width() > 300;
  }));
  saveShot(root.get(), QStringLiteral("invoice-detail-pdf"));
  QTest::mouseClick(detailPage()->tile(QStringLiteral("XML")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return detailPage()->xmlPreview()->toPlainText().contains(invoice.accessKey); }));
  QCoreApplication::processEvents();
  saveShot(root.get(), QStringLiteral("invoice-detail-xml"));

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

TEST(InvoiceFileName, KeepsOnlyLettersDigitsAndDashes) {
  EXPECT_EQ(InvoiceDetailPage::safeFileName(QStringLiteral("../../etc/passwd"), QStringLiteral("pdf")),
            "factura-etcpasswd.pdf");
  EXPECT_EQ(InvoiceDetailPage::safeFileName(QStringLiteral("001-002 000000153"), QStringLiteral("xml")),
            "factura-001-002000000153.xml");
}

}  // namespace
}  // namespace tallora::testing
