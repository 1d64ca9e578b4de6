/*
 * Checks the data behind the customer display from end to end, without opening a window. First
 * comes the argument string that marks a window as the display, then the snapshot built from a
 * sale and its customer, and last the reader that turns such a map back into a state. Snapshots
 * are ordered key and value lists, and toVariantMap makes them the keyed maps that fromJson takes.
 * The writer is held to exact keys and types, while the reader must cope with missing, mistyped
 * and unreadable values.
 */
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/notifiers/pos_customer_display_sync_notifier.h"
#include "features/pos/presentation/state/pos_customer_display_state.h"
#include "customer_display/sale_lines.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

TEST(CustomerDisplayArguments, OnlyTheExactTypeInAJsonObjectIsTheDisplay) {
  // Only the key "type" with the exact lower-case text counts. An array, a number as type or
  // another key is refused without failing, while spaces and extra keys do no harm.
  const struct {
    const char* arguments;
    bool display;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"not json", false},
      {"[1,2]", false},
      {R"({"type":"POS_CUSTOMER_DISPLAY"})", false},
      {R"({"type":5})", false},
      {R"({"kind":"pos_customer_display"})", false},
      {R"({"type":"pos_customer_display"})", true},
      {R"(  { "type" : "pos_customer_display", "extra": 1 }  )", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosCustomerDisplayPresenter::isCustomerDisplayArguments(QString::fromUtf8(c.arguments)), c.display)
        << c.arguments;
  }
  // The text written for a new window is the same as the plain accepted row above, so writer and
  // recognizer cannot drift apart unnoticed.
  EXPECT_EQ(PosCustomerDisplayPresenter::windowArguments(), R"({"type":"pos_customer_display"})");
}

Customer customer(const QString& name, const QString& identification) {
  Customer c;
  c.id = QStringLiteral("cust-1");
  c.name = name;
  c.typeId = QStringLiteral("05");
  c.identification = identification;
  c.email = QStringLiteral("ana@example.com");
  return c;
}

// The draft is filled first and then shared as const, so copies of the state made with copyWith
// can point to the same draft without one case changing another.
PosState saleWith(QList<PosItem> items, std::optional<QString> customerId = std::nullopt) {
  PosDraft draft;
  draft.customerId = std::move(customerId);
  draft.items = std::move(items);
  PosState sale;
  sale.draft = std::make_shared<const PosDraft>(draft);
  return sale;
}

// Names the stored type so that a missing sum and a sum of zero cannot be confused: an invalid
// variant gives "null", a double gives "double".
QString kind(const QVariant& value) {
  if (!value.isValid()) return QStringLiteral("null");
  return QString::fromLatin1(value.metaType().name());
}

TEST(CustomerDisplaySnapshot, KeysInOrderWithTheirValuesPerState) {
  // The order matters beyond this test: itemCount at index 10 and hasItems at index 11 are read by
  // position in ReadsSnapshotsLeniently.
  const QStringList keys{"version",   "status",    "isProcessing", "isCompleted", "customerId",
                         "customerName", "customerIdentification", "customerIdentificationType",
                         "hasCustomer", "items",     "itemCount",    "hasItems",    "subtotal",
                         "iva",       "discount",  "total",        "ice",         "irbpnr",
                         "tip",       "isQuoting", "hasQuote",     "hasInvoice",  "invoiceSequential"};

  // A sale of 4.23 taxed at 15% and 6.00 at 0%, 0.84 below the catalogue's
  // prices: the display's subtotal is the sale before taxes and discount, so
  // Subtotal - Descuento + IVA = TOTAL on screen (11.07 - 0.84 + 0.63 = 10.86).
  // Before a quote there are no sums at all: the lines' prices are not what
  // the customer pays.
  InvoiceQuote quote;
  // The quote's subtotal of 4.23 is only the taxed part. The display's 11.07 has to be worked out
  // as totalWithoutTaxes plus totalDiscount, 10.23 + 0.84.
  quote.subtotal = 4.23;
  quote.subtotal0 = 6;
  quote.totalWithoutTaxes = 10.23;
  quote.valueIva = 0.63;
  quote.totalDiscount = 0.84;
  quote.totalValue = 10.86;
  // Once invoiced the display reads the invoice's own totals: here what was quoted.
  Invoice invoice;
  invoice.id = QStringLiteral("inv-1");
  invoice.subtotal = quote.subtotal;
  invoice.subtotal0 = quote.subtotal0;
  invoice.totalWithoutTaxes = quote.totalWithoutTaxes;
  invoice.valueIva = quote.valueIva;
  invoice.totalDiscount = quote.totalDiscount;
  invoice.totalValue = quote.totalValue;

  // No lines but a customer id in the draft: the snapshot is IDLE and still carries that id, while
  // hasCustomer stays false because no Customer is passed along.
  PosState idle = saleWith({}, QStringLiteral("draft-customer"));
  PosState sale = saleWith(kTwoLines);
  // Has an invoice as well as the creating flag, and must still read PROCESSING: the flag outranks
  // the invoice. Without the flag the same data is SUCCESS.
  PosState processing = sale.copyWith({.quote = quote, .invoice = invoice, .isCreatingInvoice = true});
  PosState success = sale.copyWith({.quote = quote, .invoice = invoice});

  // Values are compared as text, with sums preceded by their type, so "null null" is a sum that is
  // not there. The customers also test the name: "  Ana Pérez " is trimmed, and a blank name
  // becomes null although hasCustomer stays true.
  const struct {
    const char* name;
    PosState state;
    std::optional<Customer> customer;
    // status, isProcessing, isCompleted, hasCustomer, customerId, customerName, subtotal, iva, discount, total, hasQuote, hasInvoice
    QStringList expected;
  } cases[] = {
      {"idle", idle, std::nullopt,
       {"IDLE", "false", "false", "false", "draft-customer", "null", "null null", "null null", "null null",
        "null null", "false", "false"}},
      {"sale", sale, customer("  Ana Pérez ", " 1712345678 "),
       {"SALE", "false", "false", "true", "cust-1", "Ana Pérez", "null null", "null null", "null null", "null null",
        "false", "false"}},
      {"processing", processing, customer("   ", "1712345678"),
       {"PROCESSING", "true", "false", "true", "cust-1", "null", "double 11.07", "double 0.63", "double 0.84",
        "double 10.86", "true", "true"}},
      {"success", success, customer("Ana", "1712345678"),
       {"SUCCESS", "false", "true", "true", "cust-1", "Ana", "double 11.07", "double 0.63", "double 0.84",
        "double 10.86", "true", "true"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OrderedVariantMap snapshot = PosCustomerDisplaySyncNotifier::snapshotOf(c.state, c.customer);
    QStringList written;
    // Order is checked on the snapshot itself, because a QVariantMap sorts its keys and would lose
    // it.
    for (const auto& [key, value] : snapshot) written << key;
    EXPECT_EQ(written, keys);
    const QVariantMap map = toVariantMap(snapshot);
    const auto text = [&](const char* key) { return posDisplayRawText(map.value(key)); };
    const auto typed = [&](const char* key) {
      return kind(map.value(key)) + QLatin1Char(' ') + posDisplayRawText(map.value(key));
    };
    const QStringList actual{text("status"),     text("isProcessing"), text("isCompleted"), text("hasCustomer"),
                             text("customerId"), text("customerName"), typed("subtotal"),   typed("iva"),
                             typed("discount"),  typed("total"),       text("hasQuote"),    text("hasInvoice")};
    EXPECT_EQ(actual, c.expected);
    EXPECT_EQ(map.value("version").metaType().id(), QMetaType::Int);
    EXPECT_EQ(map.value("version").toInt(), 3);
    // Null even for the customers above, whose typeId is set: the key is written, the type is not
    // passed on.
    EXPECT_FALSE(map.value("customerIdentificationType").isValid());
    EXPECT_FALSE(map.value("invoiceSequential").isValid());
    EXPECT_EQ(map.value("itemCount").toInt(), c.state.draft->items.size());
    EXPECT_EQ(map.value("hasItems").toBool(), c.state.draft->hasItems());
    EXPECT_EQ(map.value("customerIdentification").isValid(), c.customer.has_value());
  }

  // Lines: the draft's order, each with its total; codes may be null.
  const QVariantList lines = toVariantMap(PosCustomerDisplaySyncNotifier::snapshotOf(sale, std::nullopt))
                                 .value("items")
                                 .toList();
  // Stops here on a wrong count, since the lines are indexed below.
  ASSERT_EQ(lines.size(), 2);
  const QVariantMap first = lines[0].toMap();
  // An absent key and a null value both read as invalid, so the count of seven is what shows that
  // a null code still has its key.
  EXPECT_EQ(first.keys().size(), 7);
  EXPECT_EQ(first.value("productId"), "p1");
  EXPECT_EQ(first.value("codeMain"), "A1");
  EXPECT_FALSE(first.value("codeAuxiliar").isValid());
  EXPECT_DOUBLE_EQ(first.value("total").toDouble(), 2.5);
  EXPECT_EQ(lines[1].toMap().value("name"), "Cola");
}

TEST(CustomerDisplayReader, ReadsSnapshotsLeniently) {
  const QVariantMap full = toVariantMap(PosCustomerDisplayState{
      .version = 3,
      .status = PosCustomerDisplayStatus::sale,
      .customerName = QStringLiteral("Ana"),
      .hasCustomer = true,
      .items = kTwoLines,
      .subtotal = 4,
      .total = 4,
  }.toJson());
  // Both helpers change one key in a fresh copy of the full snapshot, so a result depends on that
  // key alone and no check affects the next.
  const auto with = [&](const QString& key, const QVariant& value) {
    QVariantMap copy = full;
    copy.insert(key, value);
    return PosCustomerDisplayState::fromJson(copy);
  };
  const auto without = [&](const QString& key) {
    QVariantMap copy = full;
    copy.remove(key);
    return PosCustomerDisplayState::fromJson(copy);
  };

  // A missing or unreadable version falls back to 1, not to the 3 in the full snapshot. Fractions
  // are cut toward zero: -3.9 gives -3, where rounding down would give -4.
  EXPECT_EQ(without("version").version, 1);
  EXPECT_EQ(with("version", 3.9).version, 3);
  EXPECT_EQ(with("version", -3.9).version, -3);
  EXPECT_EQ(with("version", QStringLiteral("7")).version, 7);
  EXPECT_EQ(with("version", QStringLiteral("siete")).version, 1);
  EXPECT_EQ(with("status", QStringLiteral("  sale ")).status, PosCustomerDisplayStatus::sale);
  EXPECT_EQ(with("status", QStringLiteral("CLOSED")).status, PosCustomerDisplayStatus::idle);
  EXPECT_EQ(without("status").status, PosCustomerDisplayStatus::idle);
  EXPECT_EQ(with("subtotal", QStringLiteral("12.5")).subtotal, 12.5);
  // Unreadable sums become empty and not 0, so a bad value cannot pass for a real amount of
  // nothing.
  EXPECT_EQ(with("subtotal", QStringLiteral("abc")).subtotal, std::nullopt);
  // Text numbers in integer or decimal syntax only, read as the server's are ("1,5" is 1.5).
  for (const char* refused : {"inf", "nan", "1e3", "1E3", "0x10", "1.2.3", "1.234,5", "-", "."}) {
    EXPECT_EQ(with("subtotal", QString::fromLatin1(refused)).subtotal, std::nullopt) << refused;
  }
  EXPECT_EQ(with("subtotal", QStringLiteral("1,5")).subtotal, 1.5);
  EXPECT_EQ(with("subtotal", QStringLiteral(" -0.5 ")).subtotal, -0.5);
  EXPECT_EQ(with("subtotal", QStringLiteral("7")).subtotal, 7.0);
  EXPECT_EQ(with("total", 7).total, 7.0);
  // Flags must be real booleans: the text "true" and the number 1 both read as false.
  EXPECT_FALSE(with("isQuoting", QStringLiteral("true")).isQuoting);
  EXPECT_FALSE(with("hasCustomer", 1).hasCustomer);
  EXPECT_TRUE(with("hasCustomer", true).hasCustomer);
  EXPECT_EQ(with("customerName", QStringLiteral("   ")).customerName, std::nullopt);
  EXPECT_EQ(with("customerName", QStringLiteral(" Ana ")).customerName, "Ana");
  EXPECT_TRUE(with("items", QStringLiteral("no")).items.isEmpty());

  // Lines: non-maps skipped, missing values empty or 0.
  const PosCustomerDisplayState lines = with(
      "items", QVariantList{QVariantMap{{"name", "Pan"}, {"unitPrice", "0.75"}}, 5,
                            QVariantMap{{"productId", "p9"}, {"quantity", 2.5}, {"codeMain", "  "}}});
  // Three entries go in and the bare 5 is dropped, so the p9 line moves up to index 1. The blank
  // codeMain reads as no code.
  ASSERT_EQ(lines.items.size(), 2);
  EXPECT_EQ(lines.items[0].productId, "");
  EXPECT_EQ(lines.items[0].name, "Pan");
  EXPECT_EQ(lines.items[0].quantity, 0);
  EXPECT_EQ(lines.items[0].unitPrice, 0.75);
  EXPECT_EQ(lines.items[1].quantity, 2.5);
  EXPECT_EQ(lines.items[1].codeMain, std::nullopt);

  // "hasItems" is derived, never read.
  QVariantMap empty = full;
  // The two keys contradict each other on purpose: an empty list beside a true flag must give
  // false.
  empty.insert("items", QVariantList{});
  empty.insert("hasItems", true);
  EXPECT_FALSE(PosCustomerDisplayState::fromJson(empty).hasItems());

  // What a full snapshot reads back as.
  const PosCustomerDisplayState read = PosCustomerDisplayState::fromJson(full);
  // Reads by position in the ordered JSON; a key added before these two would shift both indexes.
  EXPECT_EQ(read.toJson().at(10).second.toInt(), 2);  // itemCount
  EXPECT_TRUE(read.toJson().at(11).second.toBool());  // hasItems
  EXPECT_EQ(read.items, kTwoLines);
}

TEST(CustomerDisplayReader, DiagnosticsKeepTheIdentificationOut) {
  // A default state has version 1 and status IDLE, which the expected prefix shows. The name may
  // appear in the text, the identification may not.
  PosCustomerDisplayState state;
  state.customerName = QStringLiteral("Ana");
  state.customerIdentification = QStringLiteral("1712345678");
  EXPECT_FALSE(state.toString().contains("1712345678"));
  EXPECT_TRUE(state.toString().startsWith("PosCustomerDisplayState(version: 1, status: IDLE, customerName: Ana, "));
}

}  // namespace
}  // namespace tallora::testing
