#include "pos/pos_fixture.h"

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

class PosCheckoutTest : public PosFixture {
 protected:
  QStringList keysSent() const {
    QStringList keys;
    for (const auto& request : requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"))) {
      keys << request.header(QStringLiteral("Idempotency-Key"));
    }
    return keys;
  }
};

TEST_F(PosCheckoutTest, ACheckoutQuotesOnceMoreThenCreatesTheInvoiceNumberedOnItsEmissionPoint) {
  container->read(posQuoteAutoProvider);
  startQuotableSale();
  EXPECT_TRUE(container->read(posQuoteAutoProvider)->isPending());
  const auto invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice);
  // The pending automatic quote was stopped; checkout made its own.
  EXPECT_FALSE(clock.nextDueIn());
  EXPECT_EQ(quoteRequests(), 1);
  EXPECT_EQ(invoice->sequential, "000000152");
  EXPECT_EQ(invoice->status, "CREADO");
  EXPECT_EQ(checkout()->state().toString(), "PosCheckoutState(isProcessing: false, hasInvoice: true, error: null)");
  EXPECT_EQ(sale().invoice->id, invoice->id);
  EXPECT_TRUE(sale().quote);
  EXPECT_FALSE(sale().isQuoting || sale().isCreatingInvoice || sale().hasError());

  // The next sale on the same point takes the next number; another point its own.
  checkout()->newSale();
  EXPECT_FALSE(checkout()->state().invoice);
  EXPECT_FALSE(flow()->state().customer);
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(2));
  EXPECT_EQ(awaitTask(checkout()->checkout())->sequential, "000000153");
  checkout()->newSale();
  flow()->selectEmissionPoint(emissionPoint(QStringLiteral("ep-m2")));
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(3));
  EXPECT_EQ(awaitTask(checkout()->checkout())->sequential, "000000007");
  const QStringList keys = keysSent();
  ASSERT_EQ(keys.size(), 3);
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 3);
}

// Quantities added, scanned again or taken off a line are kept as the
// decimals they are: 0.7 kg and 0.1 kg more is 0.8, never the binary
// 0.7999999999999999 that no invoice line carries and the server refuses.
TEST_F(PosCheckoutTest, QuantitiesAddedToALineStayTheDecimalsTheyAre) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 0.7);
  flow()->addProduct(product(1), 0.1);
  EXPECT_EQ(draft().items[0].quantity, 0.8);
  const auto invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice) << checkout()->state().error.value_or(QString()).toStdString();
  EXPECT_EQ(requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices")).last().json()["details"][0]["quantity"],
            QJsonValue(0.8));

  checkout()->newSale();
  flow()->addProduct(product(1), 1);
  pos()->decrementItem(productId(1), 0.9);
  EXPECT_EQ(draft().items[0].quantity, 0.1);
  pos()->incrementItem(productId(1), 0.6);
  EXPECT_EQ(draft().items[0].quantity, 0.7);
}

TEST_F(PosCheckoutTest, ADoublePressMakesOneInvoiceRequest) {
  startQuotableSale();
  invoices->setSlowReplies(50ms);
  auto first = checkout()->checkout();
  EXPECT_TRUE(checkout()->state().isProcessing);
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  // The second press left the running checkout alone.
  EXPECT_TRUE(checkout()->state().isProcessing);
  EXPECT_FALSE(checkout()->state().hasError());
  const auto invoice = awaitTask(std::move(first));
  ASSERT_TRUE(invoice);
  EXPECT_EQ(createRequests(), 1);
  // Pressed again on the invoiced draft: that invoice, nothing sent.
  EXPECT_EQ(awaitTask(checkout()->checkout())->id, invoice->id);
  EXPECT_EQ(createRequests(), 1);
  EXPECT_EQ(invoices->invoices().size(), 1);
}

TEST_F(PosCheckoutTest, TheSaleTakesNoSecondCheckoutWhileItCreatesTheInvoice) {
  startQuotableSale();
  invoices->setSlowReplies(50ms);
  auto first = pos()->checkout();
  EXPECT_FALSE(awaitTask(pos()->checkout()));
  ASSERT_TRUE(awaitTask(std::move(first)));
  EXPECT_EQ(quoteRequests(), 1);
  EXPECT_EQ(createRequests(), 1);
}

TEST_F(PosCheckoutTest, AReplyLostAfterTheInvoiceWasCreatedFreezesTheSaleUntilARetryGetsThatInvoice) {
  container->read(posQuoteAutoProvider);
  startQuotableSale();
  // The first attempt and its first retry both lose their answers.
  invoices->dropCreateReplies(2);
  const QString unknown = QStringLiteral("La factura pudo haberse creado. Reintenta para confirmarla.");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(awaitTask(checkout()->checkout()));
    EXPECT_EQ(checkout()->state().error, unknown);
    EXPECT_TRUE(sale().isOutcomeUnknown);
    EXPECT_FALSE(checkout()->state().isProcessing || sale().isCreatingInvoice);
  }
  ASSERT_EQ(invoices->invoices().size(), 1);
  const QString created = invoices->invoices()[0].value("id").toString();

  // Nothing changes the sale while its invoice may exist, nor starts another.
  const PosState before = sale();
  flow()->addProduct(product(3));
  pos()->setItemQuantity(productId(1), 9);
  pos()->setPaymentMethod(InvoicePaymentMethod::creditCard);
  pos()->setCustomerId(customerRecord(3).id);
  checkout()->newSale();
  EXPECT_TRUE(sale().sameDraft(before));
  EXPECT_TRUE(sale().isOutcomeUnknown);
  EXPECT_EQ(checkout()->state().error, unknown);
  EXPECT_FALSE(clock.nextDueIn());

  const auto retried = awaitTask(checkout()->checkout());
  ASSERT_TRUE(retried);
  EXPECT_EQ(retried->id, created);
  EXPECT_EQ(sale().invoice->id, created);
  EXPECT_FALSE(sale().isOutcomeUnknown || sale().hasError());
  EXPECT_EQ(invoices->invoices().size(), 1);
  // The same request under the same key every time; the retries quote nothing.
  const auto sent = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"));
  ASSERT_EQ(sent.size(), 3);
  for (const auto& request : sent) {
    EXPECT_EQ(request.header(QStringLiteral("Idempotency-Key")), sent[0].header(QStringLiteral("Idempotency-Key")));
    EXPECT_EQ(request.body, sent[0].body);
  }
  EXPECT_EQ(quoteRequests(), 1);

  checkout()->newSale();
  EXPECT_TRUE(draft().items.isEmpty());
}

TEST_F(PosCheckoutTest, TheServersRefusalOfARetryGivesTheSaleBackAndSaysWhy) {
  startQuotableSale();
  invoices->dropCreateReplies(1);
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  ASSERT_TRUE(sale().isOutcomeUnknown);
  invoices->replyOnce(QStringLiteral("POST /billing/invoices"),
                      sandbox::error(409, QStringLiteral("IDEMPOTENCY_CONFLICT"), QStringLiteral("Conflict")));
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error,
            "El servidor rechazó la factura: esta venta ya se le envió con otros datos. Revisa las facturas emitidas.");
  EXPECT_FALSE(sale().isOutcomeUnknown);
  const QString key = pos()->idempotencyKey();
  flow()->addProduct(product(3));
  EXPECT_EQ(draft().items.size(), 3);
  // The edited sale goes out under a key of its own.
  EXPECT_NE(pos()->idempotencyKey(), key);
}

TEST_F(PosCheckoutTest, ACashierStartsOnTheAssignedPointAndAnyOtherIsRefusedWithTheServersMessage) {
  const QString cashier = signInAsCashier();
  invoices->assignEmissionPoints(cashier, {QStringLiteral("ep-m2")});
  startQuotableSale();
  // The server lists the assigned point alone, so the sale starts there.
  EXPECT_EQ(draft().ptoEmissionId, "ep-m2");
  // A point outside the assignment, however it reached the sale, is the server's to refuse.
  pos()->setEmissionPointId(QStringLiteral("ep-m1"));
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  const QString refused = QStringLiteral("No tienes permiso para facturar en este punto de emisión.");
  EXPECT_EQ(checkout()->state().error, refused);
  EXPECT_EQ(sale().errorMessage, refused);
  EXPECT_FALSE(checkout()->state().isProcessing);
  EXPECT_EQ(createRequests(), 0);
  EXPECT_TRUE(invoices->invoices().isEmpty());

  checkout()->clearError();
  EXPECT_FALSE(checkout()->state().error);
  pos()->setEmissionPointId(QStringLiteral("ep-m2"));
  const auto invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->sequential, "000000007");
}

TEST_F(PosCheckoutTest, TheDraftIsFrozenWhileTheInvoiceIsCreated) {
  startQuotableSale();
  invoices->setSlowReplies(100ms);
  auto running = checkout()->checkout();
  ASSERT_TRUE(sale().isCreatingInvoice);
  const PosState before = sale();
  const quint64 sequence = pos()->quoteSequence();
  // Even invalid arguments raise nothing now.
  pos()->addProduct(product(3), -1);
  pos()->addItem({});
  pos()->removeItem(productId(1));
  pos()->setItemQuantity(productId(1), 9);
  pos()->setItemUnitPrice(productId(1), -5);
  pos()->incrementItem(productId(1));
  pos()->decrementItem(productId(5), 3);
  pos()->setCustomerId(QStringLiteral(" "));
  pos()->setEmissionPointId(QString());
  pos()->setPaymentMethod(InvoicePaymentMethod::creditCard);
  pos()->setTerm(-3);
  pos()->setTip(-1);
  pos()->setObservation(QStringLiteral("otra"));
  pos()->initialize(QStringLiteral("ep-m2"));
  pos()->newSale();
  EXPECT_TRUE(sale().sameDraft(before));
  EXPECT_EQ(pos()->quoteSequence(), sequence);
  // The flow may still change its own customer; the draft keeps the sale's.
  flow()->selectCustomer(customerRecord(3));
  EXPECT_EQ(flow()->state().customer->id, customerRecord(3).id);
  EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
  // And a new sale waits for the checkout.
  checkout()->newSale();
  checkout()->reset();
  EXPECT_TRUE(checkout()->state().isProcessing);
  ASSERT_TRUE(awaitTask(std::move(running)));
  EXPECT_EQ(invoices->invoices().size(), 1);
}

TEST_F(PosCheckoutTest, ARefusedCreationKeepsTheFreshQuoteAndCanBeRetried) {
  startQuotableSale();
  invoices->replyOnce(QStringLiteral("POST /billing/invoices"),
                      sandbox::error(422, QStringLiteral("SRI_ERROR"), QStringLiteral("El SRI no está disponible.")));
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error, "El SRI no está disponible.");
  EXPECT_TRUE(sale().quote);
  EXPECT_FALSE(sale().invoice);
  EXPECT_FALSE(sale().isQuoting || sale().isCreatingInvoice);
  EXPECT_TRUE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(invoices->invoices().size(), 1);
}

// A server may hand over a customer the customer form would refuse (a letter
// in a cédula): the cashier is told before anything is invoiced.
TEST_F(PosCheckoutTest, ACustomerWhoseIdentificationCannotBeOfItsTypeIsRefusedBeforeAnyRequest) {
  startQuotableSale();
  Customer kept = customerRecord(3);
  ASSERT_EQ(kept.typeId, QStringLiteral("05"));
  kept.identification = QStringLiteral("17100A4065");
  flow()->selectCustomer(kept);
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error,
            "La identificación del cliente no es válida. La cédula debe contener 10 dígitos. Corrígela en Clientes "
            "antes de facturar.");
  EXPECT_EQ(createRequests(), 0);

  flow()->selectCustomer(customerRecord(3));
  EXPECT_TRUE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(invoices->invoices().size(), 1);
}

// Each line fits an invoice alone; together, with the colas' IVA, they come
// to more than its twelve whole digits.
TEST_F(PosCheckoutTest, ASaleWhoseTotalCannotFitAnInvoiceIsRefusedBeforeAnyRequest) {
  startQuotableSale();
  pos()->setItemUnitPrice(productId(1), 300000000000);
  pos()->setItemUnitPrice(productId(5), 150000000000);
  const int quotesBefore = quoteRequests();
  EXPECT_FALSE(awaitTask(pos()->quote()));
  EXPECT_EQ(pos()->state().errorMessage, "El total de la venta supera las 12 cifras enteras que admite el SRI.");
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error, "El total de la venta supera las 12 cifras enteras que admite el SRI.");
  EXPECT_EQ(quoteRequests(), quotesBefore);
  EXPECT_EQ(createRequests(), 0);
}

TEST_F(PosCheckoutTest, ValidationRefusesBeforeAnyRequest) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error, "Debes seleccionar un cliente antes de facturar.");
  flow()->selectCustomer(finalConsumer());
  EXPECT_FALSE(awaitTask(checkout()->checkout()));
  EXPECT_EQ(checkout()->state().error, "Debes agregar al menos un producto antes de facturar.");
  EXPECT_EQ(quoteRequests() + createRequests(), 0);
}

}  // namespace
}  // namespace tallora::testing
