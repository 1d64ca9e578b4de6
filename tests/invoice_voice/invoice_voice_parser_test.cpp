/*
 * Runs the voice parser, and the checks that decide whether heard words may act, over tables of
 * utterances. The parser tests compare each reading with an expected intent, either through parse,
 * which is told the current step, or through parseNatural, which is told only whether a customer
 * is awaited. The hearing tests add the recogniser's confidences for the sentence and for its
 * words, and check whether the result is unclear, may act or was heard for sure. The two grammars
 * read some of the same words differently, so an expectation holds only for the grammar its table
 * is run through.
 */
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_pending_product_operation.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "invoice_voice/intent_expectation.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using Step = InvoiceVoiceStep;
using Type = InvoiceVoiceIntentType;
using Op = InvoiceVoiceProductOperationType;
using testing::expectCustomer;
using testing::expectOps;
using testing::expectType;
using testing::op;

const QString kLast = InvoiceVoiceProductOperation::kLastTarget;
const QString kCurrent = InvoiceVoiceProductOperation::kCurrentTarget;

const QList<Step> kAllSteps{Step::idle,          Step::waitingCustomer,     Step::resolvingCustomer,
                            Step::waitingProducts, Step::resolvingProduct, Step::waitingConfirmation,
                            Step::processing,    Step::completed,           Step::error};
// kAllSteps without resolvingCustomer and resolvingProduct, the two steps where a choice is
// pending. There "facturar" or "consumidor final" is not taken as a command, so rows for ordinary
// commands list these steps instead.
const QList<Step> kOpenSteps{Step::idle,       Step::waitingCustomer, Step::waitingProducts, Step::waitingConfirmation,
                             Step::processing, Step::completed,       Step::error};

// One utterance with the steps in which it must give the same reading. Words whose meaning depends
// on the step take one row for each meaning.
struct StepCase {
  QList<Step> steps;
  QString utterance;
  testing::IntentExpectation expected;
};

// Compares a reading with its expectation and prints both on a mismatch. It uses EXPECT rather
// than ASSERT, so one failing row does not hide the rows after it.
void expectReading(const InvoiceVoiceIntent& intent, const testing::IntentExpectation& expected, const QString& what) {
  EXPECT_TRUE(testing::meets(intent, expected))
      << what.toStdString() << "\n  got:  " << testing::describe(intent) << "\n  want: " << testing::describe(expected);
  // An unknown intent is invalid by definition, as OperationAndIntentValidity checks, so only
  // readings that name a command are held to isValid. This catches a reading that matches the
  // expected fields but could not be carried out.
  if (intent.type != Type::unknown) {
    EXPECT_TRUE(intent.isValid()) << what.toStdString();
  }
}

// Covers parse, where the step decides what bare words mean. "María López" is a customer in
// waitingCustomer but unknown in idle, and "dos panes" adds products only in waitingProducts,
// while idle needs a verb such as "dame". The digits "099 123 4567" are joined into one
// identification for a customer, but in waitingProducts the first group becomes the count: 99 of
// "123 4567".
TEST(InvoiceVoiceParserTest, StepGrammar) {
  // In the lists of additions, a comma or "y" starts a new product only when a count or an article
  // follows: "pan, 2 leches" gives two additions, while "Pan, leche" and "pan y leche" each stay
  // one name with quantity 1. The verbs differ too: "Elimina 2 panes" removes a product called "2
  // panes", whereas "quita 2 panes" lowers the quantity of "panes" by 2. Zero is refused as a
  // quantity but accepted as a price, and a change with an unreadable number is unknown rather
  // than a guess.
  const QList<StepCase> cases{
      // Keywords, and what a pending choice listens to.
      {kAllSteps, u"   "_s, expectType(Type::unknown)},
      {kAllSteps, u"Cancelar"_s, expectType(Type::cancel)},
      {kAllSteps, u"olvídalo"_s, expectType(Type::cancel)},
      {kAllSteps, u"¡Salir!"_s, expectType(Type::cancel)},
      {{Step::resolvingProduct, Step::resolvingCustomer}, u"sí"_s, expectType(Type::confirm)},
      {{Step::resolvingProduct, Step::resolvingCustomer}, u"No, gracias."_s, expectType(Type::reject)},
      {{Step::resolvingProduct}, u"el segundo"_s, expectType(Type::unknown)},
      {{Step::resolvingProduct}, u"facturar"_s, expectType(Type::unknown)},
      {{Step::resolvingCustomer}, u"consumidor final"_s, expectType(Type::unknown)},
      {kOpenSteps, u"Sí factura"_s, expectType(Type::checkout)},
      // A punctuating recogniser or typist means the same.
      {kOpenSteps, u"Sí, factura."_s, expectType(Type::checkout)},
      {kOpenSteps, u"emitir la factura"_s, expectType(Type::checkout)},
      {kOpenSteps, u"Está bien"_s, expectType(Type::confirm)},
      {kOpenSteps, u"todavía no"_s, expectType(Type::reject)},
      // Customers.
      {kOpenSteps, u"Cliente es Juan Pérez"_s, expectCustomer(u"juan pérez"_s)},
      {kOpenSteps, u"a nombre del cliente Ana"_s, expectCustomer(u"ana"_s)},
      {kOpenSteps, u"para consumidor final"_s, expectCustomer(u"Consumidor final"_s)},
      {kOpenSteps, u"consumidor final por favor"_s, expectCustomer(u"Consumidor final"_s)},
      {{Step::waitingCustomer}, u"  María López "_s, expectCustomer(u"María López"_s)},
      {{Step::waitingCustomer}, u"099 123 4567"_s, expectCustomer(u"0991234567"_s)},
      {{Step::waitingCustomer}, u"1234"_s, expectCustomer(u"1234"_s)},
      {{Step::waitingProducts}, u"099 123 4567"_s, expectOps({op(Op::add, u"123 4567"_s, 99)})},
      {{Step::waitingProducts}, u"0991234567"_s, expectOps({op(Op::add, u"0991234567"_s, 1)})},
      {{Step::idle, Step::waitingConfirmation}, u"María López"_s, expectType(Type::unknown)},
      // Lists of additions.
      {{Step::waitingProducts}, u"dos panes y tres leches"_s,
       expectOps({op(Op::add, u"panes"_s, 2), op(Op::add, u"leches"_s, 3)})},
      {{Step::waitingProducts}, u"pan y leche"_s, expectOps({op(Op::add, u"pan y leche"_s, 1)})},
      {{Step::waitingProducts}, u"pan, 2 leches"_s, expectOps({op(Op::add, u"pan"_s, 1), op(Op::add, u"leches"_s, 2)})},
      {{Step::waitingProducts}, u"Pan, leche"_s, expectOps({op(Op::add, u"pan leche"_s, 1)})},
      {{Step::waitingProducts}, u"los 3 yogures, una coca-cola y 1,5 quesos"_s,
       expectOps({op(Op::add, u"yogures"_s, 3), op(Op::add, u"coca cola"_s, 1), op(Op::add, u"quesos"_s, 1.5)})},
      {{Step::waitingProducts}, u"treinta y cinco panes"_s,
       expectOps({op(Op::add, u"treinta"_s, 1), op(Op::add, u"panes"_s, 5)})},
      {{Step::waitingProducts}, u"dieciséis panes"_s, expectOps({op(Op::add, u"dieciséis panes"_s, 1)})},
      {{Step::waitingProducts}, u"diecisiete panes y dieciocho leches"_s,
       expectOps({op(Op::add, u"panes y dieciocho leches"_s, 17)})},
      {{Step::waitingProducts}, u"0 panes y dos leches"_s, expectOps({op(Op::add, u"leches"_s, 2)})},
      {{Step::waitingProducts}, u"agrega 2 panes más"_s, expectOps({op(Op::increment, u"panes"_s, 2)})},
      {{Step::waitingProducts}, u"Agrega: 2 panes, 3 leches"_s,
       expectOps({op(Op::add, u"panes"_s, 2), op(Op::add, u"leches"_s, 3)})},
      {{Step::idle, Step::waitingConfirmation}, u"dame el producto arroz flor"_s,
       expectOps({op(Op::add, u"arroz flor"_s, 1)})},
      {{Step::idle, Step::waitingConfirmation}, u"dos panes"_s, expectType(Type::unknown)},
      // A phrase is the same with or without its accents, as push-to-talk's
      // speech form writes it.
      {kOpenSteps, u"anadir dos shampoo"_s, expectOps({op(Op::add, u"shampoo"_s, 2)})},
      {kOpenSteps, u"Añade dos shampoo"_s, expectOps({op(Op::add, u"shampoo"_s, 2)})},
      {kOpenSteps, u"quita el ultimo producto"_s, expectOps({op(Op::remove, kLast, std::nullopt)})},
      // Removing, decreasing, increasing.
      {kOpenSteps, u"Elimina 2 panes"_s, expectOps({op(Op::remove, u"2 panes"_s, std::nullopt)})},
      {kOpenSteps, u"borra el pan"_s, expectOps({op(Op::remove, u"pan"_s, std::nullopt)})},
      {kOpenSteps, u"quita 2 panes"_s, expectOps({op(Op::decrement, u"panes"_s, 2)})},
      {kOpenSteps, u"quita el último producto"_s, expectOps({op(Op::remove, kLast, std::nullopt)})},
      {kOpenSteps, u"aumenta tres leches"_s, expectOps({op(Op::increment, u"leches"_s, 3)})},
      // Quantities.
      {kOpenSteps, u"Cambia la cantidad a tres"_s, expectOps({op(Op::setQuantity, kLast, 3)})},
      {kOpenSteps, u"cambia la cantidad a cero"_s, expectType(Type::unknown)},
      {kOpenSteps, u"cambia la cantidad a muchos"_s, expectType(Type::unknown)},
      {kOpenSteps, u"deja el pan en cuarenta y dos"_s, expectOps({op(Op::setQuantity, u"pan"_s, 42)})},
      {kOpenSteps, u"cambia la cantidad de la leche a 2,5"_s, expectOps({op(Op::setQuantity, u"leche"_s, 2.5)})},
      // Prices.
      {kOpenSteps, u"Cambia el precio de la leche a 1,25"_s,
       expectOps({op(Op::setUnitPrice, u"leche"_s, std::nullopt, 1.25)})},
      {kOpenSteps, u"la leche cuesta un dólar con veinte"_s,
       expectOps({op(Op::setUnitPrice, u"leche"_s, std::nullopt, 1.20)})},
      {kOpenSteps, u"la leche cuesta 1.25"_s, expectOps({op(Op::setUnitPrice, u"leche"_s, std::nullopt, 1.25)})},
      {kOpenSteps, u"el pan cuesta 0,35"_s, expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, 0.35)})},
      {kOpenSteps, u"el pan cuesta cero"_s, expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, 0)})},
      {kOpenSteps, u"pon el precio de pan en dos punto cinco"_s,
       expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, 2.5)})},
      // Articles before a name, lists joined by "y" and an article, price
      // changes whose price is unreadable.
      {kOpenSteps, u"un arroz flor cuesta dos dólares"_s,
       expectOps({op(Op::setUnitPrice, u"arroz flor"_s, std::nullopt, 2)})},
      {{Step::waitingProducts}, u"agrega dos arroz flor y los pan de molde"_s,
       expectOps({op(Op::add, u"arroz flor"_s, 2), op(Op::add, u"pan de molde"_s, 1)})},
      {{Step::waitingProducts}, u"una leche y unas galletas"_s,
       expectOps({op(Op::add, u"leche"_s, 1), op(Op::add, u"galletas"_s, 1)})},
      {kOpenSteps, u"cambia precio de arroz flor a dos dólares"_s,
       expectOps({op(Op::setUnitPrice, u"arroz flor"_s, std::nullopt, 2)})},
      {kOpenSteps, u"cambia el precio del pan a 0,50"_s, expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, 0.5)})},
      {kOpenSteps, u"cambia precio de arroz flor a tres yogur de fresa"_s, expectType(Type::unknown)},
  };
  const InvoiceVoiceParser parser;
  for (const StepCase& c : cases) {
    for (const Step step : c.steps) {
      // The label names the step as well as the words, since one row runs once for each of its
      // steps and the utterance alone would not tell which run failed.
      expectReading(parser.parse(step, c.utterance), c.expected,
                    c.utterance + u" in "_s + invoice_voice_step::toString(step));
    }
  }
}

// rawText loses only the blanks around the utterance. Capitals, commas, accents and question marks
// stay, although the grammar itself ignores case and punctuation when it matches commands.
TEST(InvoiceVoiceParserTest, StepGrammarKeepsTheUtteranceAsSpoken) {
  const InvoiceVoiceParser parser;
  EXPECT_EQ(parser.parse(Step::waitingProducts, u"  Dos Panes, y tres leches. "_s).rawText,
            u"Dos Panes, y tres leches."_s);
  EXPECT_EQ(parser.parse(Step::idle, u" ¿Qué? "_s).rawText, u"¿Qué?"_s);
}

// A price as spoken and the amount it must give. An empty amount means that the price cannot be
// read, and then the whole sentence must be unknown, not a price change without a price.
struct MoneyCase {
  QString spoken;
  std::optional<double> amount;
};

TEST(InvoiceVoiceParserTest, SpokenPrices) {
  // "con" and "punto" treat the same number differently. After "con" it counts cents, so "un dólar
  // con cinco" is 1 + 5/100 = 1.05; after "punto" it is written out as decimals, so "dos punto
  // cinco" is 2.5 and "dos punto cero cinco" is 2.05. Cents go up to 99: "cien centavos" and "con
  // cien" are refused, not carried over into a dollar. Decimals stop at two digits, so "uno dos
  // tres" after "punto" is refused as well.
  const QList<MoneyCase> cases{
      {u"2,50"_s, 2.5},
      {u"3"_s, 3},
      {u"cincuenta centavos"_s, 0.5},
      {u"un centavo"_s, 0.01},
      {u"cien centavos"_s, std::nullopt},
      {u"un dólar con veinte"_s, 1.2},
      {u"un dólar con cinco"_s, 1.05},
      {u"dos dólares con noventa y nueve centavos"_s, 2.99},
      {u"dos dólares"_s, 2},
      {u"cien dólares con cien"_s, std::nullopt},
      // After "punto" or "coma" the digits are the decimals as written.
      {u"dos punto cinco"_s, 2.5},
      {u"dos coma cinco"_s, 2.5},
      {u"dos punto cincuenta"_s, 2.5},
      {u"dos punto cero cinco"_s, 2.05},
      {u"dos punto veinticinco"_s, 2.25},
      {u"tres punto treinta y cinco"_s, 3.35},
      {u"uno punto 05"_s, 1.05},
      {u"dos punto cien"_s, std::nullopt},
      {u"dos punto uno dos tres"_s, std::nullopt},
      {u"veintidós"_s, 22},
      {u"muchos"_s, std::nullopt},
  };
  const InvoiceVoiceParser parser;
  for (const MoneyCase& c : cases) {
    // Each price is put into a full sentence, so the row tests the path from the verb "cuesta" to
    // the unit price and not just a number reader on its own.
    const QString utterance = u"el pan cuesta "_s + c.spoken;
    const InvoiceVoiceIntent intent = parser.parse(Step::idle, utterance);
    // Tests whether an amount is present, not whether it is different from zero, so a row
    // expecting a price of 0 would still take this branch.
    if (c.amount) {
      expectReading(intent, expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, c.amount)}), utterance);
    } else {
      expectReading(intent, expectType(Type::unknown), utterance);
    }
  }
}

// One push-to-talk utterance. customerStep is handed to parseNatural as its first argument and is
// the only context the natural grammar gets about where the conversation stands.
struct NaturalCase {
  bool customerStep;
  QString utterance;
  testing::IntentExpectation expected;
};

// Covers parseNatural, where an amount without a name works on the current line: "dos" sets it to
// 2, "dos más" raises it by 2 and "quita uno" lowers it by 1. With a name, the amount becomes an
// addition, as in "tres coca colas". The customer flag decides bare names, so "Juan Pérez" is a
// customer when it is set, while "pan" without it is unknown. Clear commands such as "agrega dos
// panes" work even while a customer is awaited.
TEST(InvoiceVoiceParserTest, PushToTalkCommands) {
  // Some rows differ on purpose from StepGrammar. "treinta y cinco panes" is 35 of "panes" here,
  // but two additions there, and "dos panes más" is an addition here, while "agrega 2 panes más"
  // is an increment there. Customer names come back without accents, "juan perez" for "Juan
  // Pérez". "quita el pan" takes away one, but "bórrame el pan" removes the whole line. A negation
  // blocks the command after it, so "todavía no factures" must never become a checkout.
  const QList<NaturalCase> cases{
      {false, u"dos"_s, expectOps({op(Op::setQuantity, kCurrent, 2)})},
      {false, u"dos más"_s, expectOps({op(Op::increment, kCurrent, 2)})},
      {false, u"Agrégale dos, por favor"_s, expectOps({op(Op::increment, kCurrent, 2)})},
      {false, u"quita uno"_s, expectOps({op(Op::decrement, kCurrent, 1)})},
      {false, u"quita dos de esos"_s, expectOps({op(Op::decrement, kCurrent, 2)})},
      {false, u"otra más"_s, expectOps({op(Op::increment, kCurrent, 1)})},
      {false, u"otra"_s, expectOps({op(Op::setQuantity, kCurrent, 1)})},
      {false, u"ponme tres coca colas"_s, expectOps({op(Op::add, u"coca colas"_s, 3)})},
      {false, u"tres coca colas"_s, expectOps({op(Op::add, u"coca colas"_s, 3)})},
      {false, u"dos panes más"_s, expectOps({op(Op::add, u"panes"_s, 2)})},
      {false, u"déjale cinco"_s, expectOps({op(Op::setQuantity, kCurrent, 5)})},
      {false, u"cambia la cantidad a cinco"_s, expectOps({op(Op::setQuantity, kCurrent, 5)})},
      {false, u"cambia la cantidad a cero"_s, expectType(Type::unknown)},
      {false, u"mejor solo dos"_s, expectOps({op(Op::setQuantity, kCurrent, 2)})},
      {false, u"oye, dale tres nomás"_s, expectOps({op(Op::setQuantity, kCurrent, 3)})},
      {false, u"quita ese producto"_s, expectOps({op(Op::remove, kCurrent, std::nullopt)})},
      {false, u"eso no"_s, expectOps({op(Op::remove, kCurrent, std::nullopt)})},
      {false, u"treinta y cinco panes"_s, expectOps({op(Op::add, u"panes"_s, 35)})},
      {false, u"2,5 kilos de queso"_s, expectOps({op(Op::add, u"kilos de queso"_s, 2.5)})},
      // Lists, named products without amounts and prices go to the step grammar.
      {false, u"agrega dos panes y tres leches"_s,
       expectOps({op(Op::add, u"panes"_s, 2), op(Op::add, u"leches"_s, 3)})},
      {false, u"métele dos panes y tres leches"_s,
       expectOps({op(Op::add, u"panes"_s, 2), op(Op::add, u"leches"_s, 3)})},
      {false, u"quita el pan"_s, expectOps({op(Op::decrement, u"pan"_s, 1)})},
      {false, u"quítale el pan"_s, expectOps({op(Op::decrement, u"pan"_s, 1)})},
      {false, u"bórrame el pan"_s, expectOps({op(Op::remove, u"pan"_s, std::nullopt)})},
      {false, u"quita el último producto"_s, expectOps({op(Op::remove, kLast, std::nullopt)})},
      {false, u"cambia el precio de pan a 2,50"_s, expectOps({op(Op::setUnitPrice, u"pan"_s, std::nullopt, 2.5)})},
      {false, u"agrega dos arroz flor y los pan de molde"_s,
       expectOps({op(Op::add, u"arroz flor"_s, 2), op(Op::add, u"pan de molde"_s, 1)})},
      {false, u"cambia precio de arroz flor a dos yogur"_s, expectType(Type::unknown)},
      {false, u"pan"_s, expectType(Type::unknown)},
      {false, u"déjale el pan"_s, expectType(Type::unknown)},
      // Refusals, checkout and customers.
      {false, u"no, mejor dos"_s, expectType(Type::unknown)},
      {true, u"no, mejor dos"_s, expectType(Type::unknown)},
      {false, u"todavía no factures"_s, expectType(Type::unknown)},
      {false, u"ya, cobra eso"_s, expectType(Type::checkout)},
      {true, u"Haz la factura por favor"_s, expectType(Type::checkout)},
      {false, u"búscame a Juan Pérez"_s, expectCustomer(u"juan perez"_s)},
      // Every way the conversation names a customer, in either step.
      {true, u"selecciona el cliente Ana Paredes"_s, expectCustomer(u"ana paredes"_s)},
      {false, u"cambia el cliente a Ana Paredes"_s, expectCustomer(u"ana paredes"_s)},
      {true, u"a nombre del cliente Ana Paredes"_s, expectCustomer(u"ana paredes"_s)},
      {false, u"factura para Ana Paredes"_s, expectCustomer(u"ana paredes"_s)},
      {true, u"Juan Pérez"_s, expectCustomer(u"juan perez"_s)},
      {true, u"agrega dos panes"_s, expectOps({op(Op::add, u"panes"_s, 2)})},
      {true, u"0991234567"_s, expectCustomer(u"0991234567"_s)},
      {false, u""_s, expectType(Type::unknown)},
  };
  const InvoiceVoiceParser parser;
  for (const NaturalCase& c : cases) {
    // The suffix separates rows that use the same words with and without the flag, such as "no,
    // mejor dos".
    expectReading(parser.parseNatural(c.customerStep, c.utterance), c.expected,
                  c.utterance + (c.customerStep ? u" (customer step)"_s : QString()));
  }
}

// Which text comes back depends on who produced the reading. When the natural grammar answers by
// itself, rawText is the utterance untouched; when it hands a command on to the step grammar,
// rawText is the rewritten command.
TEST(InvoiceVoiceParserTest, PushToTalkRawTextIsTheUtteranceOrTheCommandHandedOn) {
  const InvoiceVoiceParser parser;
  EXPECT_EQ(parser.parseNatural(false, u"Oye, dos más"_s).rawText, u"Oye, dos más"_s);
  // The courtesy is dropped and "quítale" becomes the plain verb "quita" before the command is
  // handed on.
  EXPECT_EQ(parser.parseNatural(false, u"Por favor quítale el pan"_s).rawText, u"quita el pan"_s);
  // The rewritten command is in lower case and has the decimal comma turned into a point, "2,50"
  // to "2.50".
  EXPECT_EQ(parser.parseNatural(false, u"Cambia el precio de pan a 2,50"_s).rawText,
            u"cambia el precio de pan a 2.50"_s);
}

// Pins which operations and intents count as complete enough to carry out. The values are built
// directly here, because the parser is not expected to produce the invalid ones.
TEST(InvoiceVoiceParserTest, OperationAndIntentValidity) {
  // Takes every field, so that a case can leave out a value its type needs or give one it does not
  // use.
  const auto operation = [](Op type, const QString& product, std::optional<double> quantity,
                            std::optional<double> unitPrice) {
    return InvoiceVoiceProductOperation{
        .type = type, .productQuery = product, .quantity = quantity, .unitPrice = unitPrice};
  };
  // An addition needs a name that is more than blanks, and a quantity.
  EXPECT_TRUE(operation(Op::add, u"pan"_s, 1, std::nullopt).isValid());
  EXPECT_FALSE(operation(Op::add, u"  "_s, 1, std::nullopt).isValid());
  // Changes by an amount need that amount, and it must be above zero: a missing quantity and a
  // quantity of 0 both fail.
  EXPECT_FALSE(operation(Op::increment, u"pan"_s, std::nullopt, std::nullopt).isValid());
  EXPECT_FALSE(operation(Op::decrement, u"pan"_s, 0, std::nullopt).isValid());
  // Removing takes the whole line, so no quantity is needed.
  EXPECT_TRUE(operation(Op::remove, u"pan"_s, std::nullopt, std::nullopt).isValid());
  // A price of 0 is valid, which matches "el pan cuesta cero" in StepGrammar; the limit lies just
  // below, at -0.01. A quantity does not make up for a missing price, as the case after that
  // shows.
  EXPECT_TRUE(operation(Op::setUnitPrice, u"pan"_s, std::nullopt, 0).isValid());
  EXPECT_FALSE(operation(Op::setUnitPrice, u"pan"_s, std::nullopt, -0.01).isValid());
  EXPECT_FALSE(operation(Op::setUnitPrice, u"pan"_s, 2, std::nullopt).isValid());

  // Intents follow the same idea: unknown is never valid, checkout needs nothing else, and a
  // customer needs a name that is not blank.
  EXPECT_FALSE(InvoiceVoiceIntent::unknown(u"x"_s).isValid());
  EXPECT_TRUE(InvoiceVoiceIntent::simple(u"x"_s, Type::checkout).isValid());
  EXPECT_FALSE(InvoiceVoiceIntent::selectCustomer(u" "_s, u"x"_s).isValid());
  // A product intent needs at least one operation, and each of them must be valid. In the second
  // case the good "pan" does not save the list from "leche" with quantity 0.
  EXPECT_FALSE(InvoiceVoiceIntent::products({}, u"x"_s, Type::addProducts).isValid());
  EXPECT_FALSE(InvoiceVoiceIntent::products({operation(Op::add, u"pan"_s, 1, std::nullopt),
                                             operation(Op::add, u"leche"_s, 0, std::nullopt)},
                                            u"x"_s, Type::addProducts)
                   .isValid());

  // Input is blocked while the sale is processing and once it is completed, but not after an
  // error, where the user must still be able to speak or type.
  EXPECT_TRUE(invoice_voice_step::blocksUserInput(Step::processing));
  EXPECT_TRUE(invoice_voice_step::blocksUserInput(Step::completed));
  EXPECT_FALSE(invoice_voice_step::blocksUserInput(Step::error));
  // The text forms are compared exactly, so renaming a step or changing the format breaks these
  // lines. A missing price prints as null, and a whole quantity prints as 2, without decimals.
  EXPECT_EQ(invoice_voice_step::toString(Step::resolvingProduct), u"InvoiceVoiceStep.resolvingProduct"_s);
  EXPECT_EQ(InvoiceVoicePendingProductOperation::fromOperation(operation(Op::add, u"pan"_s, 2, std::nullopt))
                .toString(),
            u"InvoiceVoicePendingProductOperation(type: InvoiceVoiceProductOperationType.add, productQuery: \"pan\", "
            u"quantity: 2, unitPrice: null)"_s);
}

// A plural article where a product command's count goes, and a number cut
// short at the end, are not acted on; the same words elsewhere, and counts
// said as numbers, are. The words are judged as the grammar that acts on
// them reads them: push-to-talk's natural grammar, whose speech form has no
// accents ("anadir"), or the sheet's step grammar in its step.
TEST(InvoiceVoiceHearingTest, APluralArticleInACountsPlaceOrANumberCutShortIsUnclear) {
  // Left empty, it selects the push-to-talk grammar; a row with a step goes through the step
  // grammar instead.
  const std::optional<Step> pushToTalk;
  // The check works on whole words: "losa" and "Carlos" contain "los" but are not articles. It
  // also depends on the reading, since "a los Andrade" and "de las Nieves" belong to customers and
  // stand in no count's place. At the end of a sentence "un" or "veintiún" is unclear because the
  // word it counts is missing, while "veintiún dólares" is complete.
  const struct {
    QString words;
    std::optional<Step> step;
    bool unclear;
  } cases[] = {
      {u"agrega los pan de molde"_s, pushToTalk, true},
      {u"agrega tres arroz flor y las pan de molde"_s, pushToTalk, true},
      {u"ponme las carro de juguete"_s, pushToTalk, true},
      {u"Agrega LOS audífonos"_s, pushToTalk, true},
      {u"añadir las shampoo"_s, pushToTalk, true},
      {u"añade las shampoo"_s, pushToTalk, true},
      {u"añade las shampoo"_s, Step::waitingConfirmation, true},
      {u"las shampoo"_s, Step::waitingProducts, true},
      {u"agrega dos pan de molde"_s, pushToTalk, false},
      {u"agrega el pan de molde"_s, pushToTalk, false},
      {u"agrega una cola y dos pan de molde"_s, pushToTalk, false},
      {u"cliente Carlos Paredes"_s, pushToTalk, false},
      {u"búscame a los Andrade"_s, pushToTalk, false},
      {u"María de las Nieves"_s, Step::waitingCustomer, false},
      {u"agrega losa"_s, pushToTalk, false},
      // "un" and "veintiún" only stand before what they count.
      {u"el pan de molde cuesta un dólar coma veintiún"_s, pushToTalk, true},
      {u"cambia la cantidad a un"_s, pushToTalk, true},
      {u"el pan de molde cuesta veintiún dólares"_s, pushToTalk, false},
      {u"agrega un pan de molde"_s, pushToTalk, false},
  };
  for (const auto& c : cases) {
    // The reading must come from the same grammar that would act on the words, because isUnclear
    // judges the words together with what they were understood to mean.
    const InvoiceVoiceIntent reading =
        c.step ? InvoiceVoiceParser().parse(*c.step, c.words) : InvoiceVoiceHearing::readingOfPushToTalk(c.words);
    EXPECT_EQ(InvoiceVoiceHearing::isUnclear(c.words, reading), c.unclear) << c.words.toStdString();
  }
}

// A number or a verb in a change of the sale acts only when its own word was
// heard for sure, however sure the recogniser is of the sentence; the same
// sentence with those words sure acts, and so does a recogniser that cannot
// tell words apart.
TEST(InvoiceVoiceHearingTest, ANumberOrVerbInAChangeNeedsItsOwnWordHeardForSure) {
  // Six words, so wordConfidences needs six entries: "agrega" is at index 0, "dos" at 1, "shampoo"
  // at 2, "y" at 3, "once" at 4 and "detergente" at 5.
  const QString words = u"agrega dos shampoo y once detergente"_s;
  const InvoiceVoiceIntent reading = InvoiceVoiceHearing::readingOfPushToTalk(words);
  // The sentence confidence stays at 0.9 in each call, so only the word confidences can change the
  // outcome.
  const auto heard = [&words](QList<double> each) {
    return SpeechRecognitionResult{.recognizedWords = words, .finalResult = true, .confidence = 0.9,
                                   .wordConfidences = std::move(each)};
  };
  // One weak word is enough to refuse: first the second count "once", then the count "dos", then
  // the verb "agrega".
  EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard({0.9, 0.9, 0.9, 0.9, 0.2, 0.9}), reading));
  EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard({0.9, 0.2, 0.9, 0.9, 0.9, 0.9}), reading));
  EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard({0.2, 0.9, 0.9, 0.9, 0.9, 0.9}), reading));
  // Here the weak words are "shampoo", "y" and "detergente". None of them is a number or a verb,
  // so they do not hold the change back.
  EXPECT_TRUE(InvoiceVoiceHearing::mayAct(heard({0.9, 0.9, 0.2, 0.2, 0.9, 0.2}), reading));
  // An empty list stands for a recogniser that gives no word confidences, and then the sentence
  // confidence decides alone.
  EXPECT_TRUE(InvoiceVoiceHearing::mayAct(heard({}), reading));
  // Confidences that do not line up with the words vouch for no number.
  EXPECT_FALSE(InvoiceVoiceHearing::mayAct(heard({0.9, 0.9}), reading));
  // Push-to-talk's verb that sets the line in focus.
  const QString setting = u"déjale cuatro"_s;
  // The number is sure at 0.9, so the refusal can only come from the verb at 0.4.
  EXPECT_FALSE(InvoiceVoiceHearing::mayAct(
      SpeechRecognitionResult{.recognizedWords = setting, .finalResult = true, .confidence = 0.9,
                              .wordConfidences = {0.4, 0.9}},
      InvoiceVoiceHearing::readingOfPushToTalk(setting)));
  // Adding to the line and setting it differ by the verb alone ("déjale
  // cuatro" heard "agrégale cuatro", the verb at 0.86): those verbs need more
  // than the others, which keep the usual bar.
  const auto verbAt = [](const QString& said, double verb) {
    // Every word is fully sure except the first, which must be the verb. Splitting at single
    // spaces gives one entry for each word, and the list has to match the words or it would be
    // refused for that reason instead.
    QList<double> each(said.split(u' ').size(), 1.0);
    each.first() = verb;
    return InvoiceVoiceHearing::mayAct(SpeechRecognitionResult{.recognizedWords = said, .finalResult = true,
                                                               .confidence = 0.9, .wordConfidences = each},
                                       InvoiceVoiceHearing::readingOfPushToTalk(said));
  };
  // 0.86 is above the usual bar for verbs but below the one for adding and setting, so the same
  // confidence is refused here and accepted for "aumenta" below. EachBarHoldsAtItsEdge pins the
  // exact limits.
  for (const QString& said : {u"agrégale cuatro"_s, u"déjale cuatro"_s, u"añade dos shampoo"_s}) {
    EXPECT_FALSE(verbAt(said, 0.86)) << said.toStdString();
    EXPECT_TRUE(verbAt(said, 0.95)) << said.toStdString();
  }
  EXPECT_TRUE(verbAt(u"aumenta tres azúcar blanca"_s, 0.86));
  // Digits of an identification change no product.
  const QString digits = u"uno siete uno cero cero tres nueve cinco nueve cinco"_s;
  // Ten number words with a confidence of 0.2 each would stop a product change, but in
  // waitingCustomer they are read as a customer, so the bar for numbers does not apply.
  EXPECT_TRUE(InvoiceVoiceHearing::mayAct(
      SpeechRecognitionResult{.recognizedWords = digits, .finalResult = true, .confidence = 0.9,
                              .wordConfidences = QList<double>(10, 0.2)},
      InvoiceVoiceParser().parse(Step::waitingCustomer, digits)));
}

// While a yes/no question waits its answers pass on a bar of their own (a
// plain "no" comes far below the usual one), a yes only with its words heard
// for sure against the no, and other words only when heard for sure; the
// recogniser then hears no count without a name to count.
TEST(InvoiceVoiceHearingTest, AnAnswerToAWaitingQuestionPassesOnItsOwnBar) {
  // sentence is the confidence in the whole utterance and each holds one confidence per word.
  // asked tells whether a yes/no question is waiting, and acts is the expected answer of mayAct.
  struct Case {
    QString words;
    double sentence;
    QList<double> each;
    bool asked;
    bool acts;
  };
  // Rows with the same words differ in one input, to show what decides. "no" at 0.05 acts only
  // while asked, and at 0.01 not even then. "ok" has a better sentence confidence than the
  // accepted "sí", 0.25 against 0.05, but its word is at 0.25 and not 1. For "pon un arroz flor"
  // the question raises the bar: 0.67 is enough when nothing is asked, but not while an answer is
  // awaited.
  const Case cases[] = {
      {u"no"_s, 0.05, {0.29}, true, true},
      {u"no"_s, 0.05, {0.29}, false, false},
      {u"no"_s, 0.01, {0.29}, true, false},
      {u"cancelar"_s, 0.05, {1}, true, true},
      {u"sí"_s, 0.05, {1}, true, true},
      {u"sí"_s, 0.05, {1}, false, false},
      // "ok" heard for "no": the yes lost to the no.
      {u"ok"_s, 0.25, {0.25}, true, false},
      {u"pon un arroz flor"_s, 0.67, {1, 1, 1, 1}, true, false},
      {u"pon un arroz flor"_s, 0.85, {1, 1, 1, 1}, true, true},
      {u"pon un arroz flor"_s, 0.67, {1, 1, 1, 1}, false, true},
  };
  for (const Case& c : cases) {
    // Several rows share their words, so the trace adds the confidence and the question to tell
    // them apart.
    SCOPED_TRACE(c.words.toStdString() + " " + std::to_string(c.sentence) + (c.asked ? " asked" : ""));
    const SpeechRecognitionResult heard{
        .recognizedWords = c.words, .finalResult = true, .confidence = c.sentence, .wordConfidences = c.each};
    EXPECT_EQ(InvoiceVoiceHearing::mayAct(heard, InvoiceVoiceHearing::readingOfPushToTalk(c.words), c.asked), c.acts);
  }
  // Built from one product and one customer name, which is enough to get sentence patterns with
  // the <count> and <name> placeholders.
  const SpeechVocabulary sale = InvoiceVoiceVocabulary::build({u"Arroz Flor 2 kg"_s}, {u"Ana Paredes"_s});
  const SpeechVocabulary asking = InvoiceVoiceHearing::vocabularyWhileAsking(sale);
  // Asking narrows the sentence patterns, not the known phrases, so product and customer names can
  // still be heard.
  EXPECT_EQ(asking.phrases, sale.phrases);
  for (const QString& sentence : sale.sentences) {
    // A pattern with a count but no name, which would let a bare number be heard in place of an
    // answer.
    const bool countAlone = sentence.contains(u"<count>"_s) && !sentence.contains(u"<name>"_s);
    // Checks both directions: patterns with a count alone must be gone, and all the others must
    // still be there.
    EXPECT_EQ(asking.sentences.contains(sentence), !countAlone) << sentence.toStdString();
  }
  // Exactly one group of rivals is added, at the end. This must stop the test on failure, because
  // the lines below read the last group and would have nothing to read in an empty list.
  ASSERT_EQ(asking.rivals.size(), sale.rivals.size() + 1);
  // The order inside the new group matters: the meanings for yes come first and those for no come
  // last.
  EXPECT_TRUE(asking.rivals.last().meanings.first().contains(u"sí"_s));
  EXPECT_TRUE(asking.rivals.last().meanings.last().contains(u"no"_s));
}

// Each bar at its edge: a confidence just below it refuses (or asks), one at
// it passes. Moving a bar either way fails a row ("once" heard at 0.67 for
// "un" would add eleven at a number bar of 0.6).
TEST(InvoiceVoiceHearingTest, EachBarHoldsAtItsEdge) {
  // bar is only a label for the failure trace; it does not choose which limit is tested. The words
  // and the confidences do that.
  struct Case {
    const char* bar;
    QString words;
    double sentence;
    QList<double> each;
    bool acts;
  };
  // The rows come in pairs that differ in a single confidence, one step of 0.01 apart, with the
  // other values high enough not to interfere. The limits are 0.50 for the sentence, 0.70 for a
  // number or a change verb and 0.90 for the verbs that add or set. Numbers do not all share one
  // limit: "once" passes at 0.70 in "agrega once detergente", while "doce" in "dame doce ron
  // añejo" is still refused at 0.94 and needs 0.95.
  const Case gate[] = {
      {"sentence", u"agrega dos shampoo"_s, 0.49, {1, 1, 1}, false},
      {"sentence", u"agrega dos shampoo"_s, 0.50, {1, 1, 1}, true},
      {"number", u"agrega once detergente"_s, 0.9, {1, 0.69, 1}, false},
      {"number", u"agrega once detergente"_s, 0.9, {1, 0.70, 1}, true},
      {"change verb", u"aumenta tres azúcar blanca"_s, 0.9, {0.69, 1, 1, 1}, false},
      {"change verb", u"aumenta tres azúcar blanca"_s, 0.9, {0.70, 1, 1, 1}, true},
      {"add verb", u"agrégale cuatro"_s, 0.9, {0.89, 1}, false},
      {"add verb", u"agrégale cuatro"_s, 0.9, {0.90, 1}, true},
      {"set verb", u"déjale cuatro"_s, 0.9, {0.89, 1}, false},
      {"set verb", u"déjale cuatro"_s, 0.9, {0.90, 1}, true},
      {"long count", u"dame doce ron añejo"_s, 0.9, {1, 0.94, 1, 1}, false},
      {"long count", u"dame doce ron añejo"_s, 0.9, {1, 0.95, 1, 1}, true},
  };
  for (const Case& c : gate) {
    SCOPED_TRACE(std::string(c.bar) + " " + c.words.toStdString() + " " + std::to_string(c.sentence));
    const SpeechRecognitionResult heard{
        .recognizedWords = c.words, .finalResult = true, .confidence = c.sentence, .wordConfidences = c.each};
    // Called without the asked argument, so these are the limits that hold when no question is
    // waiting.
    EXPECT_EQ(InvoiceVoiceHearing::mayAct(heard, InvoiceVoiceHearing::readingOfPushToTalk(c.words)), c.acts);
  }
  // Sure enough to act on a costly change without asking.
  const Case sure[] = {
      {"sentence", u"quince azúcar"_s, 0.79, {1, 1}, false},
      {"sentence", u"quince azúcar"_s, 0.80, {1, 1}, true},
      {"sentence", u"facturar a lucía villacís"_s, 0.79, {}, false},
      {"sentence", u"facturar a lucía villacís"_s, 0.80, {}, true},
      {"word", u"quince azúcar"_s, 0.95, {0.69, 1}, false},
      {"word", u"quince azúcar"_s, 0.95, {0.70, 1}, true},
  };
  // In this table acts means heard for sure. The sentence needs 0.80 here instead of 0.50, and a
  // single word at 0.69 fails even with the sentence at 0.95. Rows without word confidences are
  // judged by the sentence alone.
  for (const Case& c : sure) {
    SCOPED_TRACE(std::string(c.bar) + " " + c.words.toStdString() + " " + std::to_string(c.sentence));
    const SpeechRecognitionResult heard{
        .recognizedWords = c.words, .finalResult = true, .confidence = c.sentence, .wordConfidences = c.each};
    // Takes no reading, unlike mayAct: the answer rests on what was heard, not on the command it
    // was understood as.
    EXPECT_EQ(InvoiceVoiceHearing::heardForSure(heard), c.acts);
  }
}

}  // namespace
}  // namespace tallora
