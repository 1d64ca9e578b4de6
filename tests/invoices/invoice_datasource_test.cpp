/*
 * Exercises the invoice use cases, repository and readers against a sandbox server, from the
 * request body to totals, refusals, PDF, XML, printed ticket and shared file. Most tests start
 * from sale(), change a line or a field, and await a quote or a creation through the container;
 * failures are compared as one line of text. Amounts are mostly compared in whole cents, so that
 * binary fractions don't blur the rounding being checked. The sandbox keeps the invoices made,
 * which lets a test also check that a refused request made none. The envelope table at the end
 * needs no server.
 */
#include "catalogue/catalogue_fixture.h"
#include "core/json/json_reader.h"
#include "core/network/network_providers.h"
#include "features/billing/invoice/application/invoice_share_service.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/billing/invoice/data/models/invoice_request_model.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "sandbox_api/invoice_routes.h"
#include "support/esc_pos_preview.h"
#include "support/json_edits.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using sandbox::SandboxInvoices;

// The number fills both ends of the id, padded with zeros: 1 gives
// b0000001-0000-4000-8000-000000000001.
QString productId(int number) {
  return QStringLiteral("b%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0'));
}

class InvoiceDatasourceTest : public CatalogueFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the sandbox and the container used below are its work.
    CatalogueFixture::SetUp();
    invoices = SandboxInvoices::of(*sandbox);
    // A fatal failure in SetUp() keeps the test body from running, so no test meets a null pointer
    // here.
    ASSERT_TRUE(invoices);
    repository = container->read(invoiceRepositoryProvider);
  }

  // Rice (IVA 0%) twice at 1.25 and cola (IVA 15%, IRBPNR 0.02 a bottle) three times at 1.00, both
  // below their catalogue prices (2.28 and 6.18): 17.60 of discount.
  static InvoiceRequest sale() {
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("pe-1");
    request.customerId = QStringLiteral("c-1");
    // The discount by line: 2 × (2.28 - 1.25) = 2.06 for the rice and 3 × (6.18 - 1.00) = 15.54
    // for the cola, 17.60 together.
    request.details = {{productId(1), 2, 1.25}, {productId(5), 3, 1.0}};
    return request;
  }

  SandboxInvoices* invoices = nullptr;
  std::shared_ptr<InvoiceRepository> repository;
};

TEST_F(InvoiceDatasourceTest, AQuoteSendsTheBodyAndReadsTheSandboxTotals) {
  const InvoiceQuote quote = awaitTask(container->read(quoteInvoiceUseCaseProvider)->call(sale()));
  // The total is 2.50 + 3.00 + 0.06 + 0.45 = 6.01. The IVA is 15 % of the cola's 3.00 alone, so
  // the IRBPNR is not part of its base.
  EXPECT_EQ(quote.toString(),
            "InvoiceQuote(ptoEmissionId: pe-1, customerId: c-1, saleChannel: InvoiceSaleChannel.pos, "
            "paymentMethod: InvoicePaymentMethod.cash, term: 0, totalWithoutTaxes: 5.5, subtotal: 3, subtotal0: 2.5, "
            "subNoIva: 0, subExemptIva: 0, valueIce: 0, valueIrbpnr: 0.06, valueIva: 0.45, totalDiscount: 17.6, tip: 0, "
            "totalValue: 6.01)");
  const auto sent = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices/quote"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].body, InvoiceRequestModel::fromDomain(sale()).toJson().toJson());
  // A quote works out totals and leaves no invoice behind.
  EXPECT_TRUE(invoices->invoices().isEmpty());
}

// Fifty lines whose exact totals end in half a cent (3.225, 1.075, 1.485,
// 12.495): the ticket's printed lines add up to the subtotal the server invoiced.
TEST_F(InvoiceDatasourceTest, AFiftyLineTicketAddsUpToTheInvoicedSubtotal) {
  const QList<std::pair<double, double>> halves{{1.5, 2.15}, {0.5, 2.15}, {1.5, 0.99}, {0.5, 24.99}};
  InvoiceRequest request = sale();
  request.details.clear();
  QList<PosItem> lines;
  for (int i = 0; i < 50; ++i) {
    // Takes the four pairs in turn. Fifty lines are twelve full rounds and the first two pairs
    // once more, which is where the extra 3.23 and 1.08 of the expected sum come from.
    const auto [quantity, price] = halves[i % halves.size()];
    request.details.append({productId(1), quantity, price});
    // The ticket is printed from these lines and the invoice is made from the request's, so both
    // lists must get the same quantity and price.
    lines.append({productId(1), QStringLiteral("Arroz"), {}, {}, quantity, price});
  }
  const Invoice invoice = awaitTask(
      container->read(createInvoiceUseCaseProvider)->call(request, QUuid::createUuid().toString(QUuid::WithoutBraces)));
  // 12 × (3.23 + 1.08 + 1.49 + 12.50) + 3.23 + 1.08
  EXPECT_DOUBLE_EQ(invoice.subtotal0, 223.91);
  // One invoice is printed at both widths, since a row is laid out in 32 columns on 58 mm paper
  // and in 48 on 80 mm.
  for (const int paper : {58, 80}) {
    const QByteArray ticket = PosEscTicket::build(false, invoice, lines, paper, {});
    const QStringList rows = escPosItemRows(ticket);
    ASSERT_EQ(rows.size(), 50);
    qint64 cents = 0;
    // The amount is what follows the last space of a row. Each is turned into whole cents before
    // adding, so fifty binary fractions cannot drift.
    for (const QString& row : rows) cents += qRound64(row.section(u' ', -1).toDouble() * 100);
    EXPECT_EQ(cents, 22391) << paper;
    EXPECT_TRUE(escPosTexts(ticket).contains(PosEscTicket::columns(QStringLiteral("SUBTOTAL 0%"), QStringLiteral("223.91"),
                                                                    paper == 58 ? 32 : 48)
                                                 .first()));
  }
}

// A discount is what the lines cost at the catalogue's price less what they
// cost as sold, each to the cent: half a kilo of rice (2.28) and one and a
// half colas (6.18) at every price from nothing up to their own, so that the
// subtotal before the discount less the discount is the subtotal invoiced.
TEST_F(InvoiceDatasourceTest, ADiscountIsTheLinesAtTheCataloguePriceLessTheLinesSold) {
  // Half up, in cents, of `halves` half-cents.
  const auto halfUp = [](qint64 halves) { return (halves + 1) / 2; };
  // Catalogue prices in cents. Half a kilo at p cents costs p half-cents, and one and a half colas
  // cost 3 × p half-cents, which is the unit halfUp() takes.
  const qint64 rice = 228, cola = 618;
  // Gathers the prices that fail instead of stopping at the first, so one run shows the whole
  // pattern.
  QStringList wrong;
  for (qint64 price = 0; price <= rice; ++price) {
    InvoiceRequest request = sale();
    // The two prices move in opposite directions: as the rice goes from 0.00 up to 2.28, the cola
    // goes from 6.18 down to 3.90.
    request.details = {{productId(1), 0.5, price / 100.0}, {productId(5), 1.5, (cola - price) / 100.0}};
    const InvoiceQuote quote = awaitTask(container->read(quoteInvoiceUseCaseProvider)->call(request));
    // Each of the four amounts is rounded before subtracting. At price 1 that is 114 - 1 for the
    // rice and 927 - 926 for the cola, 114 cents. Rounding the two differences instead, 113.5 and
    // 1.5, would give 114 + 2 = 116.
    const qint64 expected = halfUp(rice) - halfUp(price) + halfUp(3 * cola) - halfUp(3 * (cola - price));
    if (qRound64(quote.totalDiscount * 100) != expected) {
      wrong << QStringLiteral("%1: %2, not %3").arg(price).arg(quote.totalDiscount).arg(expected / 100.0);
    }
  }
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// A line sold above the catalogue's price is no discount, and takes nothing
// from the discount of the lines sold below it: rice at 3.00 over its 2.28,
// cola at 1.00 under its 6.18 (3 × 5.18).
TEST_F(InvoiceDatasourceTest, ALineSoldAboveItsCataloguePriceHasNoDiscount) {
  // Quotes the sale with these lines in place of its own and gives the discount in whole cents.
  const auto discount = [this](const QList<InvoiceDetailRequest>& details) {
    InvoiceRequest request = sale();
    request.details = details;
    return qRound64(awaitTask(container->read(quoteInvoiceUseCaseProvider)->call(request)).totalDiscount * 100);
  };
  // The rice is 0.72 above its catalogue price, so a plain difference would be -1.44 for the two;
  // the line counts as zero instead.
  EXPECT_EQ(discount({{productId(1), 2, 3.00}}), 0);
  EXPECT_EQ(discount({{productId(1), 2, 3.00}, {productId(5), 3, 1.00}}), 1554);
  // The lines swap places and the excess is far larger, yet the cola's 15.54 stays the same:
  // neither order nor size lets one line eat into another.
  EXPECT_EQ(discount({{productId(5), 3, 1.00}, {productId(1), 0.5, 100.00}}), 1554);
}

// What the sandbox would invoice otherwise than it was sent is refused with a
// 422 naming the field, as the app's fields refuse it: a negative tip (a
// $16.90 sale with a tip of -5 was invoiced at $11.90), a tip in fractions of
// a cent, quantities and prices past the six decimals the authority's format
// writes. Within them each is invoiced as sent, and the RIDE prints a
// quantity with its decimals.
TEST_F(InvoiceDatasourceTest, WhatCannotBeInvoicedAsSentIsRefusedNamingItsField) {
  const auto refused = [](const QString& field, const QString& message) {
    // The two-argument arg() fills all the places in one pass, so the message can stand twice,
    // once as the error's text and once next to the field it belongs to.
    return QStringLiteral("HttpTransportError VALIDATION_ERROR | %1 | 422 | %2=%1").arg(message, field);
  };
  const QString negativeTip = refused(QStringLiteral("tip"), QStringLiteral("La propina no puede ser negativa."));
  const struct {
    const char* name;
    std::function<void(InvoiceRequest&)> edit;
    QString expected;
  } cases[] = {
      {"a tip of -5", [](InvoiceRequest& r) { r.tip = -5; }, negativeTip},
      {"a tip of -16.90", [](InvoiceRequest& r) { r.tip = -16.90; }, negativeTip},
      {"a tip of 0.005", [](InvoiceRequest& r) { r.tip = 0.005; }, refused(QStringLiteral("tip"), QStringLiteral("La propina admite hasta 2 decimales."))},
      {"a quantity of 0.1234567", [](InvoiceRequest& r) { r.details[1].quantity = 0.1234567; },
       refused(QStringLiteral("details[1].quantity"), QStringLiteral("La cantidad admite hasta 6 decimales."))},
      {"a price of 1.1234567", [](InvoiceRequest& r) { r.details[0].unitPrice = 1.1234567; },
       refused(QStringLiteral("details[0].unitPrice"), QStringLiteral("El precio admite hasta 6 decimales."))},
      {"a price of 0.0000001", [](InvoiceRequest& r) { r.details[0].unitPrice = 1e-7; },
       refused(QStringLiteral("details[0].unitPrice"), QStringLiteral("El precio admite hasta 6 decimales."))},
      {"a tip of 0.01", [](InvoiceRequest& r) { r.tip = 0.01; }, "ok"},
      {"a quantity of 12.345678 at 0.000001",
       [](InvoiceRequest& r) {
         // The line is worth far less than a cent and is still accepted: the limit is on the
         // decimals sent, not on the amount they make.
         r.details[0].quantity = 12.345678;
         r.details[0].unitPrice = 0.000001;
       },
       "ok"},
  };
  for (const auto& c : cases) {
    // A fresh sale for each case, so that one edit does not carry over into the next.
    InvoiceRequest request = sale();
    c.edit(request);
    EXPECT_EQ(failureOf(repository->quote(request)), c.expected) << c.name;
  }
  InvoiceRequest negative = sale();
  negative.tip = -5;
  // The quotes above could not have made an invoice anyway, so the creation is tried as well
  // before checking that there is none.
  EXPECT_EQ(failureOf(repository->create(negative, QStringLiteral("k-tip"))), negativeTip);
  EXPECT_TRUE(invoices->invoices().isEmpty());

  InvoiceRequest decimals = sale();
  decimals.details = {{productId(1), 12.345678, 1.25}, {productId(5), 0.75, 1.0}};
  const Invoice created = awaitTask(repository->create(decimals, QStringLiteral("k-decimals")));
  QByteArray pdf = awaitTask(repository->getDocument(created.id, QStringLiteral("PDF")));
  // The buffer reads pdf in place, without a copy. Both are declared before the document, so they
  // are still there while it reads from them and are destroyed after it.
  QBuffer buffer(&pdf);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
  // Takes the text of the first page, where the quantities are then looked for with their
  // decimals.
  const QString ride = document.getAllText(0).text();
  EXPECT_TRUE(ride.contains(QStringLiteral("12.345678 x "))) << ride.toStdString();
  EXPECT_TRUE(ride.contains(QStringLiteral("0.75 x "))) << ride.toStdString();
}

// A tip that is no JSON number was invoiced as no tip at all: the quote and
// the creation refuse it, naming the field, and nothing is made.
TEST_F(InvoiceDatasourceTest, ATipThatIsNoNumberIsRefusedNamingIt) {
  const QString refused = QStringLiteral("HttpTransportError VALIDATION_ERROR | La propina debe ser un número. | 422 | "
                                         "tip=La propina debe ser un número.");
  const auto client = container->read(apiClientProvider)->client();
  // The body is edited as JSON and posted through the client directly, because the request's own
  // tip is a number and could not hold a text, a list or an object.
  const QJsonObject body = QJsonDocument::fromJson(InvoiceRequestModel::fromDomain(sale()).toJson().toJson()).object();
  // "5.00" is in the list because a text that looks like a number is refused too, not converted.
  for (const QJsonValue& tip : {QJsonValue(QStringLiteral("5.00")), QJsonValue(QStringLiteral("abc")), QJsonValue(true),
                                QJsonValue(QJsonArray{1}), QJsonValue(QJsonObject{{"v", 1}})}) {
    const QJsonObject sent = withKey(body, QStringLiteral("tip"), tip);
    for (const char* path : {"/billing/invoices/quote", "/billing/invoices"}) {
      EXPECT_EQ(failureOf(client->post(QString::fromLatin1(path), sent)), refused)
          << path << " " << json::textForm(tip).toStdString();
    }
  }
  EXPECT_TRUE(invoices->invoices().isEmpty());
  // No tip, or none at all, is still a sale without one.
  for (const QJsonValue& tip : {QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined)}) {
    // Null sends a tip that is there but empty, and Undefined is Qt's value for a key that isn't
    // there; both pass as no tip.
    EXPECT_EQ(failureOf(client->post(QStringLiteral("/billing/invoices/quote"), withKey(body, QStringLiteral("tip"), tip))),
              "ok");
  }
}

TEST_F(InvoiceDatasourceTest, ARepeatedIdempotencyKeyGetsTheFirstInvoiceBack) {
  const auto create = container->read(createInvoiceUseCaseProvider);
  const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const Invoice first = awaitTask(create->call(sale(), key));
  const Invoice again = awaitTask(create->call(sale(), key));
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.sequential, first.sequential);
  // Equal ids alone could be two copies of one answer; the count shows that the second call made
  // nothing new.
  EXPECT_EQ(invoices->invoices().size(), 1);
  EXPECT_EQ(first.status, "CREADO");
  EXPECT_DOUBLE_EQ(first.totalValue, 6.01);
  // Runs before the third creation below, whose key of its own would not match.
  for (const auto& request : requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"))) {
    EXPECT_EQ(request.header(QStringLiteral("Idempotency-Key")), key);
  }
  // The same body under a new key makes a new invoice, so it is the key and not the content that
  // marks a repeat.
  const Invoice other = awaitTask(create->call(sale(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
  EXPECT_NE(other.id, first.id);
}

TEST_F(InvoiceDatasourceTest, ARepeatedIdempotencyKeyWithAnotherBodyIsRefused) {
  const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const Invoice first = awaitTask(repository->create(sale(), key));
  InvoiceRequest edited = sale();
  // One more unit of rice, 3 instead of 2, is enough for the body to count as another request.
  edited.details[0].quantity += 1;
  EXPECT_EQ(failureOf(repository->create(edited, key)),
            "HttpTransportError IDEMPOTENCY_CONFLICT | La clave de idempotencia ya se usó con otra solicitud. | 409");
  EXPECT_EQ(invoices->invoices().size(), 1);
  // The first body still gets its invoice.
  EXPECT_EQ(awaitTask(repository->create(sale(), key)).id, first.id);
}

TEST_F(InvoiceDatasourceTest, RefusalsReachTheCallerInEitherStyle) {
  InvoiceRequest unknown = sale();
  unknown.details[0].productId = QStringLiteral("nope");
  EXPECT_EQ(failureOf(repository->create(unknown, QStringLiteral("k1"))),
            "HttpTransportError PRODUCT_NOT_FOUND | Producto no encontrado | 404");
  // In this style the refusal arrives inside the reply's envelope, so the caller gets a StateError
  // with the message alone, without the code and the 404 of the first style.
  invoices->setRefusalStyle(SandboxInvoices::RefusalStyle::envelope);
  EXPECT_EQ(failureOf(repository->quote(unknown)), "StateError Producto no encontrado");
  EXPECT_TRUE(invoices->invoices().isEmpty());
}

TEST_F(InvoiceDatasourceTest, ReadsTheListDetailDocumentsAndHistoryOfACreatedInvoice) {
  const Invoice created = awaitTask(repository->create(sale(), QStringLiteral("k2")));
  // A search text of nothing but spaces counts as no search: the query checked below has page,
  // size and sort, and no term.
  const InvoicePageResult page = awaitTask(repository->search(QStringLiteral("   "), 0));
  ASSERT_EQ(page.items.size(), 1);
  EXPECT_EQ(page.items[0].id, created.id);
  EXPECT_EQ(page.totalElements, 1);
  const auto searches = requestsTo(QStringLiteral("GET"), QStringLiteral("/billing/invoices/search"));
  ASSERT_EQ(searches.size(), 1);
  EXPECT_EQ(searches[0].query.toString(QUrl::FullyDecoded), QStringLiteral("page=0&size=20&sort=emissionDate,desc"));

  const InvoiceDetail detail = awaitTask(repository->getById(created.id));
  EXPECT_EQ(detail.sequential, created.sequential);
  ASSERT_EQ(detail.items.size(), 2);
  // The detail keeps the order of the request's lines, so the cola is still the second.
  EXPECT_EQ(detail.items[1].name, "Cola 1,5 L");

  EXPECT_EQ(awaitTask(repository->getDocument(created.id, QStringLiteral("PDF"))),
            invoices->pdfOf(*invoices->invoice(created.id)));
  EXPECT_EQ(awaitTask(repository->getSriResponses(created.id)).size(), 1);

  awaitTask(repository->resendEmail(created.id));
  // Several ids go in one call, and they reach the server in the order given.
  awaitTask(repository->retryAuthorization({created.id, QStringLiteral("other")}));
  EXPECT_EQ(invoices->emailsResent(), QStringList{created.id});
  EXPECT_EQ(invoices->retriedIds(), QStringList({created.id, QStringLiteral("other")}));
}

// A server that ignores the page size: whether its envelope comes wrapped in
// "body" or not, the page's first 20 rows are read, with its own figures.
TEST_F(InvoiceDatasourceTest, AReplyLongerThanThePageGivesThePageAskedFor) {
  const sandbox::SandboxResponse plain = invoices->oversizeSearchPage(300);
  sandbox::SandboxResponse wrapped = plain;
  // The same page with one more level around it, to show that the reader accepts either shape.
  wrapped.body = "{\"body\": " + plain.body + "}";
  for (const auto& reply : {plain, wrapped}) {
    // The prepared reply serves a single request, so it is set again for each shape.
    invoices->replyOnce(QStringLiteral("GET /billing/invoices/search"), reply);
    const InvoicePageResult page = awaitTask(repository->search(QString(), 0));
    ASSERT_EQ(page.items.size(), 20);
    EXPECT_EQ(page.items.first().id, "bulk-0");
    EXPECT_EQ(page.items.last().id, "bulk-19");
    EXPECT_EQ(page.totalElements, 300);
    // The one page is the server's own figure, passed on as it came; it is not worked out from 300
    // rows at 20 a page, which would be 15.
    EXPECT_EQ(page.totalPages, 1);
  }
}

// Each line carries its own taxes: rum (24.70, ICE 75 % = 18.525, IVA 15 % on
// 43.23 = 6.4845) is 49.71; cola adds its IRBPNR; rice at a price of six
// decimals (7 × 0.892857 = 6.25). The detail's rows, the RIDE and the XML
// all add up to the invoice's 59.47.
TEST_F(InvoiceDatasourceTest, EveryLineCarriesItsTaxesAndTheDocumentsAddUp) {
  // A catalogue price of 16.90 at 15 % is 2.535 of IVA: 2.54, never the binary 2.53.
  InvoiceRequest single = sale();
  single.details = {{productId(16), 1, 16.90}};
  EXPECT_DOUBLE_EQ(awaitTask(repository->quote(single)).valueIva, 2.54);

  InvoiceRequest request = sale();
  request.details = {{productId(24), 1, 24.70}, {productId(5), 3, 1.0}, {productId(1), 7, 0.892857}};
  const Invoice created = awaitTask(repository->create(request, QStringLiteral("k-taxes")));
  // 18.525 goes up to 18.53 on its own line, and that rounded figure is the base the line's IVA
  // builds on: 24.70 + 18.53 = 43.23.
  EXPECT_DOUBLE_EQ(created.valueIce, 18.53);
  EXPECT_DOUBLE_EQ(created.totalValue, 59.47);

  const InvoiceDetail detail = awaitTask(repository->getById(created.id));
  ASSERT_EQ(detail.items.size(), 3);
  const struct {
    // Expected figures in the order of the request's lines: rum, cola, rice. Each total is the sum
    // of the four values before it, as in 24.70 + 18.53 + 0 + 6.48 = 49.71.
    double subtotal, ice, irbpnr, iva, total;
  } rows[] = {{24.70, 18.53, 0, 6.48, 49.71}, {3.00, 0, 0.06, 0.45, 3.51}, {6.25, 0, 0, 0, 6.25}};
  qint64 cents = 0;
  for (qsizetype i = 0; i < detail.items.size(); ++i) {
    const InvoiceDetailItem& item = detail.items[i];
    EXPECT_DOUBLE_EQ(item.subtotal, rows[i].subtotal) << i;
    EXPECT_DOUBLE_EQ(item.ice, rows[i].ice) << i;
    EXPECT_DOUBLE_EQ(item.irbpnr, rows[i].irbpnr) << i;
    EXPECT_DOUBLE_EQ(item.iva, rows[i].iva) << i;
    EXPECT_DOUBLE_EQ(item.total(), rows[i].total) << i;
    cents += qRound64(item.total() * 100);
  }
  // 4971 + 351 + 625 cents: the lines' rounded totals meet the invoice's 59.47 with nothing left
  // over.
  EXPECT_EQ(cents, 5947);

  // The XML: prices to six decimals; the lines' values and taxes make its totals.
  const QString xml = QString::fromUtf8(awaitTask(repository->getDocument(created.id, QStringLiteral("XML"))));
  // The quantity and the price have to stand next to each other, so the line break and the six
  // spaces of indentation are part of what is compared. A whole quantity is written with two
  // decimals and this price with the six it needs.
  EXPECT_TRUE(xml.contains(QStringLiteral("<cantidad>7.00</cantidad>\n      <precioUnitario>0.892857</precioUnitario>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<precioUnitario>24.70</precioUnitario>"))) << xml.toStdString();
  // Adds up, in whole cents, what the pattern's first group captures over the whole XML. A pattern
  // that finds nothing gives 0, which the fixed 3395 and 5947 below would not accept.
  const auto sumOf = [&xml](const QString& pattern) {
    qint64 sum = 0;
    for (const auto& match : QRegularExpression(pattern).globalMatch(xml)) sum += qRound64(match.captured(1).toDouble() * 100);
    return sum;
  };
  const qint64 withoutTaxes = sumOf(QStringLiteral("<totalSinImpuestos>([0-9.]+)<"));
  // 24.70 + 3.00 + 6.25 = 33.95, the three lines before taxes.
  EXPECT_EQ(withoutTaxes, 3395);
  EXPECT_EQ(sumOf(QStringLiteral("<precioTotalSinImpuesto>([0-9.]+)<")), withoutTaxes);
  // The opening bracket matters: "<impuesto>" is not found inside "<totalImpuesto>", so the lines'
  // taxes and the totals' taxes are added up apart.
  const QString lineTax = QStringLiteral("<impuesto>\\s*<codigo>%1</codigo>\\s*<valor>([0-9.]+)<");
  const QString totalTax = QStringLiteral("<totalImpuesto>\\s*<codigo>%1</codigo>\\s*<valor>([0-9.]+)<");
  // Each tax code is compared by itself, so that too much under one cannot make up for too little
  // under another.
  for (const char* code : {"2", "3", "5"}) {
    EXPECT_EQ(sumOf(lineTax.arg(QLatin1String(code))), sumOf(totalTax.arg(QLatin1String(code)))) << code;
  }
  // "[235]" goes into the pattern as a character class and so takes the three codes at once: 33.95
  // + 25.52 of taxes + no tip = 59.47.
  EXPECT_EQ(withoutTaxes + sumOf(totalTax.arg(QStringLiteral("[235]"))) + sumOf(QStringLiteral("<propina>([0-9.]+)<")),
            sumOf(QStringLiteral("<importeTotal>([0-9.]+)<")));
  EXPECT_EQ(sumOf(QStringLiteral("<importeTotal>([0-9.]+)<")), 5947);

  // The RIDE lists every tax of the total, after the subtotal the discount
  // (cola and rice below their catalogue prices) is taken from: 33.95 + 25.25.
  QByteArray pdf = awaitTask(repository->getDocument(created.id, QStringLiteral("PDF")));
  QBuffer buffer(&pdf);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
  const QString ride = document.getAllText(0).text();
  // The discount is 15.54 on the cola and 15.96 - 6.25 = 9.71 on the rice. From 59.20 - 25.25 =
  // 33.95 the taxes 18.53 + 0.06 + 6.93 lead to 59.47.
  for (const char* row : {"Subtotal $ 59.20", "Descuento -$ 25.25", "ICE $ 18.53", "IRBPNR $ 0.06", "IVA $ 6.93", "Total $ 59.47"}) {
    EXPECT_TRUE(ride.contains(QString::fromUtf8(row))) << row << "\n" << ride.toStdString();
  }
}

TEST_F(InvoiceDatasourceTest, AnEmptyDocumentIsZeroBytes) {
  const QString id = QStringLiteral("i-1");
  sandbox::SandboxResponse empty;
  empty.contentType = "application/pdf";
  // No invoice with this id was created; the reply prepared for its path answers, with a content
  // type and no body.
  invoices->replyOnce(QStringLiteral("GET /billing/invoices/i-1/documents/PDF"), empty);
  EXPECT_TRUE(awaitTask(repository->getDocument(id, QStringLiteral("PDF"))).isEmpty());
}


// The screen a share starts from, as a test sees it.
// A drawn PDF without the second it was drawn in, so two drawings compare.
QByteArray undated(const QByteArray& pdf) {
  static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[0-9]+Z\\)"));
  // Latin-1 turns each byte into one character and back, so the PDF's binary parts survive the
  // trip through a string; UTF-8 would damage them.
  return QString::fromLatin1(pdf).remove(stamp).toLatin1();
}

// Stands in for the screen and the system's share sheet: it keeps the messages and the requests,
// and can be told to fail.
class RecordingShareHost final : public InvoiceShareHost {
 public:
  bool isShown() const override { return shown; }
  void showToast(const QString& message) override { toasts << message; }
  QCoro::Task<> share(InvoiceShareRequest request) override {
    QFile file(request.filePath);
    // The copy is deleted once the share ends, so its bytes have to be read now. A file that can't
    // be opened adds an empty entry, which keeps this list in step with the requests.
    sharedBytes << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    shared << request;
    // Thrown after recording, so that a failed share can still be looked at. Inside a coroutine
    // the exception reaches whoever awaits the task.
    if (failShare) throw StateError(QStringLiteral("sin aplicación para compartir"));
    co_return;
  }

  bool shown = true;
  QStringList toasts;
  QList<InvoiceShareRequest> shared;
  QList<QByteArray> sharedBytes;  // the file as it was while the share ran
  bool failShare = false;
};

TEST_F(InvoiceDatasourceTest, SharesTheDownloadedPdfUnderASafeName) {
  QTemporaryDir dir;
  // This subfolder does not exist yet, as the temporary directory creates just itself; the share
  // has to make it.
  const QString folder = dir.filePath(QStringLiteral("tallora_share"));
  const Invoice created = awaitTask(repository->create(sale(), QStringLiteral("k3")));
  auto host = std::make_shared<RecordingShareHost>();

  Invoice pending = created;
  // Lower case and spaces around it: the status is still taken as an invoice that is waiting for
  // its authorization.
  pending.status = QStringLiteral(" creado ");
  awaitTask(shareInvoiceReceipt(host, pending, repository, folder));
  EXPECT_EQ(host->toasts,
            QStringList{QStringLiteral("El comprobante estará disponible cuando finalice la emisión electrónica.")});
  // The message is given before any download, so the server has seen no request for the document.
  EXPECT_EQ(hits(QStringLiteral("GET /billing/invoices/") + created.id + QStringLiteral("/documents/PDF")), 0);

  // A sequential from the server that would climb out of the share folder.
  Invoice authorized = created;
  authorized.status = QStringLiteral("AUTORIZADO");
  authorized.sequential = QStringLiteral("../../001-001-000000123");
  host->toasts.clear();
  awaitTask(shareInvoiceReceipt(host, authorized, repository, folder));
  EXPECT_TRUE(host->toasts.isEmpty());
  ASSERT_EQ(host->shared.size(), 1);
  // The "../../" is dropped from the file's name, which keeps the copy inside the folder, while
  // the subject below shows the sequential as it came.
  EXPECT_EQ(host->shared[0].filePath, QDir(folder).filePath(QStringLiteral("factura-001-001-000000123.pdf")));
  EXPECT_EQ(host->shared[0].subject, "Factura ../../001-001-000000123");
  EXPECT_EQ(undated(host->sharedBytes[0]), undated(invoices->pdfOf(*invoices->invoice(created.id))));
  // The prepared copy is gone once the share is done, and also when it failed.
  EXPECT_FALSE(QFile::exists(host->shared[0].filePath));
  host->failShare = true;
  awaitTask(shareInvoiceReceipt(host, authorized, repository, folder));
  ASSERT_EQ(host->shared.size(), 2);
  // The file was there with its content when the share failed, so its absence on the next line is
  // a removal and not a copy that was never written.
  EXPECT_FALSE(host->sharedBytes[1].isEmpty());
  EXPECT_FALSE(QFile::exists(host->shared[1].filePath));
  host->failShare = false;
  host->toasts.clear();

  sandbox::SandboxResponse empty;
  empty.contentType = "application/pdf";
  invoices->replyOnce(QStringLiteral("GET /billing/invoices/") + created.id + QStringLiteral("/documents/PDF"), empty);
  awaitTask(shareInvoiceReceipt(host, authorized, repository, folder));
  EXPECT_EQ(host->toasts, QStringList{QStringLiteral("No se pudo compartir el comprobante. Inténtalo nuevamente.")});
  // Still the two shares from before: an empty document ends in a message and does not get as far
  // as the host.
  EXPECT_EQ(host->shared.size(), 2);
}

// What a reader made of a payload: the data as compact JSON, or the failure.
QString read(const std::function<QJsonValue()>& reader) {
  try {
    const QJsonValue data = reader();
    // An object is shown bare and any other value with "data " in front, so an empty list reads
    // "data []". Exceptions of other types are not caught and fail the test.
    if (data.isObject()) return QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
    return QStringLiteral("data ") + jsonTextForm(data);
  } catch (const StateError& e) {
    return QStringLiteral("StateError ") + e.message();
  } catch (const FormatException& e) {
    return QStringLiteral("FormatException ") + e.message();
  }
}

QJsonValue json(const char* text) {
  // Text that is neither a list nor an object, or doesn't parse, ends up as an empty object, so a
  // mistyped row would not be reported here.
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
  return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

TEST(InvoiceEnvelopes, TheStrictAndTheLenientReaderTable) {
  struct Row {
    const char* payload;
    const char* strict;
    const char* lenient;
  };
  // Each row gives one payload and what both readers make of it. The strict one demands "body", a
  // boolean "success" and an object as "data"; the lenient one takes the envelope with or without
  // "body", a "success" written as text and a list as data. They also differ on refusals: the
  // strict reader trims the message and replaces a blank one, while the lenient one passes it on
  // with its spaces.
  const QList<Row> rows{
      {R"({"body": {"success": true, "data": {"a": 1}}})", R"({"a":1})", R"({"a":1})"},
      {R"({"success": true, "data": {"a": 1}})",
       "FormatException Respuesta inválida al cotizar la factura. No se encontró el objeto \"body\".", R"({"a":1})"},
      {R"({"body": {"success": "true", "data": {}}})",
       "FormatException Respuesta inválida al cotizar la factura. El campo \"body.success\" no contiene un boolean "
       "válido.",
       "{}"},
      {R"({"body": {"success": true, "data": []}})",
       "FormatException Respuesta inválida al cotizar la factura. No se encontró el objeto \"body.data\".",
       "data []"},
      {R"({"body": {"success": false, "message": "   "}})",
       "StateError El backend indicó que no fue posible cotizar la factura.", "StateError    "},
      {R"({"body": {"success": false, "message": " Sin stock "}})", "StateError Sin stock",
       "StateError  Sin stock "},
      {R"({"success": false})",
       "FormatException Respuesta inválida al cotizar la factura. No se encontró el objeto \"body\".",
       "StateError No fue posible cotizar la factura."},
      {R"([1])", "FormatException Respuesta inválida al cotizar la factura. Se esperaba un objeto JSON.",
       "FormatException Respuesta inválida al cotizar la factura."},
  };
  // Becomes part of the readers' own messages, so the expected texts in the table depend on this
  // wording.
  const QString action = QStringLiteral("cotizar la factura");
  for (const Row& row : rows) {
    const QJsonValue payload = json(row.payload);
    EXPECT_EQ(read([&] { return QJsonValue(InvoiceRemoteDatasource::extractData(payload, action)); }), row.strict)
        << row.payload;
    EXPECT_EQ(read([&] { return InvoiceRemoteDatasource::extractEnvelopeData(payload, action); }), row.lenient)
        << row.payload;
  }
}

}  // namespace
}  // namespace tallora::testing
