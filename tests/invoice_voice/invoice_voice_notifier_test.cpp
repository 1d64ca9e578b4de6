#include "core/async/wake_signal.h"
#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "pos/pos_fixture.h"
#include "support/await_task.h"
#include "support/wait_for.h"

#include <QMap>

#include <stdexcept>

namespace tallora::testing {
namespace {

// Lookups the test answers: a table of answers by words, and, while held,
// lookups that wait until the test releases them.
class HandCustomerResolver final : public InvoiceVoiceCustomerResolver {
 public:
  HandCustomerResolver() : InvoiceVoiceCustomerResolver(nullptr) {}
  QCoro::Task<InvoiceVoiceCustomerResolution> resolve(QString words, bool) const override {
    asked << words;
    while (held) co_await wake->next();
    if (fail) fail();
    co_return answers.value(words, InvoiceVoiceCustomerResolution::notFound());
  }
  void release() {
    held = false;
    wake->wake();
  }
  QMap<QString, InvoiceVoiceCustomerResolution> answers;
  mutable QStringList asked;
  std::function<void()> fail;
  bool held = false;
  std::unique_ptr<WakeSignal> wake = std::make_unique<WakeSignal>();
};

class HandProductResolver final : public InvoiceVoiceProductResolver {
 public:
  HandProductResolver() : InvoiceVoiceProductResolver(nullptr, nullptr) {}
  QCoro::Task<InvoiceVoiceProductResolution> resolve(QString, QString words, bool) const override {
    asked << words;
    if (fail) fail();
    co_return answers.value(words, InvoiceVoiceProductResolution::notFound());
  }
  QMap<QString, InvoiceVoiceProductResolution> answers;
  mutable QStringList asked;
  std::function<void()> fail;
};

// The conversation over the real point of sale ("Caja 1" of "Matriz" on the
// sandbox), with resolvers the test completes by hand.
class InvoiceVoiceNotifierTest : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    container->overrideProvider(invoiceVoiceCustomerResolverProvider,
                                [this](Ref&) -> std::shared_ptr<InvoiceVoiceCustomerResolver> { return customerLookups; });
    container->overrideProvider(invoiceVoiceProductResolverProvider,
                                [this](Ref&) -> std::shared_ptr<InvoiceVoiceProductResolver> { return productLookups; });
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    bread = product(8);
    milk = product(6);
    rice = product(1);
    customerLookups->answers.insert(QStringLiteral("Consumidor final"),
                                    InvoiceVoiceCustomerResolution::found(finalConsumer()));
    productLookups->answers.insert(QStringLiteral("panes"), InvoiceVoiceProductResolution::multiple({bread, rice}));
    productLookups->answers.insert(QStringLiteral("leches"), InvoiceVoiceProductResolution::found(milk));
    productLookups->answers.insert(QStringLiteral("pan"), InvoiceVoiceProductResolution::found(bread));
  }

  std::shared_ptr<InvoiceVoiceNotifier> voice() { return container->read(invoiceVoiceProvider); }
  const InvoiceVoiceState& said() { return voice()->state(); }
  void say(const char* utterance) { awaitTask(voice()->submit(QString::fromUtf8(utterance))); }
  void push(const char* utterance, bool customerStep = false, std::function<bool()> current = [] { return true; },
            bool heardForSure = true) {
    awaitTask(voice()->submitDirect(QString::fromUtf8(utterance), customerStep, std::nullopt, std::move(current),
                                    heardForSure));
  }
  double quantityOf(const Product& p) {
    const auto line = draft().itemByProductId(p.id);
    return line ? line->quantity : 0;
  }
  QString message() { return said().assistantMessage.value_or(QString()); }

  std::shared_ptr<HandCustomerResolver> customerLookups = std::make_shared<HandCustomerResolver>();
  std::shared_ptr<HandProductResolver> productLookups = std::make_shared<HandProductResolver>();
  Product bread, milk, rice;
};

TEST_F(InvoiceVoiceNotifierTest, AChoiceInTheMiddleOfAListResumesWithTheRestOfIt) {
  voice()->start();
  EXPECT_EQ(message(), QStringLiteral("¿A nombre de quién?"));
  say("consumidor final");
  EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingProducts);
  EXPECT_EQ(message(), QStringLiteral("Consumidor Final. Listo."));

  say("agrega dos panes y tres leches");
  ASSERT_EQ(said().step, InvoiceVoiceStep::resolvingProduct);
  EXPECT_EQ(said().productCandidates.size(), 2);
  EXPECT_EQ(said().pendingProductOperations.size(), 1);
  EXPECT_TRUE(draft().items.isEmpty());

  say("el primero");
  EXPECT_EQ(quantityOf(bread), 2);
  EXPECT_EQ(quantityOf(milk), 3);
  EXPECT_EQ(productLookups->asked, (QStringList{QStringLiteral("panes"), QStringLiteral("leches")}));
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingConfirmation);
  EXPECT_EQ(message(), QStringLiteral("Listo."));
  EXPECT_FALSE(said().pendingProductOperation);

  say("facturar");
  EXPECT_TRUE(said().requestOpenConfirmation);
  voice()->consumeOpenConfirmationRequest();
  EXPECT_FALSE(said().requestOpenConfirmation);
}

TEST_F(InvoiceVoiceNotifierTest, PushToTalkWhileAChoiceIsPending) {
  productLookups->answers.insert(QStringLiteral("leches"), InvoiceVoiceProductResolution::multiple({milk, rice}));
  productLookups->answers.insert(QStringLiteral("panes"), InvoiceVoiceProductResolution::found(bread));
  flow()->selectCustomer(finalConsumer());
  struct Case {
    const char* answer;
    InvoiceVoiceStep step;
    const char* message;
    double bread;
    double milk;
  };
  for (const Case& c : {
           Case{"ninguno", InvoiceVoiceStep::idle, "Listo.", 0, 0},
           Case{"quita ese", InvoiceVoiceStep::resolvingProduct, "¿Cuál de las opciones? Indica el nombre o el número.", 0, 0},
           Case{"agrega dos panes", InvoiceVoiceStep::waitingConfirmation, "Listo.", 2, 0},
           Case{"el primero", InvoiceVoiceStep::waitingConfirmation, "Listo.", 0, 3},
       }) {
    SCOPED_TRACE(c.answer);
    pos()->newSale();
    flow()->selectCustomer(finalConsumer());
    voice()->reset();
    push("agrega tres leches");
    ASSERT_EQ(said().step, InvoiceVoiceStep::resolvingProduct);
    push(c.answer);
    EXPECT_EQ(said().step, c.step);
    EXPECT_EQ(message(), QString::fromUtf8(c.message));
    EXPECT_EQ(quantityOf(bread), c.bread);
    EXPECT_EQ(quantityOf(milk), c.milk);
  }
}

TEST_F(InvoiceVoiceNotifierTest, ACommandThatStopsBeingCurrentDuringTheCustomerLookupChangesNothing) {
  bool current = true;
  customerLookups->held = true;
  auto running = voice()->submitDirect(QStringLiteral("es para consumidor final"), true, std::nullopt,
                                       [&current] { return current; });
  ASSERT_TRUE(waitFor([&] { return !customerLookups->asked.isEmpty(); }));
  EXPECT_TRUE(said().isProcessing);
  current = false;
  customerLookups->release();
  awaitTask(std::move(running));
  EXPECT_EQ(said().step, InvoiceVoiceStep::idle);
  EXPECT_FALSE(said().assistantMessage);
  EXPECT_FALSE(said().isProcessing);
  EXPECT_FALSE(draft().hasCustomer());

  // A command whose screen moved on before it began does nothing at all.
  push("es para consumidor final", true, [] { return false; });
  EXPECT_EQ(customerLookups->asked.size(), 1);
}

TEST_F(InvoiceVoiceNotifierTest, AResetOrCancelDuringTheCustomerLookupWins) {
  for (const bool cancelling : {false, true}) {
    SCOPED_TRACE(cancelling ? "cancel" : "reset");
    voice()->start();
    customerLookups->held = true;
    auto running = voice()->submit(QStringLiteral("consumidor final"));
    ASSERT_TRUE(waitFor([&] { return said().isProcessing; }));
    // Utterances meanwhile are dropped, not queued.
    say("agrega dos panes");
    EXPECT_EQ(said().userMessage, QStringLiteral("consumidor final"));
    cancelling ? voice()->cancel() : voice()->reset();
    const InvoiceVoiceState restarted = said();
    customerLookups->release();
    awaitTask(std::move(running));
    EXPECT_EQ(said().step, restarted.step);
    EXPECT_EQ(said().assistantMessage, restarted.assistantMessage);
    EXPECT_FALSE(said().selectedCustomer);
    EXPECT_FALSE(draft().hasCustomer());
  }
  EXPECT_TRUE(productLookups->asked.isEmpty());
}

TEST_F(InvoiceVoiceNotifierTest, AChangeThePointOfSaleDidNotMakeIsNeverReportedDone) {
  flow()->selectCustomer(finalConsumer());
  productLookups->answers.insert(QStringLiteral("cafe"), InvoiceVoiceProductResolution::found(product(101)));
  struct Case {
    const char* utterance;
    const char* message;
  };
  for (const Case& c : {Case{"agrega un cafe y dos panes", "El producto no pertenece al establecimiento actual."},
                        Case{"incrementa pan", "Ese producto no está en la factura."},
                        Case{"cambia la cantidad de pan a tres", "Ese producto no está en la factura."},
                        Case{"cambia el precio de pan a dos dólares", "Ese producto no está en la factura."}}) {
    SCOPED_TRACE(c.utterance);
    voice()->start();
    say(c.utterance);
    EXPECT_EQ(message(), QString::fromUtf8(c.message));
    EXPECT_EQ(said().step, InvoiceVoiceStep::waitingProducts);
    EXPECT_TRUE(said().hasError());
    EXPECT_TRUE(draft().items.isEmpty());
    EXPECT_FALSE(said().pendingProductOperation);
  }
}

TEST_F(InvoiceVoiceNotifierTest, CheckoutNeedsACustomerAndValidLines) {
  voice()->start();
  say("facturar");
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingCustomer);
  EXPECT_EQ(message(), QStringLiteral("¿Qué cliente?"));
  flow()->selectCustomer(finalConsumer());
  say("facturar");
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingProducts);
  EXPECT_EQ(message(), QStringLiteral("¿Qué productos?"));
  EXPECT_FALSE(said().requestOpenConfirmation);
  flow()->addProduct(bread, 1);
  voice()->start();
  EXPECT_EQ(message(), QStringLiteral("Listo. Di facturar para continuar."));
  say("sí");
  EXPECT_TRUE(said().requestOpenConfirmation);
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingConfirmation);
}

TEST_F(InvoiceVoiceNotifierTest, PushToTalkInTheCustomerStepAsksForTheCustomerFirst) {
  push("agrega dos panes", true);
  EXPECT_EQ(message(), QStringLiteral("¿Para qué cliente es la factura?"));
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_TRUE(productLookups->asked.isEmpty());
}

TEST_F(InvoiceVoiceNotifierTest, TheLastLineIsRemovedOnlyWhenThereIsOne) {
  flow()->selectCustomer(finalConsumer());
  voice()->start();
  say("quita el último producto");
  EXPECT_EQ(message(), QStringLiteral("No hay productos en la factura."));
  flow()->addProduct(bread, 1);
  flow()->addProduct(milk, 2);
  say("quita el último producto");
  EXPECT_EQ(quantityOf(milk), 0);
  EXPECT_EQ(quantityOf(bread), 1);
  EXPECT_EQ(message(), QStringLiteral("Listo."));
}

TEST_F(InvoiceVoiceNotifierTest, PushToTalkChangesOnlyTheOneLineItNames) {
  struct Case {
    const char* utterance;
    double breadBefore, milkBefore;
    bool focusMilk;
    const char* message;
    double bread, milk;
  };
  const QString whichLine = QStringLiteral("¿Qué producto? Indica su nombre o toca el que quieres modificar.");
  for (const Case& c : {
           Case{"dos", 1, 1, false, "", 1, 1},
           Case{"dos", 1, 0, false, "Listo.", 2, 0},
           Case{"dos más", 1, 1, true, "Listo.", 1, 3},
           Case{"quita el pan", 3, 1, false, "Listo.", 2, 1},
           Case{"bórrame el pan", 3, 1, false, "Listo.", 0, 1},
           Case{"quita ese producto", 0, 0, false, "No hay productos en la factura.", 0, 0},
       }) {
    SCOPED_TRACE(c.utterance);
    pos()->newSale();
    flow()->selectCustomer(finalConsumer());
    if (c.breadBefore > 0) flow()->addProduct(bread, c.breadBefore);
    if (c.milkBefore > 0) flow()->addProduct(milk, c.milkBefore);
    voice()->reset();
    const std::optional<QString> focus = c.focusMilk ? std::optional(milk.id) : std::nullopt;
    awaitTask(voice()->submitDirect(QString::fromUtf8(c.utterance), false, focus, [] { return true; }));
    EXPECT_EQ(message(), *c.message ? QString::fromUtf8(c.message) : whichLine);
    EXPECT_EQ(quantityOf(bread), c.bread);
    EXPECT_EQ(quantityOf(milk), c.milk);
  }
  // Lines of the sale are never looked up in the catalogue.
  EXPECT_TRUE(productLookups->asked.isEmpty());
}

// A push-to-talk change of a line the sale already holds, which the point of
// sale refuses (a sale whose outcome is unknown takes no change until it is
// resolved), is answered with the refusal: never "Listo.", and the line stays.
TEST_F(InvoiceVoiceNotifierTest, PushToTalkOnALineInTheCartThatThePointOfSaleRefusesIsNotReportedDone) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(bread, 1);
  pos()->restoreUnresolved(PosDraft(draft()), QStringLiteral("venta-sin-respuesta"));
  ASSERT_TRUE(sale().isFrozen());
  for (const char* utterance : {"dos", "dos más", "quita el pan", "bórrame el pan"}) {
    SCOPED_TRACE(utterance);
    voice()->reset();
    awaitTask(voice()->submitDirect(QString::fromUtf8(utterance), false, bread.id, [] { return true; }));
    EXPECT_EQ(message(), InvoiceVoiceProductQueue::kChangeFailed);
    EXPECT_TRUE(said().hasError());
    EXPECT_EQ(quantityOf(bread), 1);
  }
  EXPECT_TRUE(productLookups->asked.isEmpty());
}

// A count and a name alone ("tres leches") adds a product the sale does not
// hold; for one it holds it does not say whether its line grows or becomes
// the count, and a misheard verb sounds just so ("reduce un shampoo" heard
// "veinticinco shampoo"): asked again, nothing changed. A verb or "más" says it.
TEST_F(InvoiceVoiceNotifierTest, PushToTalkCountAloneOnAProductInTheSaleIsAskedAgain) {
  struct Case {
    const char* utterance;
    double milkBefore;
    const char* message;
    double milk;
  };
  for (const Case& c : {
           Case{"tres leches", 0, "Listo.", 3},
           Case{"tres leches", 2, "Ese producto ya está en la factura. Di «agrega» para sumar o «deja» para cambiar "
                                  "su cantidad.", 2},
           Case{"veinticinco leches", 4, "Ese producto ya está en la factura. Di «agrega» para sumar o «deja» para "
                                         "cambiar su cantidad.", 4},
           Case{"agrega tres leches", 2, "Listo.", 5},
           Case{"tres leches más", 2, "Listo.", 5},
       }) {
    SCOPED_TRACE(c.utterance);
    pos()->newSale();
    flow()->selectCustomer(finalConsumer());
    flow()->addProduct(bread, 1);
    if (c.milkBefore > 0) flow()->addProduct(milk, c.milkBefore);
    voice()->reset();
    awaitTask(voice()->submitDirect(QString::fromUtf8(c.utterance), false, bread.id, [] { return true; }));
    EXPECT_EQ(message(), QString::fromUtf8(c.message));
    EXPECT_EQ(quantityOf(milk), c.milk);
    EXPECT_EQ(quantityOf(bread), 1);
  }
}

// Words the conversation cannot read while it waits for the checkout are
// answered as not understood, never "Listo.", and change nothing.
TEST_F(InvoiceVoiceNotifierTest, UnknownWordsAtTheConfirmationStepAreNotAnsweredDone) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(bread, 1);
  voice()->start();
  ASSERT_EQ(said().step, InvoiceVoiceStep::waitingConfirmation);
  for (const char* utterance : {"qué tal el día", "dos panes"}) {
    SCOPED_TRACE(utterance);
    say(utterance);
    EXPECT_EQ(message(), QStringLiteral("No entendí. Di facturar para continuar."));
    EXPECT_EQ(said().step, InvoiceVoiceStep::waitingConfirmation);
    EXPECT_FALSE(said().requestOpenConfirmation);
    EXPECT_EQ(quantityOf(bread), 1);
  }
}

TEST_F(InvoiceVoiceNotifierTest, AProductNotFoundStopsTheQueueAfterWhatWasDone) {
  flow()->selectCustomer(finalConsumer());
  voice()->start();
  say("agrega un pan y dos xyz y tres leches");
  EXPECT_EQ(quantityOf(bread), 1);
  EXPECT_EQ(quantityOf(milk), 0);
  EXPECT_EQ(said().step, InvoiceVoiceStep::waitingProducts);
  EXPECT_EQ(message(), QStringLiteral("No encontré xyz."));
  EXPECT_FALSE(said().pendingProductOperation);
  EXPECT_TRUE(said().pendingProductOperations.isEmpty());
}

// A sentence heard without certainty that adds a product the sale does not
// hold or removes a line changes nothing until a yes; a no, or another
// command, drops it. Heard for sure, or on a product the sale already
// holds, the same words act at once.
TEST_F(InvoiceVoiceNotifierTest, AnUnsureCostlyChangeWaitsForAYes) {
  struct Case {
    const char* said;
    bool breadInSale;
    QString question;  // empty: acts at once
    const char* answer;
    double bread;
    double milk;
    QString customerId;
  };
  const QString consumer = SandboxCustomers::kFinalConsumerId;
  const QString addBread = QStringLiteral("¿Agrego 15 ") + bread.name + u'?';
  const QString removeBread = QStringLiteral("¿Quito ") + bread.name + QStringLiteral(" de la factura?");
  const Case cases[] = {
      {"agrega quince pan", false, addBread, "sí", 15, 0, consumer},
      {"agrega quince pan", false, addBread, "no", 0, 0, consumer},
      {"agrega quince pan", false, addBread, "agrega dos leches", 0, 2, consumer},
      {"agrega quince pan", false, addBread, "cancelar", 0, 0, consumer},
      {"elimina el pan", true, removeBread, "sí", 0, 0, consumer},
      {"elimina el pan", true, removeBread, "no", 1, 0, consumer},
      // A product the sale holds already only grows.
      {"agrega quince pan", true, QString(), nullptr, 16, 0, consumer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.said) + " / " + (c.answer ? c.answer : "-"));
    pos()->newSale();
    flow()->selectCustomer(finalConsumer());
    if (c.breadInSale) flow()->addProduct(bread, 1);
    voice()->start();
    awaitTask(voice()->submit(QString::fromUtf8(c.said), false));
    if (!c.question.isEmpty()) {
      EXPECT_EQ(message(), c.question);
      EXPECT_EQ(quantityOf(bread), c.breadInSale ? 1 : 0);
      EXPECT_EQ(draft().customerId, consumer);
      EXPECT_FALSE(said().isProcessing);
      say(c.answer);
    }
    EXPECT_EQ(quantityOf(bread), c.bread);
    EXPECT_EQ(quantityOf(milk), c.milk);
    EXPECT_EQ(draft().customerId, c.customerId);
  }
  // Heard for sure, the same sentences act at once.
  pos()->newSale();
  flow()->selectCustomer(finalConsumer());
  voice()->start();
  say("agrega quince pan");
  EXPECT_EQ(quantityOf(bread), 15);
  say("elimina el pan");
  EXPECT_EQ(quantityOf(bread), 0);
}

// A customer chosen by voice in place of the one the sale holds is asked
// about first, however sure the words and whichever way they came: a name
// heard for another customer of the catalogue would replace it unnoticed. A
// "sí" makes the change, a "no" keeps the customer. The sale's first
// customer is chosen at once, unless the words were unsure (either way: a
// name heard whole over words the grammar had none for, "selecciona el
// cliente ana paredes" as "selecciona lucía paredes").
TEST_F(InvoiceVoiceNotifierTest, ReplacingTheSalesCustomerAsksFirst) {
  const Customer maria = customerRecord(2);
  // Push-to-talk searches the words without their accents.
  for (const QString& words : {QStringLiteral("maría"), QStringLiteral("maria")}) {
    customerLookups->answers.insert(words, InvoiceVoiceCustomerResolution::found(maria));
  }
  const QString consumer = SandboxCustomers::kFinalConsumerId;
  const QString replace = QStringLiteral("¿Cambio el cliente a ") + maria.name + u'?';
  const QString first = QStringLiteral("¿Facturo a ") + maria.name + u'?';
  struct Case {
    bool customerOnSale;
    bool sure;
    bool pushToTalk;
    QString question;  // empty: acts at once
    const char* answer;
    QString customerId;
    QString message;
  };
  const Case cases[] = {
      {true, true, false, replace, "sí", maria.id, maria.name + QStringLiteral(". Listo.")},
      {true, true, false, replace, "no", consumer, QStringLiteral("No cambié el cliente.")},
      {true, false, false, replace, "no", consumer, QStringLiteral("No cambié el cliente.")},
      {true, true, true, replace, "sí", maria.id, maria.name + QStringLiteral(". Listo.")},
      {true, true, true, replace, "no gracias", consumer, QStringLiteral("No cambié el cliente.")},
      {false, true, false, QString(), nullptr, maria.id, maria.name + QStringLiteral(". Listo.")},
      {false, true, true, QString(), nullptr, maria.id, maria.name + QStringLiteral(". Listo.")},
      {false, false, false, first, "sí", maria.id, maria.name + QStringLiteral(". Listo.")},
      {false, false, true, first, "sí", maria.id, maria.name + QStringLiteral(". Listo.")},
      {false, false, true, first, "no", QString(), QStringLiteral("No cambié el cliente. ¿Qué cliente?")},
      {true, false, true, replace, "no", consumer, QStringLiteral("No cambié el cliente.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.customerOnSale ? "replacing" : "first") + (c.sure ? ", sure" : ", unsure") +
                 (c.pushToTalk ? ", push-to-talk / " : " / ") + (c.answer ? c.answer : "-"));
    pos()->newSale();
    voice()->reset();
    if (c.customerOnSale) flow()->selectCustomer(finalConsumer());
    flow()->addProduct(bread, 1);
    if (c.pushToTalk) {
      push("cliente es maría", !c.customerOnSale, [] { return true; }, c.sure);
    } else {
      voice()->start();
      awaitTask(voice()->submit(QStringLiteral("cliente es maría"), c.sure));
    }
    if (!c.question.isEmpty()) {
      EXPECT_EQ(message(), c.question);
      EXPECT_EQ(draft().customerId.value_or(QString()), c.customerOnSale ? consumer : QString());
      EXPECT_FALSE(said().selectedCustomer);
      c.pushToTalk ? push(c.answer, !c.customerOnSale) : say(c.answer);
    }
    EXPECT_EQ(draft().customerId.value_or(QString()), c.customerId);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(quantityOf(bread), 1);
  }

  // The sale's own customer named again asks nothing; one chosen among
  // candidates in its place is asked about once the choice is made.
  pos()->newSale();
  flow()->selectCustomer(maria);
  voice()->start();
  say("cliente es maría");
  EXPECT_EQ(message(), maria.name + QStringLiteral(". Listo."));
  const QList<Customer> three{customerRecord(1), customerRecord(2), customerRecord(3)};
  customerLookups->answers.insert(QStringLiteral("maría"), InvoiceVoiceCustomerResolution::multiple(three));
  say("cliente es maría");
  ASSERT_EQ(said().step, InvoiceVoiceStep::resolvingCustomer);
  say("el primero");
  EXPECT_EQ(message(), QStringLiteral("¿Cambio el cliente a ") + three[0].name + u'?');
  EXPECT_FALSE(said().hasCustomerCandidates());
  EXPECT_EQ(draft().customerId, maria.id);
  say("sí");
  EXPECT_EQ(draft().customerId, three[0].id);
}

// A removal takes the whole line; one whose words counted fewer than the line
// holds ("saca un pan" with five in the sale) asks first, however sure the
// words and whichever way they came, and a yes or a no answers it. The
// question reads the line's quantity as the line has it.
TEST_F(InvoiceVoiceNotifierTest, ARemovalThatCountedFewerThanTheLineHoldsAsksFirst) {
  struct Case {
    const char* said;
    bool pushToTalk;
    double before;
    const char* shown;  // the quantity the question reads; none: acts at once
    const char* answer;
    double after;
  };
  const Case cases[] = {
      {"saca un pan", false, 5, "5", "sí", 0},
      {"saca un pan", false, 5, "5", "no", 5},
      {"elimina una pan", false, 5, "5", "cancelar", 5},
      {"saca un pan", true, 5, "5", "sí", 0},
      {"saca un pan", true, 5, "5", "no", 5},
      {"saca un pan", false, 1.5, "1.5", "no", 1.5},
      {"saca un pan", true, 1.0005, "1.0005", "sí", 0},
      // What the words said is the whole line, or no count was said.
      {"saca un pan", false, 1, nullptr, nullptr, 0},
      {"saca el pan", false, 5, nullptr, nullptr, 0},
      {"saca el pan", true, 5, nullptr, nullptr, 0},
      // A count taken away is that many.
      {"quita un pan", false, 5, nullptr, nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.said) + (c.pushToTalk ? " (push-to-talk) / " : " / ") + std::to_string(c.before) +
                 " / " + (c.answer ? c.answer : "-"));
    pos()->newSale();
    voice()->reset();
    flow()->selectCustomer(finalConsumer());
    flow()->addProduct(bread, c.before);
    flow()->addProduct(milk, 1);
    const auto tell = [&](const char* words) { c.pushToTalk ? push(words) : say(words); };
    if (!c.pushToTalk) voice()->start();
    tell(c.said);
    if (c.shown) {
      EXPECT_EQ(message(), QStringLiteral("Hay ") + QString::fromUtf8(c.shown) + QStringLiteral(" de ") + bread.name +
                               QStringLiteral(" en la factura. ¿Quito la línea completa?"));
      EXPECT_EQ(quantityOf(bread), c.before);
      tell(c.answer);
    }
    EXPECT_EQ(quantityOf(bread), c.after);
    EXPECT_EQ(quantityOf(milk), 1);
  }
}

// An unsure removal of a product the sale does not hold asks nothing: it
// says the product is not in the sale, as a sure one does.
TEST_F(InvoiceVoiceNotifierTest, AnUnsureRemovalOfAProductNotInTheSaleSaysSo) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(milk, 2);
  for (const bool sure : {false, true}) {
    SCOPED_TRACE(sure ? "heard for sure" : "unsure");
    voice()->start();
    awaitTask(voice()->submit(QStringLiteral("elimina el pan"), sure));
    EXPECT_EQ(message(), QStringLiteral("Ese producto no está en la factura."));
    EXPECT_EQ(quantityOf(milk), 2);
    // Nothing is held: a yes now is no answer to a question.
    say("sí");
    EXPECT_EQ(quantityOf(milk), 2);
    EXPECT_EQ(draft().items.size(), 1);
  }
}

// A lookup that finds nothing names what it looked for, never the command
// around it: each way the grammar names a customer searches customers.
TEST_F(InvoiceVoiceNotifierTest, NothingFoundNamesOnlyWhatWasSearched) {
  flow()->selectCustomer(finalConsumer());
  for (const char* said : {"selecciona lucía villacís", "factúrale a lucía villacís", "búscame a lucía villacís"}) {
    SCOPED_TRACE(said);
    voice()->start();
    customerLookups->asked.clear();
    say(said);
    EXPECT_EQ(customerLookups->asked, QStringList{QStringLiteral("lucía villacís")});
    EXPECT_EQ(message(), QStringLiteral("No encontré al cliente lucía villacís."));
  }
  EXPECT_TRUE(productLookups->asked.isEmpty());
}

TEST_F(InvoiceVoiceNotifierTest, ACustomerChoiceIsAnsweredRepeatedOrRefused) {
  const QList<Customer> three{customerRecord(1), customerRecord(2), customerRecord(3)};
  customerLookups->answers.insert(QStringLiteral("maría"), InvoiceVoiceCustomerResolution::multiple(three));
  struct Case {
    const char* answer;
    InvoiceVoiceStep step;
    const char* customerId;  // "" for none
  };
  for (const Case& c : {Case{"el segundo", InvoiceVoiceStep::waitingProducts, "2"},
                        Case{"no", InvoiceVoiceStep::waitingCustomer, ""},
                        Case{"cancelar", InvoiceVoiceStep::idle, ""},
                        Case{"zzz", InvoiceVoiceStep::resolvingCustomer, ""}}) {
    SCOPED_TRACE(c.answer);
    pos()->newSale();
    voice()->start();
    say("cliente es maría");
    ASSERT_EQ(said().step, InvoiceVoiceStep::resolvingCustomer);
    const QString question = message();
    say(c.answer);
    EXPECT_EQ(said().step, c.step);
    const QString expected = *c.customerId ? three[1].id : QString();
    EXPECT_EQ(draft().customerId.value_or(QString()), expected);
    if (c.step == InvoiceVoiceStep::resolvingCustomer) {
      EXPECT_EQ(message(), question);
    }
  }
}

}  // namespace
}  // namespace tallora::testing

namespace tallora::testing {
namespace {

// A lookup that fails shows the person plain words, never the failure's
// technical form (its type, code or status), in the customer step and the
// product step alike.
TEST_F(InvoiceVoiceNotifierTest, AFailedLookupShowsPlainWordsNeverTheTechnicalForm) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString shown;  // empty: any plain sentence
  };
  const Case cases[] = {
      {"server words",
       [] {
         throw ApiException(QStringLiteral("CUSTOMERS_DOWN"), QStringLiteral("Servicio de clientes en mantenimiento."),
                            503);
       },
       QStringLiteral("Servicio de clientes en mantenimiento.")},
      {"no words", [] { throw ApiException(QStringLiteral("INTERNAL_ERROR"), QString(), 500); }, QString()},
      {"bad reply", [] { throw FormatException(QStringLiteral("La respuesta de clientes no es válida.")); },
       QStringLiteral("La respuesta de clientes no es válida.")},
      {"unknown", [] { throw std::runtime_error("std::bad_variant_access at 0x7f"); }, QString()},
  };
  const auto plain = [](const QString& text, const QString& expected) {
    EXPECT_FALSE(text.trimmed().isEmpty());
    if (!expected.isEmpty()) {
      EXPECT_EQ(text, expected);
    }
    for (const char* technical :
         {"Exception", "(code:", "statusCode", "INTERNAL_ERROR", "CUSTOMERS_DOWN", "0x7f", "std::"}) {
      EXPECT_FALSE(text.contains(QLatin1String(technical))) << text.toStdString();
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pos()->newSale();
    voice()->reset();
    customerLookups->fail = c.fail;
    push("es para consumidor final", true);
    EXPECT_EQ(said().step, InvoiceVoiceStep::waitingCustomer);
    ASSERT_TRUE(said().errorMessage);
    plain(*said().errorMessage, c.shown);
    customerLookups->fail = nullptr;

    flow()->selectCustomer(finalConsumer());
    voice()->start();
    productLookups->fail = c.fail;
    say("agrega dos leches");
    EXPECT_EQ(quantityOf(milk), 0);
    ASSERT_TRUE(said().errorMessage);
    plain(*said().errorMessage, c.shown);
    productLookups->fail = nullptr;
  }
}

}  // namespace
}  // namespace tallora::testing
