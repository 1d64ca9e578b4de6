/*
 * Checks the rules of a sale without a page or a server: when a draft can be quoted, mapped to a
 * request or checked out, how typed numbers are read and written, and what each edit does to the
 * draft. Small builders make a valid draft, line or product, and tables of cases change one thing
 * at a time. The notifier tests apply one operation to a known two-line sale and describe the
 * outcome as text, which shows refusals, changes and non-changes in the same form. Successful
 * changes must also move the quote sequence and the idempotency key.
 */
#include "core/errors/invalid_argument_error.h"
#include "features/pos/application/pos_invoice_mapper.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <limits>

namespace tallora::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with everything, so a plain "less than zero" test would let it through; the
// cases below use it to make sure that it is refused.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Builds a valid line whose name and code derive from its id, so that messages naming a product
// can be predicted: "p2" becomes "Producto p2".
PosItem line(const QString& id, double quantity = 1, double price = 2) {
  return PosItem{id, QStringLiteral("Producto ") + id, QStringLiteral("C-") + id, std::nullopt, quantity, price};
}

// The smallest useful valid draft. Its second line has quantity 0.5 and price 0, so each test that
// starts here also relies on fractional quantities and free products being accepted.
PosDraft complete() {
  PosDraft draft;
  draft.ptoEmissionId = QStringLiteral("ep-1");
  draft.customerId = QStringLiteral("c-1");
  draft.items = {line(QStringLiteral("p1")), line(QStringLiteral("p2"), 0.5, 0)};
  return draft;
}

// Ties two judgements together: canQuote() must be false exactly where the mapper refuses the
// draft, and the mapper must name the reason.
TEST(PosDraftRules, CanQuoteNeedsEveryPartAndTheMapperSaysWhichIsMissing) {
  struct Case {
    const char* what;
    std::function<void(PosDraft&)> change;
    const char* mapperMessage;  // null: maps
  };
  // Blank text counts as missing, as the emission point of two spaces shows. A line fault gives
  // one shared message whatever the field, while an infinite tip and a negative one are told
  // apart.
  const QList<Case> cases{
      {"complete", [](PosDraft&) {}, nullptr},
      {"no emission point", [](PosDraft& d) { d.ptoEmissionId.reset(); }, "No se ha seleccionado un punto de emisión."},
      {"blank emission point", [](PosDraft& d) { d.ptoEmissionId = "  "; }, "No se ha seleccionado un punto de emisión."},
      {"blank customer", [](PosDraft& d) { d.customerId = " \t"; }, "No se ha seleccionado un cliente."},
      {"no lines", [](PosDraft& d) { d.items.clear(); }, "La factura debe contener al menos un producto."},
      {"quantity 0", [](PosDraft& d) { d.items[1].quantity = 0; },
       "Existen productos con información inválida en el carrito."},
      {"negative price", [](PosDraft& d) { d.items[0].unitPrice = -0.01; },
       "Existen productos con información inválida en el carrito."},
      {"infinite quantity", [](PosDraft& d) { d.items[0].quantity = kInf; },
       "Existen productos con información inválida en el carrito."},
      {"nan price", [](PosDraft& d) { d.items[0].unitPrice = kNan; },
       "Existen productos con información inválida en el carrito."},
      {"blank name", [](PosDraft& d) { d.items[0].name = " "; },
       "Existen productos con información inválida en el carrito."},
      {"negative term", [](PosDraft& d) { d.term = -1; }, "El plazo no puede ser negativo."},
      {"negative tip", [](PosDraft& d) { d.tip = -1; }, "La propina no puede ser negativa."},
      {"infinite tip", [](PosDraft& d) { d.tip = kInf; }, "La propina no es válida."},
      {"blank observation", [](PosDraft& d) { d.observation = "   "; }, "La observación no puede estar vacía."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes its own fresh draft, so faults do not add up.
    PosDraft draft = complete();
    c.change(draft);
    EXPECT_EQ(draft.canQuote(), c.mapperMessage == nullptr);
    if (c.mapperMessage) {
      // Mapping must throw a StateError; returning normally is recorded as a failure. The complete
      // draft is mapped in the next test.
      try {
        PosInvoiceMapper::toInvoiceRequest(draft);
        ADD_FAILURE() << "mapped";
      } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.mapperMessage));
      }
    }
  }
}

TEST(PosDraftRules, TheRequestCarriesOnlyWhatTheServerNeeds) {
  PosDraft draft = complete();
  draft.observation = QStringLiteral("  Entrega en bodega ");
  draft.tip = 1.5;
  draft.term = 30;
  draft.paymentMethod = InvoicePaymentMethod::creditCard;
  const InvoiceRequest request = PosInvoiceMapper::toInvoiceRequest(draft);
  // The observation is expected trimmed, and each line reduced to product id, quantity and price:
  // names and codes stay behind in the draft.
  const InvoiceRequest expected{std::nullopt, "ep-1", "c-1", InvoiceSaleChannel::pos,
                                InvoicePaymentMethod::creditCard, 30, 1.5, "Entrega en bodega",
                                {{"p1", 1, 2}, {"p2", 0.5, 0}}};
  EXPECT_EQ(request.toString(), expected.toString());
  // The draft's own text gives the number of lines instead of the lines, and leaves the
  // observation out.
  EXPECT_EQ(draft.toString(),
            "PosDraft(paysheetId: null, ptoEmissionId: ep-1, customerId: c-1, saleChannel: POS, "
            "paymentMethod: InvoicePaymentMethod.creditCard, term: 30, tip: 1.5, items: 2)");
}

TEST(PosDraftRules, LinesAreFoundByTheTrimmedIdExactlyAndCompareByValue) {
  const PosDraft draft = complete();
  // The id asked for is trimmed, but upper and lower case remain different. A blank id finds
  // nothing, even though trimming makes it empty.
  EXPECT_EQ(draft.itemByProductId(QStringLiteral("  p2 "))->quantity, 0.5);
  EXPECT_FALSE(draft.itemByProductId(QStringLiteral("P2")));
  EXPECT_FALSE(draft.itemByProductId(QStringLiteral("   ")));
  EXPECT_EQ(line("a", 2, 1), line("a", 2.0, 1.0));
  PosItem other = line("a", 2, 1);
  // A field that affects no amount still makes two lines unequal, so a change to it counts as a
  // change of the draft.
  other.codeAuxiliar = QStringLiteral("X");
  EXPECT_NE(other, line("a", 2, 1));
  EXPECT_NE(line("a", 3, 1), line("a", 2, 1));
}

// An error message lasts for one state only: a copy that does not mention it loses it, so an old
// error cannot linger after the next change.
TEST(PosDraftRules, AStateCopyDropsTheErrorUnlessPassedAgain) {
  PosState state;
  state.errorMessage.emplace(QStringLiteral("falló"));
  EXPECT_FALSE(state.copyWith({.isQuoting = true}).errorMessage);
  EXPECT_EQ(state.copyWith({.errorMessage = QStringLiteral("otro")}).errorMessage, "otro");
  state.quote = InvoiceQuote{};
  // When a copy is given a quote and told to clear it as well, clearing wins.
  EXPECT_FALSE(state.copyWith({.quote = InvoiceQuote{}, .clearQuote = true}).quote);
  EXPECT_TRUE(state.copyWith({}).sameDraft(state));
}

TEST(PosDraftRules, TypedNumbersMustBePlainAndFinite) {
  // A comma serves as the decimal sign, so " 1,5 " reads as 1.5, and a leading dollar sign is
  // ignored. Exponents are refused even when the value is finite: "1e3" gives nothing, not 1000.
  const QList<std::pair<const char*, std::optional<double>>> cases{
      {"2", 2},       {" 1,5 ", 1.5}, {"$3.25", 3.25}, {".5", 0.5},          {"inf", std::nullopt},
      {"-inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"1e3", std::nullopt},
      {"", std::nullopt},     {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"infinity", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parsePosDecimal(QString::fromUtf8(text)), expected) << text;
  }
  // A term is a whole number that is not negative; 1.5 is refused, not rounded.
  EXPECT_EQ(parsePosTerm(QStringLiteral(" 30 ")), 30);
  EXPECT_EQ(parsePosTerm(QStringLiteral("inf")), std::nullopt);
  EXPECT_EQ(parsePosTerm(QStringLiteral("-1")), std::nullopt);
  EXPECT_EQ(parsePosTerm(QStringLiteral("1.5")), std::nullopt);
}

// A line's numbers are edited from texts that read back as the same numbers.
TEST(PosDraftRules, ALinesNumbersAreEditedFromEveryDigitTheyCarry) {
  // Decimals are written in steps of two, four and six, using the shortest that keeps the value:
  // 2.5 gives "2.50", 1.234 needs three and gets four, "1.2340", and 0.123456 needs all six.
  const QList<std::pair<double, const char*>> prices{
      {3, "3.00"},          {2.5, "2.50"},         {0.8929, "0.8929"},
      {0.123456, "0.123456"}, {1234.5, "1234.50"}, {0, "0.00"},
      {1.234, "1.2340"},    {123456789012.005, "123456789012.0050"}};
  for (const auto& [price, text] : prices) {
    EXPECT_EQ(posUnitPriceText(price), text) << text;
    // The text is read back and compared exactly, so opening a line for editing and accepting it
    // untouched cannot alter its price.
    EXPECT_EQ(readPosUnitPrice(posUnitPriceText(price)).value, price) << text;
  }
  // A price worked out elsewhere with more digits than a line carries opens
  // as the nearest one it carries.
  EXPECT_EQ(posUnitPriceText(0.1 + 0.2), "0.30");
  // Beyond six decimals the price is rounded: 2.123456789 becomes 2.123457. With twelve whole
  // digits fewer decimals are kept, so .0049 comes out as .0050, the same text as for .005.
  EXPECT_EQ(posUnitPriceText(2.123456789), "2.123457");
  EXPECT_EQ(posUnitPriceText(123456789012.0049), "123456789012.0050");
  // Quantities differ from prices in that whole ones have no decimals: 2 stays "2". Below one,
  // 0.125 keeps its three decimals, while 2.125 is padded to "2.1250".
  const QList<std::pair<double, const char*>> quantities{
      {2, "2"}, {1.5, "1.50"}, {1.2345, "1.2345"}, {0.125, "0.125"}, {2.125, "2.1250"}, {1000000, "1000000"}};
  for (const auto& [quantity, text] : quantities) {
    EXPECT_EQ(posQuantityText(quantity), text) << text;
    EXPECT_EQ(readPosQuantity(posQuantityText(quantity)).value, quantity) << text;
  }
}

// Only the first problem is reported, so the order is part of the rule: customer, then emission
// point, then lines. The first case lacks both customer and point, and names the customer.
TEST(PosDraftRules, CheckoutValidationSpeaksToTheCashierInItsOwnOrder) {
  struct Case {
    const char* what;
    std::function<void(PosDraft&)> change;
    const char* message;
  };
  const QList<Case> cases{
      {"no customer nor point", [](PosDraft& d) { d.customerId.reset(); d.ptoEmissionId.reset(); },
       "Debes seleccionar un cliente antes de facturar."},
      {"no point", [](PosDraft& d) { d.ptoEmissionId.reset(); }, "No existe un punto de emisión seleccionado."},
      {"no lines", [](PosDraft& d) { d.items.clear(); }, "Debes agregar al menos un producto antes de facturar."},
      {"second line quantity 0, third negative price",
       [](PosDraft& d) {
         // The draft now has two faulty lines, the second with quantity 0 and the third with price
         // -1; the expected message belongs to the earlier one.
         d.items[1].quantity = 0;
         d.items << line("p3", 1, -1);
       },
       "La cantidad de los productos debe ser mayor que cero."},
      {"blank product id", [](PosDraft& d) { d.items[0].productId = " "; }, "Existe un producto inválido en la venta."},
      {"nan price", [](PosDraft& d) { d.items[0].unitPrice = kNan; },
       "El precio unitario de los productos no puede ser negativo."},
  };
  for (const Case& c : cases) {
    PosDraft draft = complete();
    c.change(draft);
    EXPECT_EQ(PosCheckoutNotifier::_validateDraft(draft), QString::fromUtf8(c.message)) << c.what;
  }
  // Checkout accepts a blank observation, although canQuote() and the mapper refuse the same
  // draft.
  PosDraft blankObservation = complete();
  blankObservation.observation = QStringLiteral(" ");
  EXPECT_EQ(PosCheckoutNotifier::_validateDraft(blankObservation), std::nullopt);
}

// An invoice's amounts carry twelve whole digits and cents: a line's value
// with its taxes, and the sale's total with the tip, must fit them.
TEST(PosDraftRules, CheckoutRefusesASaleWhoseAmountsCannotFitAnInvoice) {
  const QString lineOver = QStringLiteral(
      "El valor de la línea 2 (Producto p2) con sus impuestos supera las 12 cifras enteras que admite el SRI.");
  const QString totalOver = QStringLiteral("El total de la venta supera las 12 cifras enteras que admite el SRI.");
  struct Case {
    const char* what;
    std::function<void(PosDraft&)> change;
    std::optional<QString> message;
  };
  // The limit is 999999999999.99, which itself still fits. Lines are judged before the total:
  // 400000000000 x 3 is 1.2e12 and exceeds both limits, yet the line is reported. Two lines of
  // 6e11 fit singly, and only their sum of 1.2e12 is refused.
  const QList<Case> cases{
      {"a line at the largest amount", [](PosDraft& d) { d.items = {line("p1", 1, 999999999999.99)}; }, std::nullopt},
      {"a line a cent over", [](PosDraft& d) { d.items[1] = line("p2", 1, 1000000000000); }, lineOver},
      {"a line whose IVA takes it over",
       [](PosDraft& d) {
         // The price fits by itself, but 15 percent on top makes 1149999999998.85, so the check
         // must include the taxes.
         d.items[1] = line("p2", 1, 999999999999);
         d.items[1].rates.ivaPercent = 15;
       },
       lineOver},
      {"a line whose quantity takes it over", [](PosDraft& d) { d.items[1] = line("p2", 400000000000, 3); }, lineOver},
      {"two lines that fit alone", [](PosDraft& d) { d.items = {line("p1", 1, 6e11), line("p2", 1, 6e11)}; },
       totalOver},
      {"the tip takes it over",
       [](PosDraft& d) {
         // The line uses up the whole limit, so a tip of one cent brings the total to
         // 1000000000000.00.
         d.items = {line("p1", 1, 999999999999.99)};
         d.tip = 0.01;
       },
       totalOver},
  };
  for (const Case& c : cases) {
    PosDraft draft = complete();
    c.change(draft);
    EXPECT_EQ(PosCheckoutNotifier::_validateDraft(draft), c.message) << c.what;
  }
}

// What an operation did to a sale of "a" (1 at 2) and "b" (2 at 3):
// "raised <name>: <message>", or whether the draft changed and its lines.
QString outcomeOf(const std::function<void(PosNotifier&)>& operation) {
  PosNotifier notifier(nullptr, nullptr);
  notifier.initialize(QStringLiteral(" ep-1 "));
  notifier.addItem(line("a", 1, 2));
  notifier.addItem(line("b", 2, 3));
  // A copy taken before the operation; comparing with it by value is what separates "changed" from
  // "same".
  const auto before = notifier.state().draft;
  const quint64 sequence = notifier.quoteSequence();
  try {
    operation(notifier);
  } catch (const InvalidArgumentError& e) {
    // A refused operation must leave the draft exactly as it was, with nothing half applied.
    EXPECT_EQ(notifier.state().draft, before);
    return QStringLiteral("raised ") + e.name() + QStringLiteral(": ") + e.message();
  }
  QStringList lines;
  for (const PosItem& item : notifier.state().draft->items) {
    // A line is written as id, "x", quantity, "@", price, so the untouched sale reads "ax1@2
    // bx2@3".
    lines << item.productId + u'x' + numberText(item.quantity) + u'@' + numberText(item.unitPrice);
  }
  const bool changed = notifier.state().draft != before;
  // One real change moves the sequence by exactly one, and an operation without effect must not
  // move it, as nothing new needs quoting.
  EXPECT_EQ(notifier.quoteSequence(), sequence + (changed ? 1 : 0));
  EXPECT_EQ(notifier.state().draft->ptoEmissionId, "ep-1");
  return (changed ? QStringLiteral("changed ") : QStringLiteral("same ")) + lines.join(u' ');
}

// The blank main code and the filled auxiliary one show that a product without a usable main code
// can still be added to a sale.
Product product(const QString& id, const QString& name = QStringLiteral("Arroz"), double price = 1.5) {
  Product p;
  p.id = id;
  p.name = name;
  p.codeMain = QStringLiteral("  ");
  p.codeAuxiliar = QStringLiteral("AUX");
  p.basePrice = price;
  return p;
}

TEST(PosNotifierRules, LineAndCustomerOperations) {
  struct Case {
    const char* what;
    std::function<void(PosNotifier&)> operation;
    const char* expected;
  };
  // Adding "a" again sums quantities, 1 + 2 = 3, and keeps price 2, not 9. Values are checked
  // before the line is looked up: a negative price raises even for a missing line, while a valid
  // quantity for one is ignored. A bad step differs from a bad quantity: incrementing by infinity
  // does nothing, but setting NaN raises.
  const QList<Case> cases{
      {"same product merges, first price kept", [](PosNotifier& n) { n.addItem(line("a", 2, 9)); },
       "changed ax3@2 bx2@3"},
      {"new product appended", [](PosNotifier& n) { n.addProduct(product(" c "), 1.5); },
       "changed ax1@2 bx2@3 cx1.5@1.5"},
      {"addProduct quantity 0", [](PosNotifier& n) { n.addProduct(product("c"), 0); },
       "raised quantity: La cantidad debe ser mayor que cero."},
      {"addProduct infinite quantity", [](PosNotifier& n) { n.addProduct(product("c"), kInf); },
       "raised quantity: La cantidad no es válida."},
      {"addProduct blank id", [](PosNotifier& n) { n.addProduct(product(" ")); },
       "raised product.id: El producto debe tener un identificador válido."},
      {"addProduct blank name", [](PosNotifier& n) { n.addProduct(product("c", " ")); },
       "raised product.name: El producto debe tener un nombre válido."},
      {"invalid item", [](PosNotifier& n) { n.addItem(line("c", 1, -1)); },
       "raised item: El producto agregado al POS no es válido."},
      {"remove", [](PosNotifier& n) { n.removeItem(" a "); }, "changed bx2@3"},
      {"remove missing", [](PosNotifier& n) { n.removeItem("zz"); }, "same ax1@2 bx2@3"},
      {"quantity", [](PosNotifier& n) { n.setItemQuantity("b", 5); }, "changed ax1@2 bx5@3"},
      {"quantity unchanged", [](PosNotifier& n) { n.setItemQuantity("b", 2); }, "same ax1@2 bx2@3"},
      {"quantity 0 removes", [](PosNotifier& n) { n.setItemQuantity("a", 0); }, "changed bx2@3"},
      {"quantity nan", [](PosNotifier& n) { n.setItemQuantity("a", kNan); },
       "raised quantity: La cantidad no es válida."},
      {"quantity of a missing line", [](PosNotifier& n) { n.setItemQuantity("zz", 3); }, "same ax1@2 bx2@3"},
      {"price", [](PosNotifier& n) { n.setItemUnitPrice("a", 0); }, "changed ax1@0 bx2@3"},
      {"price unchanged", [](PosNotifier& n) { n.setItemUnitPrice("a", 2); }, "same ax1@2 bx2@3"},
      {"negative price of a missing line", [](PosNotifier& n) { n.setItemUnitPrice("zz", -1); },
       "raised unitPrice: El precio unitario no puede ser negativo."},
      {"infinite price", [](PosNotifier& n) { n.setItemUnitPrice("a", kInf); },
       "raised unitPrice: El precio unitario no es válido."},
      {"increment", [](PosNotifier& n) { n.incrementItem("a"); }, "changed ax2@2 bx2@3"},
      {"increment by inf", [](PosNotifier& n) { n.incrementItem("a", kInf); }, "same ax1@2 bx2@3"},
      // The voice and the scanner change quantities here: a line that could
      // not be invoiced is refused, not applied.
      {"price whose line would not fit", [](PosNotifier& n) { n.setItemUnitPrice("b", 500000000000); },
       "raised item: El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI."},
      {"quantity whose line would not fit", [](PosNotifier& n) { n.setItemQuantity("b", 400000000000); },
       "raised item: El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI."},
      {"increment whose line would not fit", [](PosNotifier& n) { n.incrementItem("b", 400000000000); },
       "raised item: El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI."},
      {"merge whose line would not fit", [](PosNotifier& n) { n.addItem(line("b", 400000000000, 3)); },
       "raised item: El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI."},
      {"product whose IVA takes its line over",
       [](PosNotifier& n) {
         // The untaxed price is within twelve whole digits; the product's 15 percent takes it to
         // 1149999999998.85, so adding it must already count the tax.
         Product taxed = product("c", QStringLiteral("Arroz"), 999999999999);
         taxed.taxIvaFee = 15;
         n.addProduct(taxed);
       },
       "raised item: El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI."},
      {"decrement 1 of 1 removes", [](PosNotifier& n) { n.decrementItem("a"); }, "changed bx2@3"},
      {"decrement by 0.5", [](PosNotifier& n) { n.decrementItem("b", 0.5); }, "changed ax1@2 bx1.5@3"},
      {"decrement by 0", [](PosNotifier& n) { n.decrementItem("b", 0); }, "same ax1@2 bx2@3"},
      {"customer", [](PosNotifier& n) { n.setCustomerId(" c-1 "); }, "changed ax1@2 bx2@3"},
      {"blank customer", [](PosNotifier& n) { n.setCustomerId("  "); },
       "raised customerId: El cliente no puede estar vacío."},
      {"blank observation is N/A, unchanged", [](PosNotifier& n) { n.setObservation("   "); }, "same ax1@2 bx2@3"},
      {"tip", [](PosNotifier& n) { n.setTip(0.5); }, "changed ax1@2 bx2@3"},
      {"negative tip", [](PosNotifier& n) { n.setTip(-1); }, "raised tip: La propina no puede ser negativa."},
      {"nan tip", [](PosNotifier& n) { n.setTip(kNan); }, "raised tip: La propina no es válida."},
      {"negative term", [](PosNotifier& n) { n.setTerm(-1); }, "raised term: El plazo no puede ser negativo."},
      {"same payment method", [](PosNotifier& n) { n.setPaymentMethod(InvoicePaymentMethod::cash); },
       "same ax1@2 bx2@3"},
      {"blank emission point", [](PosNotifier& n) { n.setEmissionPointId(" "); },
       "raised ptoEmissionId: El punto de emisión no puede estar vacío."},
  };
  // The case's name is printed on failure, since the two texts alone do not tell which operation
  // ran.
  for (const Case& c : cases) EXPECT_EQ(outcomeOf(c.operation), QString::fromUtf8(c.expected)) << c.what;
}

// Collects the idempotency keys in a set, where a repeated key adds nothing, so the set's size
// counts the distinct ones.
TEST(PosNotifierRules, ANewSaleKeepsOnlyTheEmissionPointAndEveryChangeTakesANewKey) {
  PosNotifier notifier(nullptr, nullptr);
  // A blank emission point is refused, and the same notifier can still be initialized properly
  // afterwards.
  EXPECT_THROW(notifier.initialize(QStringLiteral("  ")), InvalidArgumentError);
  notifier.initialize(QStringLiteral("ep-1"));
  QSet<QString> keys{notifier.idempotencyKey()};
  notifier.setCustomerId(QStringLiteral("c-1"));
  keys << notifier.idempotencyKey();
  notifier.addItem(line("a"));
  keys << notifier.idempotencyKey();
  notifier.setPaymentMethod(InvoicePaymentMethod::debitCard);
  keys << notifier.idempotencyKey();
  notifier.setTerm(15);
  keys << notifier.idempotencyKey();
  notifier.setObservation(QStringLiteral("Nota"));
  keys << notifier.idempotencyKey();
  // An unchanged value is no change.
  notifier.setTerm(15);
  keys << notifier.idempotencyKey();
  // One key from the start plus one for each of five changes: customer, line, payment method, term
  // and observation. Setting term 15 a second time keeps the key, so the count stays at six.
  EXPECT_EQ(keys.size(), 6);
  // Kept to show that a new sale takes another key, so it cannot be mistaken for the sale before
  // it.
  const QString key = notifier.idempotencyKey();
  notifier.newSale();
  EXPECT_EQ(notifier.state().draft->toString(),
            "PosDraft(paysheetId: null, ptoEmissionId: ep-1, customerId: null, saleChannel: POS, "
            "paymentMethod: InvoicePaymentMethod.cash, term: 0, tip: 0, items: 0)");
  // An observation never given is "N/A" and not empty, so a new draft does not fail the rule
  // against blank observations.
  EXPECT_EQ(notifier.state().draft->observation, "N/A");
  EXPECT_NE(notifier.idempotencyKey(), key);
}

}  // namespace
}  // namespace tallora::testing
