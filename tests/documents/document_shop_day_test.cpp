// Calendar days are the shop's local days. In Ecuador (UTC−5) an invoice made
// at 20:00 is already the next day in UTC; a credit note or a withholding made
// that evening still belongs to the invoice's day, in the app and in the sandbox.
#include "documents/documents_fixture.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "sandbox_api/invoice_routes.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

class DocumentShopDayTest : public DocumentsFixture {
 protected:
  // Yesterday at 20:00 in the shop.
  static QDateTime evening() { return QDateTime(QDate::currentDate().addDays(-1), QTime(20, 0)); }

  DocumentFormModel::Services services() {
    return {.currentTenant = [] { return QStringLiteral("tenant-1"); }, .companyEnvironment = QStringLiteral("1"),
            .clock = &clock};
  }

  static QDateTime dayOf(const QString& field) { return QDate::fromString(field, Qt::ISODate).startOfDay(); }

  ScopedTimeZone zone{"America/Guayaquil"};
};

TEST_F(DocumentShopDayTest, AnEveningInvoiceTakesItsDocumentsOnTheSameDay) {
  // The sandbox stamps a new invoice in the shop's time, with its offset.
  sandbox::SandboxInvoices* invoices = sandbox::SandboxInvoices::of(*sandbox);
  const QString stamp = invoices->invoice(invoice.id)->value("emissionDate").toString();
  EXPECT_TRUE(stamp.endsWith("-05:00")) << stamp.toStdString();

  // A stamp written in UTC, as another server may write it: the next day there.
  const QDate day = evening().date();
  invoices->setEmissionDate(invoice.id, evening().toUTC().toString(Qt::ISODateWithMs));
  const InvoiceDetail source = awaitTask(container->read(invoiceRepositoryProvider)->getById(invoice.id));
  ASSERT_EQ(source.emissionDate.toUTC().date(), day.addDays(1));
  clock.jump(std::chrono::milliseconds(clock.now().msecsTo(evening().addSecs(30 * 60))));

  // The forms open on the shop's day: the withholding's support is the invoice's day.
  DocumentFormModel credit(ElectronicDocumentKind::credit, source, services());
  DocumentFormModel withholding(ElectronicDocumentKind::retention, source, services());
  EXPECT_EQ(credit.field("emissionDate"), day.toString(Qt::ISODate));
  EXPECT_EQ(withholding.field("emissionDate"), day.toString(Qt::ISODate));
  EXPECT_EQ(withholding.field("documentDate"), day.toString(Qt::ISODate));

  // Both pass the app's checks and the sandbox's, as documents of that evening.
  const auto submitter = std::make_shared<DocumentSubmitCoordinator>(api, QStringLiteral("key-1"), clock);
  DocumentFormData note = creditNote({line(5, 1, 1.0)});
  note.emissionDate = dayOf(credit.field("emissionDate"));
  note.invoiceDate = source.emissionDate;
  const DocumentFormSubmitResult noted = awaitTask(submitter->submit(note));
  EXPECT_TRUE(noted.success) << noted.message.toStdString();

  DocumentFormData retention = note;
  retention.kind = ElectronicDocumentKind::retention;
  retention.lines.clear();
  retention.emissionDate = dayOf(withholding.field("emissionDate"));
  retention.party = DocumentPartyData{"04", "1790012345001", "Proveedor S.A.", "Av. Amazonas", QString()};
  retention.withholding = DocumentWithholdingData{
      .supportCode = "01", .documentCode = "01", .documentNumber = "001001000000123",
      .authorizationNumber = "1234567890", .documentDate = dayOf(withholding.field("documentDate")),
      .totalWithoutTaxes = 5.5, .total = 5.95,
      .taxes = {{.code = "2", .percentageCode = "4", .base = 3, .rate = 15, .value = 0.45}},
      .retentions = {{.code = "1", .retentionCode = "312", .base = 5.5, .rate = 1.75}}};
  const auto withholder = std::make_shared<DocumentSubmitCoordinator>(api, QStringLiteral("key-2"), clock);
  const DocumentFormSubmitResult withheld = awaitTask(withholder->submit(retention));
  EXPECT_TRUE(withheld.success) << withheld.message.toStdString();
  EXPECT_EQ(documents->documents().size(), 2);
}

}  // namespace
}  // namespace tallora::testing
