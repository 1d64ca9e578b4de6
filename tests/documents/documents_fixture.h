/*
 * Issues one invoice in a sandboxed session and gives tests several ways to build documents
 * against it. SetUp must run first, because the builders read the stored invoice and the senders
 * need the API object. Document data can be built directly, sent as raw JSON with the outcome
 * captured, or produced through a form model with its source loaded. These routes share the same
 * invoice and manual clock, so their dates and ids agree.
 */
#pragma once

#include "catalogue/catalogue_fixture.h"
#include "core/async/settle.h"
#include "core/network/network_providers.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/domain/document_form_data.h"
#include "sandbox_api/document_routes.h"
#include "support/manual_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace tallora::testing {

// Pads the number with zeros into both ends of the id, so 5 gives
// "b0000005-0000-4000-8000-000000000005". The widths are minimums: a number of more than seven
// digits lengthens the first group and breaks the UUID shape.
inline QString catalogueProductId(int number) {
  return QStringLiteral("b%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0'));
}

// A key given twice keeps its last value, since insert overwrites.
inline QJsonObject row(std::initializer_list<std::pair<QString, QJsonValue>> values) {
  QJsonObject object;
  for (const auto& [key, value] : values) object.insert(key, value);
  return object;
}

// The documents over the sandbox, signed in to "tenant-1" as "user-1", with
// one invoice of that tenant: rice (IVA 0 %) twice at 1.25 and cola (IVA
// 15 %) three times at 1.00.
class DocumentsFixture : public CatalogueFixture {
 protected:
  void SetUp() override {
    // The base comes first because the steps below dereference the sandbox and the container.
    CatalogueFixture::SetUp();
    documents = sandbox::SandboxDocuments::of(*sandbox);
    // A failed assertion leaves SetUp here, so no invoice is issued and the API pointer stays
    // null.
    ASSERT_TRUE(documents);
    invoice = issueInvoice();
    api = std::make_shared<ElectronicDocumentsApi>(container->read(apiClientProvider)->client(),
                                                   QStringLiteral("tenant-1"), QStringLiteral("user-1"));
  }

  // The default details come to 2 × 1.25 + 3 × 1.00 = 5.50 before taxes. The result is only
  // returned: a test that issues another invoice must assign it to `invoice` itself before the
  // other helpers will use it.
  InvoiceDetail issueInvoice(QList<InvoiceDetailRequest> details = {{catalogueProductId(1), 2, 1.25},
                                                                     {catalogueProductId(5), 3, 1.0}}) {
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("pe-1");
    request.customerId = QStringLiteral("c-1");
    request.details = std::move(details);
    const Invoice created = awaitTask(container->read(createInvoiceUseCaseProvider)
                                          ->call(request, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // Creation yields an Invoice, so the detailed form is read back by its id.
    return awaitTask(container->read(invoiceRepositoryProvider)->getById(created.id));
  }

  // A line of the invoice's product with its taxes: its IVA at `rate` (the
  // product's own when none is given), its ICE and IRBPNR as the catalogue has them.
  QJsonObject line(int product, double quantity, double unitPrice, double discount = 0,
                   std::optional<double> rate = std::nullopt) const {
    // An unknown product becomes an empty object, whose missing fees read as 0: the line then has
    // an IVA entry at 0, or at the given rate, and no other tax.
    const QJsonObject record = catalogue->product(catalogueProductId(product)).value_or(QJsonObject());
    // The IVA entry is present even at a zero rate. An explicit 0 counts as given, so it replaces
    // the product's own rate; cola goes from 15 to 0.
    QJsonArray taxes{QJsonObject{{QStringLiteral("code"), QStringLiteral("2")},
                                 {QStringLiteral("percentageCode"), QStringLiteral("4")},
                                 {QStringLiteral("rate"), rate.value_or(record.value(QStringLiteral("taxIvaFee")).toDouble())}}};
    // ICE, like IRBPNR below, is added only above zero, so a product without the fee carries no
    // entry for it.
    if (const double ice = record.value(QStringLiteral("taxIceFee")).toDouble(); ice > 0) {
      taxes.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("3")}, {QStringLiteral("rate"), ice}});
    }
    if (const double irbpnr = record.value(QStringLiteral("taxIrbpnrFee")).toDouble(); irbpnr > 0) {
      taxes.append(QJsonObject{{QStringLiteral("code"), QStringLiteral("5")}, {QStringLiteral("rate"), irbpnr}});
    }
    return QJsonObject{{QStringLiteral("productId"), catalogueProductId(product)},
                       {QStringLiteral("code"), QStringLiteral("P-%1").arg(product)},
                       {QStringLiteral("description"), QStringLiteral("Producto %1").arg(product)},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("unitPrice"), unitPrice},
                       {QStringLiteral("discount"), discount},
                       {QStringLiteral("taxes"), taxes},
                       {QStringLiteral("restock"), false}};
  }

  DocumentFormData creditNote(QList<QJsonObject> lines) const {
    DocumentFormData data;
    data.kind = ElectronicDocumentKind::credit;
    data.invoiceId = invoice.id;
    data.emissionPointId = invoice.ptoEmissionId;
    // Midnight of the clock's day, not the current moment, so the time of day never enters the
    // form data.
    data.emissionDate = clock.now().date().startOfDay();
    data.invoiceDate = invoice.emissionDate;
    data.environment = invoice.environment;
    data.reason = QStringLiteral("Devolución");
    data.lines = std::move(lines);
    return data;
  }

  // A withholding of the invoice's supplier retaining `retentions`.
  DocumentFormData withholding(QList<DocumentRetentionRow> retentions) const {
    // Starts from a credit note without lines to reuse its invoice, dates and environment. The
    // reason stays set as well; only the kind, party and withholding are replaced.
    DocumentFormData data = creditNote({});
    data.kind = ElectronicDocumentKind::retention;
    data.party = DocumentPartyData{"04", "1790012345001", "Proveedor S.A.", "Av. Amazonas", QString()};
    // The amounts agree with each other: 15 % of 36.10 is 5.415, rounded to 5.42, and 36.10 + 5.42
    // = 41.52.
    data.withholding = DocumentWithholdingData{
        .supportCode = "01", .documentCode = "01", .documentNumber = "001001000000123",
        .authorizationNumber = "1234567890", .documentDate = data.emissionDate, .totalWithoutTaxes = 36.1,
        .total = 41.52,
        .taxes = {{.code = "2", .percentageCode = "4", .base = 36.1, .rate = 15, .value = 5.42}},
        .retentions = std::move(retentions)};
    return data;
  }

  // What the server answered a credit note sent as its own JSON, the way any client may.
  struct CreditAnswer {
    bool created = false;
    // Empty after a success, and also when the failure is not an ApiException, so check `created`
    // before reading it.
    std::optional<int> status;
    // The refusal's messages by the field each names.
    QMap<QString, QString> fields;
    double total = 0;
  };
  // A refusal comes back as data instead of being thrown, so a test can assert on its status and
  // fields. Each call sends a fresh UUID.
  CreditAnswer sendCredit(const QJsonArray& lines) {
    const QJsonObject body{{"ptoEmissionId", invoice.ptoEmissionId}, {"environment", "TEST"},
                           {"emissionDate", clock.now().date().toString(Qt::ISODate)},
                           {"reason", "Devolución"}, {"paymentMethod", "01"}, {"lines", lines}};
    std::optional<ElectronicDocument> created;
    const std::exception_ptr failure =
        awaitTask(settle(api->create(ElectronicDocumentKind::credit, invoice.id, QJsonDocument(body).toJson(),
                                     QUuid::createUuid().toString(QUuid::WithoutBraces)),
                         created));
    CreditAnswer answer;
    if (!failure && created) {
      answer.created = true;
      answer.total = created->totalValue.toDouble();
    } else if (const std::optional<ApiException> refusal = ApiException::from(failure)) {
      answer.status = refusal->statusCode();
      answer.fields = refusal->fieldErrors();
    }
    return answer;
  }

  // The path is built from the current `invoice`, so after that member is reassigned, requests for
  // the earlier invoice no longer match.
  QList<sandbox::SandboxRequest> creations() const {
    return requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices/") + invoice.id + "/credit-notes");
  }

  // A credit note's form on the invoice, with the invoice's lines loaded.
  std::unique_ptr<DocumentFormModel> creditForm() {
    // Each form gets its own coordinator with a new UUID, while all share the fixture's API
    // object. The clock is passed by address, so a form must not outlive the fixture.
    DocumentFormModel::Services services{
        .coordinator = std::make_shared<DocumentSubmitCoordinator>(
            api, QUuid::createUuid().toString(QUuid::WithoutBraces), clock),
        .taxes = container->read(taxRepositoryProvider),
        .products = container->read(getProductUseCaseProvider),
        .currentTenant = [] { return QStringLiteral("tenant-1"); },
        .companyEnvironment = QStringLiteral("1"),
        .clock = &clock};
    auto form = std::make_unique<DocumentFormModel>(ElectronicDocumentKind::credit, invoice, std::move(services));
    // Waits for loading to finish, so the caller receives a form that is ready to edit.
    awaitTask(form->loadSource());
    form->setField(QStringLiteral("reason"), QStringLiteral("Devolución"));
    return form;
  }

  // Starts at the real time when the fixture is constructed; the emission dates of the documents
  // built here derive from it.
  ManualClock clock{QDateTime::currentDateTime()};
  // Set from the sandbox in SetUp and not deleted here; null before that.
  sandbox::SandboxDocuments* documents = nullptr;
  InvoiceDetail invoice;
  std::shared_ptr<ElectronicDocumentsApi> api;
};

}  // namespace tallora::testing
