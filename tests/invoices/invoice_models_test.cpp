/*
 * Checks how invoice JSON is read and written, and how amounts, prices and quantities become text.
 * The strict reader tables start from a valid body, change one key per row and compare a single
 * string that holds either the value read or the exact failure. The lenient readers are checked
 * for the value they fall back to, and for the few shapes they still refuse. The formatting tables
 * pin rounding, grouping, signs and values that are not finite. Each test builds its own data, so
 * their order does not matter.
 */
#include "core/errors/app_errors.h"
#include "core/errors/invalid_argument_error.h"
#include "features/billing/invoice/data/models/invoice_request_model.h"
#include "features/billing/invoice/data/models/invoice_response_model.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "core/money/money_text.h"
#include "features/billing/invoice/domain/entities/invoice_summary.h"
#include "support/json_edits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tallora {
namespace {

// Text that is not valid JSON, or whose root is no object, gives an empty object here. A slip in a
// literal therefore shows up as missing keys and not as a parse error.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The quote tables change one key of this body, so it has to read without failure as it stands;
// otherwise every row would report the same unrelated error. It carries no totalSubsidio, which
// the rows for that key add.
QJsonObject validQuote() {
  return parse(R"({"paysheetId": null, "ptoEmissionId": "pe-1", "customerId": "c-1", "saleChanel": "POS",
    "paymentMethod": "EFECTIVO", "term": 0, "totalWithoutTaxes": 10, "subtotal": 10, "subtotal0": 0,
    "subNoIva": 0, "subExemptIva": 0, "valueIce": 0, "valueIrbpnr": 0, "valueIva": 1.5, "totalDiscount": 0,
    "tip": 0, "totalValue": 11.5, "observation": "  "})");
}

// Some values are chosen for the tests below: the emission date has an offset, the payment method
// has blanks around it, and valueIrbpnr is above zero while valueIce is zero. The total agrees
// with its parts: 10 + 1.5 + 0.02 = 11.52.
QJsonObject validInvoice() {
  return parse(R"({"createdAt": "2026-12-14T15:04:05Z", "createdBy": "user-1", "version": 0, "id": "inv-1",
    "paysheetId": null, "ptoEmissionId": "pe-1", "customerId": "c-1", "saleChanel": "POS", "accessKey": "1412",
    "authNumber": null, "authDate": null, "emissionDate": "2026-12-14T10:04:05-05:00", "status": "CREADO",
    "environment": "1", "typeIssue": "1", "sequential": "000000007", "paymentMethod": " EFECTIVO ", "term": 0,
    "totalWithoutTaxes": 10, "subtotal": 10, "subtotal0": 0, "subNoIva": 0, "subExemptIva": 0, "valueIce": 0,
    "valueIrbpnr": 0.02, "valueIva": 1.5, "totalDiscount": 0, "tip": 0, "totalValue": 11.52})");
}

// What reading gave: a short description of the value, or the failure.
QString outcome(const std::function<QString()>& read) {
  // Only the two failures a reader is expected to raise become text. Another exception type leaves
  // this function and fails the test itself, so it cannot pass for an expected outcome.
  try {
    return read();
  } catch (const InvalidArgumentError& e) {
    // The refused value goes in brackets, so a row also pins which value the error carries: "WEB"
    // as the channel ends in "[WEB]".
    return QStringLiteral("ArgumentError %1: %2 [%3]").arg(e.name(), e.message(), e.invalidValue().toString());
  } catch (const FormatException& e) {
    return QStringLiteral("FormatException ") + e.message();
  }
}

struct ReaderRow {
  // Printed when the row fails, since all rows share one assertion.
  const char* name;
  const char* key;
  QJsonValue value;  // Undefined removes the key
  // The whole text outcome must return, compared exactly, so a changed word in a message fails the
  // row.
  QString expected;
};

// Works on its own copy of the body, so one row's change never reaches the next.
QJsonObject with(QJsonObject json, const ReaderRow& row) {
  return testing::withKey(std::move(json), QLatin1String(row.key), row.value);
}

// The quote reader is strict about whole numbers sent as text: "3" is a term but "3.0" is not,
// while the JSON number 3.9 is cut to 3. The create reader further down differs on "3.0", so the
// two tables cannot be merged.
TEST(InvoiceQuoteReader, ReadsEachKeyByItsRule) {
  const QJsonValue absent(QJsonValue::Undefined);
  // Payment methods match by their API value after trimming and without regard to case. "
  // efectivo " is therefore cash, while "CASH" matches none and is refused.
  const QList<ReaderRow> rows{
      {"method in lower case with blanks", "paymentMethod", QStringLiteral("  efectivo "), "method=cash"},
      {"method CASH", "paymentMethod", QStringLiteral("CASH"),
       "ArgumentError value: Método de pago no soportado. [CASH]"},
      {"debt compensation as the wire spells it", "paymentMethod", QStringLiteral("COMPESACION DE DEUDA"),
       "method=debtCompensation"},
      {"channel pos in lower case", "saleChanel", QStringLiteral("pos"), "ok"},
      {"channel other than POS", "saleChanel", QStringLiteral("WEB"),
       "ArgumentError value: Canal de venta no soportado. [WEB]"},
      {"channel missing", "saleChanel", absent, "FormatException El campo \"saleChanel\" es requerido."},
      {"customer blank", "customerId", QStringLiteral("   "),
       "FormatException El campo \"customerId\" no puede estar vacío."},
      {"term text 3", "term", QStringLiteral("3"), "term=3"},
      {"term text 3.0", "term", QStringLiteral("3.0"),
       "FormatException El campo \"term\" no contiene un entero válido. Valor recibido: 3.0"},
      {"term number 3.9", "term", 3.9, "term=3"},
      {"term true", "term", true, "FormatException El campo \"term\" no contiene un entero válido. Valor recibido: true"},
      {"subtotal text 12.50", "subtotal", QStringLiteral(" 12.50 "), "subtotal=12.5"},
      // Read as every number of a server is: a lone comma is the point, a grouping is no number.
      {"subtotal text 12,50", "subtotal", QStringLiteral("12,50"), "subtotal=12.5"},
      {"subtotal text 1,234.50", "subtotal", QStringLiteral("1,234.50"),
       "FormatException El campo \"subtotal\" no contiene un número válido. Valor recibido: 1,234.50"},
      {"subtotal missing", "subtotal", absent,
       "FormatException El campo \"subtotal\" no contiene un número válido. Valor recibido: null"},
      {"subtotal inf", "subtotal", QStringLiteral("inf"),
       "FormatException El campo \"subtotal\" no contiene un número válido. Valor recibido: inf"},
      {"totalSubsidio empty text", "totalSubsidio", QStringLiteral(""), "subsidio=none"},
      {"totalSubsidio null", "totalSubsidio", QJsonValue(QJsonValue::Null), "subsidio=none"},
      {"totalSubsidio letters", "totalSubsidio", QStringLiteral("abc"),
       "FormatException El campo \"totalSubsidio\" no contiene un número válido. Valor recibido: abc"},
      {"totalSubsidio text 2", "totalSubsidio", QStringLiteral("2"), "subsidio=2"},
  };
  for (const ReaderRow& row : rows) {
    const QString got = outcome([&] {
      // Reading and converting both happen inside the callback, so a failure from either step ends
      // up in the row's text.
      const InvoiceQuote quote = InvoiceQuoteResponseModel::fromJson(with(validQuote(), row)).toDomain();
      const QString key = QLatin1String(row.key);
      if (key == QLatin1String("paymentMethod")) return QStringLiteral("method=") + quote.paymentMethod.name();
      if (key == QLatin1String("term")) return QStringLiteral("term=%1").arg(quote.term);
      if (key == QLatin1String("subtotal")) return QStringLiteral("subtotal=") + numberText(quote.subtotal);
      if (key == QLatin1String("totalSubsidio")) {
        // An absent amount must stay apart from zero: empty text and null both give "none", never
        // "0".
        return QStringLiteral("subsidio=") +
               (quote.totalSubsidio ? numberText(*quote.totalSubsidio) : QStringLiteral("none"));
      }
      // Rows for the remaining keys only show that the body was accepted; they do not check the
      // value that was read.
      return QStringLiteral("ok");
    });
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

// Two keys are bad at once, a missing customerId and a term of "x", and only the first is
// reported. Reordering the reads would change which message comes out.
TEST(InvoiceQuoteReader, TheFirstBadKeyInReadingOrderDecides) {
  QJsonObject json = validQuote();
  json.remove(QStringLiteral("customerId"));
  json.insert(QStringLiteral("term"), QStringLiteral("x"));
  EXPECT_EQ(outcome([&] { return InvoiceQuoteResponseModel::fromJson(json).toString(); }),
            "FormatException El campo \"customerId\" es requerido.");
}

// This reader takes "3.0" as the whole number 3 and refuses "3.5", yet it still cuts the JSON
// number 3.9 to 3. It also keeps a payment method it does not know as plain text, where the quote
// reader raises an error.
TEST(InvoiceCreateReader, ReadsEachKeyByItsRule) {
  const QJsonValue absent(QJsonValue::Undefined);
  // An empty authDate counts as no date, but text that is no date fails, as does a month of 13 in
  // createdAt.
  const QList<ReaderRow> rows{
      {"term text 3.0", "term", QStringLiteral("3.0"), "term=3"},
      {"term text 3.5", "term", QStringLiteral("3.5"),
       "FormatException El campo \"term\" no contiene un entero válido. Valor recibido: 3.5"},
      {"term number 3.9", "term", 3.9, "term=3"},
      {"version text 2.0", "version", QStringLiteral("2.0"), "ok"},
      {"typeIssue missing", "typeIssue", absent, "FormatException El campo \"typeIssue\" es requerido."},
      {"createdBy missing", "createdBy", absent, "FormatException El campo \"createdBy\" es requerido."},
      {"channel other than POS", "saleChanel", QStringLiteral("WEB"),
       "ArgumentError value: Canal de venta no soportado. [WEB]"},
      {"authDate empty", "authDate", QStringLiteral(""), "ok"},
      {"authDate not a date", "authDate", QStringLiteral("ayer"),
       "FormatException El campo \"authDate\" no contiene una fecha válida. Valor recibido: ayer"},
      {"createdAt not a date", "createdAt", QStringLiteral("2026-13-01"),
       "FormatException El campo \"createdAt\" no contiene una fecha válida. Valor recibido: 2026-13-01"},
      {"totalValue numeric text", "totalValue", QStringLiteral("11.52"), "total=11.52"},
      {"totalValue numeric text with a comma", "totalValue", QStringLiteral("11,52"), "total=11.52"},
      {"tip letters, though not kept", "tip", QStringLiteral("x"),
       "FormatException El campo \"tip\" no contiene un número válido. Valor recibido: x"},
      {"payment method kept as sent, trimmed", "paymentMethod", QStringLiteral(" cualquier cosa "),
       "method=cualquier cosa"},
  };
  for (const ReaderRow& row : rows) {
    const QString got = outcome([&] {
      const Invoice invoice = InvoiceResponseModel::fromJson(with(validInvoice(), row)).toDomain();
      const QString key = QLatin1String(row.key);
      if (key == QLatin1String("term")) return QStringLiteral("term=%1").arg(invoice.term);
      if (key == QLatin1String("totalValue")) return QStringLiteral("total=") + numberText(invoice.totalValue);
      if (key == QLatin1String("paymentMethod")) return QStringLiteral("method=") + invoice.paymentMethod;
      // The version and authDate rows end here, so they prove acceptance and say nothing about the
      // stored value.
      return QStringLiteral("ok");
    });
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

TEST(InvoiceCreateReader, KeepsTheInstantOfDatesWithAZoneOrAnOffset) {
  const Invoice invoice = InvoiceResponseModel::fromJson(validInvoice()).toDomain();
  // 10:04:05 at five hours behind UTC is 15:04:05 UTC. Comparing in UTC keeps the check
  // independent of the machine's own time zone.
  EXPECT_EQ(invoice.emissionDate.toUTC(), QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5), Qt::UTC));
  EXPECT_EQ(invoice.paymentMethod, "EFECTIVO");
  // The body has valueIrbpnr 0.02 and valueIce 0, so a zero amount must count as not having the
  // tax.
  EXPECT_TRUE(invoice.hasIrbpnr());
  EXPECT_FALSE(invoice.hasIce());
}

// The comparison is on bytes, so key order and number form count as well as content. QJsonObject
// sorts its keys, and this order is not alphabetical (ptoEmissionId comes before customerId), so a
// body written straight from one would fail. The paysheet id is not set here and must still be
// written, as null.
TEST(InvoiceRequestBody, IsWrittenByteForByteInTheWireOrder) {
  InvoiceRequest request;
  request.ptoEmissionId = QStringLiteral("pe-1");
  request.customerId = QStringLiteral("c-1");
  request.paymentMethod = InvoicePaymentMethod::financialSystem;
  request.term = 3;
  request.tip = 0.5;
  request.observation = QStringLiteral("Mesa 4");
  // Each line is product id, quantity, unit price. Whole numbers must come out bare, as 2 and 3,
  // not as 2.0 and 3.0.
  request.details = {{QStringLiteral("p-1"), 2, 1.25}, {QStringLiteral("p-2"), 1, 3}};
  EXPECT_EQ(InvoiceRequestModel::fromDomain(request).toJson().toJson(),
            QByteArray(R"({"paysheetId":null,"ptoEmissionId":"pe-1","customerId":"c-1","saleChanel":"POS",)"
                       R"("paymentMethod":"CON SISTEMA FINANCIERO","term":3,"tip":0.5,"observation":"Mesa 4",)"
                       R"("details":[{"productId":"p-1","quantity":2,"unitPrice":1.25},)"
                       R"({"productId":"p-2","quantity":1,"unitPrice":3}]})"));
}

// The list pins the order of values() too, so adding or moving a method means changing this table.
TEST(PaymentMethods, CarryTheirApiValuesAndLabels) {
  QStringList rows;
  for (const InvoicePaymentMethod method : InvoicePaymentMethod::values()) {
    rows << method.apiValue() + QStringLiteral(" | ") + method.label();
  }
  EXPECT_EQ(rows, QStringList({"EFECTIVO | Efectivo", "TARJETA DE DEBITO | Tarjeta de débito",
                               "TARJETA DE CREDITO | Tarjeta de crédito",
                               "CON SISTEMA FINANCIERO | Transferencia bancaria",
                               "DINERO ELECTRONICO | Dinero electrónico", "TARJETA PREPAGO | Tarjeta prepago",
                               "COMPESACION DE DEUDA | Compensación de deuda", "ENDOSO TITULOS | Endoso de títulos"}));
}

TEST(LenientReaders, FallBackInsteadOfFailing) {
  // One body holds several defects: a blank name, a total sent as text, a tip that is no number,
  // and an entry in items that is no object.
  const InvoiceDetail detail = InvoiceDetail::fromJson(
      parse(R"({"customerName": "   ", "totalValue": "15.50", "tip": "abc", "items": [1, {"subtotal": 10,
      "iva": 1.5, "ice": 0, "irbpnr": 0.02}]})"));
  EXPECT_EQ(detail.customerName, "Consumidor final");
  EXPECT_DOUBLE_EQ(detail.totalValue, 15.5);
  EXPECT_DOUBLE_EQ(detail.tip, 0);
  // The bare 1 in the list is skipped, which leaves the one real item.
  ASSERT_EQ(detail.items.size(), 1);
  // The line total adds the taxes to the subtotal: 10 + 1.5 + 0 + 0.02 = 11.52.
  EXPECT_DOUBLE_EQ(detail.items[0].total(), 11.52);
  // The leniency ends at the shape of a list: an object for items or a text for documents raises
  // an error, so broken data does not pass for an empty list.
  EXPECT_THROW(InvoiceDetail::fromJson(parse(R"({"items": {}})")), FormatException);
  EXPECT_THROW(InvoiceDetail::fromJson(parse(R"({"documents": "x"})")), FormatException);

  // Without an id the summary takes invoiceId, and a missing status becomes "PENDIENTE". The
  // customer name stays unset here, unlike in the detail, which fills in a default.
  const InvoiceSummary byInvoiceId = InvoiceSummary::fromJson(parse(R"({"invoiceId": "i-9"})"));
  EXPECT_EQ(byInvoiceId.id, "i-9");
  EXPECT_EQ(byInvoiceId.status, "PENDIENTE");
  EXPECT_FALSE(byInvoiceId.customerName.has_value());
  // A numeric id becomes its text, so both forms of id compare alike.
  EXPECT_EQ(InvoiceSummary::fromJson(parse(R"({"id": 42})")).id, "42");
  // Read as every number of a server is: a lone comma is the point, a grouping is no number.
  EXPECT_DOUBLE_EQ(InvoiceSummary::fromJson(parse(R"({"totalValue": "1,50"})")).totalValue, 1.5);
  // The strict reader fails on this text; the lenient one falls back to 0.
  EXPECT_DOUBLE_EQ(InvoiceSummary::fromJson(parse(R"({"totalValue": "1,234.50"})")).totalValue, 0);

  const SriResponseHistoryItem sri = SriResponseHistoryItem::fromJson(parse(R"({"id": 3})"));
  EXPECT_EQ(sri.id, "3");
  // A missing date becomes the epoch, so the field still holds a valid time.
  EXPECT_EQ(sri.createdAt.toMSecsSinceEpoch(), 0);
}

// An event changes the row only where it brings a usable value. The id, access key, customer
// identification and email stay the row's own even when the event carries others.
TEST(LenientReaders, AnEventUpdatesOnlyWhatItCarries) {
  const InvoiceSummary row = InvoiceSummary::fromJson(parse(
      R"({"id": "i-1", "accessKey": "k", "customerIdentification": "0911", "customerEmail": "a@b.ec",
      "status": "CREADO", "totalValue": 5, "sequential": "1"})"));
  // Three cases meet in this event: fields that must not be replaced, a total that cannot be read,
  // and a null status. Only the sequential is both allowed to change and readable.
  const InvoiceSummary next = row.mergeEvent(parse(
      R"({"id": "other", "accessKey": "x", "customerIdentification": "x", "customerEmail": "x",
      "totalValue": "abc", "sequential": 2, "status": null})"));
  EXPECT_EQ(next.id, "i-1");
  EXPECT_EQ(next.accessKey, "k");
  EXPECT_EQ(next.customerIdentification, QStringLiteral("0911"));
  EXPECT_EQ(next.customerEmail, QStringLiteral("a@b.ec"));
  // A null status leaves the old one in place; it does not fall back to "PENDIENTE" as a fresh
  // read without a status does.
  EXPECT_EQ(next.status, "CREADO");
  EXPECT_DOUBLE_EQ(next.totalValue, 5);
  // The number 2 arrives as text, replacing "1".
  EXPECT_EQ(next.sequential, "2");
}

// The number a shop reads: series from the access key, only when the key is
// this invoice's; anything else is shown as the server sent it.
TEST(InvoiceNumberText, SeriesComesFromTheInvoicesOwnAccessKey) {
  // date, type 01, RUC, environment, series 002-003, sequential, code, emission type, check digit
  const QString key = QStringLiteral("0703202601179001234500110020030000001521234567813");
  // Guards the literal itself, since one digit too many or too few would shift every part. The
  // parts before the series take 8 + 2 + 13 + 1 = 24 digits, so 002003 starts at index 24 and
  // 000000152 at index 30.
  ASSERT_EQ(key.size(), 49);
  struct Case {
    const char* sequential;
    QString accessKey;
    const char* shown;
  };
  // The series is added only when the sequential, padded to nine digits, equals the one in the
  // key. A number that already has its series does not match and is shown unchanged, and an empty
  // number stays empty even beside a good key.
  for (const Case& c : {Case{"000000152", key, "002-003-000000152"},
                        Case{"152", key, "002-003-000000152"},  // padded as the key writes it
                        Case{"000000153", key, "000000153"},    // the key is another invoice's
                        Case{"001-001-000000152", key, "001-001-000000152"},
                        Case{"000000152", QStringLiteral("clave"), "000000152"},
                        Case{"000000152", QString(), "000000152"},
                        Case{"", key, ""}}) {
    EXPECT_EQ(InvoiceNumber::display(QString::fromLatin1(c.sequential), c.accessKey), QString::fromLatin1(c.shown))
        << c.sequential << " " << c.accessKey.toStdString();
  }
  EXPECT_EQ(InvoiceNumber::series(key), "002-003");
  // The length is still 49, but the last character is no digit, so length alone does not make a
  // key.
  EXPECT_EQ(InvoiceNumber::series(key.left(48) + u'x'), "");
}

TEST(MoneyTextTable, OneFormatForEveryAmount) {
  // Rounding goes by the decimal value: 2.675 is held in binary slightly below itself and must
  // still give 2,68. A carry can open a new group, as 999.995 gives 1.000,00, and -0.001 rounds to
  // zero and loses its minus. NaN and infinity show a dash.
  const QList<std::pair<double, QString>> rows{
      {0, "$0,00"},          {11.71, "$11,71"},        {1234.5, "$1.234,50"}, {1234567.891, "$1.234.567,89"},
      {2.675, "$2,68"},      {-8, "-$8,00"},           {-0.001, "$0,00"},     {999.995, "$1.000,00"},
      {std::nan(""), "—"},   {HUGE_VAL, "—"},
      // Whole parts of every length up to twelve digits: a group mark never leads.
      {1.5, "$1,50"},        {12.5, "$12,50"},         {123.45, "$123,45"},   {12345.67, "$12.345,67"},
      {123456.78, "$123.456,78"},                      {-654321, "-$654.321,00"},
      {1234567.5, "$1.234.567,50"},                    {12345678.9, "$12.345.678,90"},
      {123456789.01, "$123.456.789,01"},               {1234567890.12, "$1.234.567.890,12"},
      {12345678901.23, "$12.345.678.901,23"},          {999999999999.99, "$999.999.999.999,99"},
  };
  for (const auto& [amount, text] : rows) EXPECT_EQ(MoneyText::format(amount), text) << amount;
}

// A unit price keeps the decimals it has, up to six: a line of 7 × 0,8929
// reads as the $6,25 it is worth, not as 7 × $0,89.
TEST(MoneyTextTable, AUnitPriceKeepsItsDecimalsUpToSix) {
  // At least two decimals remain, so 2.5 is written 2,50. The seventh decimal rounds the sixth, so
  // 0.1234565 ends in 457, and a carry may run through to the whole part, as 0.9999995 gives 1,00.
  const QList<std::pair<double, QString>> rows{
      {0.8929, "$0,8929"},       {2.5, "$2,50"},         {3, "$3,00"},           {1234.123456, "$1.234,123456"},
      {0.1234565, "$0,123457"},  {0.9999995, "$1,00"},   {999.9999996, "$1.000,00"}, {-1.125, "-$1,125"},
      {-0.0000001, "$0,00"},     {123456789012.5, "$123.456.789.012,50"}, {std::nan(""), "—"}, {-HUGE_VAL, "—"},
  };
  for (const auto& [price, text] : rows) EXPECT_EQ(MoneyText::unitPrice(price), text) << price;
}

// Every price of up to seven decimals below 0,02 against the same rule on
// whole numbers: six decimals, the seventh rounded half up, trailing zeros
// dropped down to the cents.
TEST(MoneyTextTable, UnitPricesMatchTheRuleOnWholeNumbers) {
  // Works out the expected text in whole numbers, so it has no binary rounding of its own. The
  // argument counts ten-millionths: 15 gives (15 + 5) / 10 = 2 millionths, shown as $0,000002,
  // while 14 gives 1.
  const auto expected = [](qint64 tenMillionths) {
    const qint64 millionths = (tenMillionths + 5) / 10;
    QString fraction = QString::number(millionths % 1000000).rightJustified(6, u'0');
    while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
    return u'$' + QString::number(millionths / 1000000) + u',' + fraction;
  };
  int wrong = 0;
  // The loop gives up after five mismatches, so a broken rule does not flood the log with up to
  // 200000 failures.
  for (qint64 n = 0; n < 200000 && wrong < 5; ++n) {
    // Both operands are exact as doubles, so the one division gives the double nearest to the
    // decimal price, the same one a literal would give.
    const double price = double(n) / 1e7;
    const QString shown = MoneyText::unitPrice(price);
    if (shown != expected(n)) {
      ++wrong;
      ADD_FAILURE() << n << ": " << shown.toStdString() << " instead of " << expected(n).toStdString();
    }
  }
}

// The point of sale's form rounds as the shared one does: 2.675 is $2.68
// there too, not the $2.67 that binary rounding gives.
TEST(MoneyTextTable, ThePointOfSalesFormRoundsTheSameCents) {
  // This form uses a point and no grouping, so 1234.5 is $1234.50. The sign, carry and dash cases
  // match those of the grouped form.
  const QList<std::pair<double, QString>> rows{
      {0, "$0.00"},        {11.71, "$11.71"},  {1234.5, "$1234.50"}, {2.675, "$2.68"},
      {-8, "-$8.00"},      {-0.001, "$0.00"},  {999.995, "$1000.00"}, {std::nan(""), "—"},
  };
  for (const auto& [amount, text] : rows) EXPECT_EQ(MoneyText::plain(amount), text) << amount;
}

// The product screens write a price's minus after the dollar sign; the rest
// of the plain form is the same.
TEST(MoneyTextTable, TheProductScreensPutTheMinusAfterTheSign) {
  // The minus depends on the rounded amount here too: -5 keeps it after the dollar sign, while
  // -0.001 becomes $0.00 without one.
  const QList<std::pair<double, QString>> rows{
      {0, "$0.00"},    {3, "$3.00"},       {2.5, "$2.50"},          {1234.5, "$1234.50"}, {1234.567, "$1234.57"},
      {-5, "$-5.00"},  {-0.001, "$0.00"},  {std::nan(""), "—"},
  };
  for (const auto& [amount, text] : rows) {
    EXPECT_EQ(MoneyText::plain(amount, MoneyText::Sign::afterSymbol), text) << amount;
  }
}

// Stock, movements, the dashboard and notifications write a quantity (and
// the product screens a rate or margin) whole when it is, else to two decimals.
TEST(QuantityTextTable, WholeOrTwoDecimals) {
  // Whole means exactly whole: 3 is written "3", but 2.499 is rounded to "2.50" with both
  // decimals. Negative zero must not show a minus.
  const QList<std::pair<double, QString>> rows{
      {0, "0"},      {3, "3"},           {2.5, "2.50"}, {2.499, "2.50"}, {0.75, "0.75"},
      {30.5, "30.50"}, {1234.5, "1234.50"}, {-3, "-3"},    {-2.5, "-2.50"}, {-0.0, "0"},
  };
  for (const auto& [quantity, text] : rows) EXPECT_EQ(QuantityText::format(quantity), text) << quantity;
}

// A sale line's quantity is written with every decimal it carries: a card
// that rounded 1,000001 to "1.00" would not read as the line is charged.
TEST(QuantityTextTable, ASaleLinesQuantityKeepsItsDecimals) {
  // The noise of binary sums must not show: 0.1 + 0.2 is slightly above 0.3 as a double and still
  // reads "0.3". Large quantities keep plain digits, without an exponent, and no zeros are added,
  // so 2.5 stays "2.5".
  const QList<std::pair<double, QString>> rows{
      {3, "3"},           {0.125, "0.125"},       {1.000001, "1.000001"}, {100.000001, "100.000001"},
      {0.75, "0.75"},     {0.1 + 0.2, "0.3"},     {2.5, "2.5"},           {-0.0, "0"},
      {12.345678, "12.345678"}, {999999999999.5, "999999999999.5"},
  };
  for (const auto& [quantity, text] : rows) EXPECT_EQ(QuantityText::exact(quantity), text) << quantity;
}

}  // namespace
}  // namespace tallora
