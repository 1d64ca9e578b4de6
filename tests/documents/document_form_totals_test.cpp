#include "features/documents/application/document_form_model.h"
#include "support/manual_clock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cstdint>

namespace tallora::testing {
namespace {

QJsonObject taxOf(const char* code, double rate) {
  return QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                     {QStringLiteral("percentageCode"), QStringLiteral("x")},
                     {QStringLiteral("rate"), rate}};
}

QJsonObject lineOf(QJsonValue quantity, QJsonValue unitPrice, QJsonValue discount, QJsonArray taxes) {
  return QJsonObject{{QStringLiteral("quantity"), quantity},
                     {QStringLiteral("unitPrice"), unitPrice},
                     {QStringLiteral("discount"), discount},
                     {QStringLiteral("taxes"), taxes}};
}

// The footer's figures: each line priced and taxed to the cent as its invoice
// was, the discount taken off, IVA charged on the value and its ICE, IRBPNR
// per unit.
TEST(DocumentFormTotals, LinesAndTotalsAddUpAsTheInvoiceDid) {
  const QJsonArray iva15{taxOf("2", 15)};
  const struct {
    const char* name;
    QList<QJsonObject> lines;
    double subtotal;
    double ice;
    double irbpnr;
    double iva;
    double total;
  } cases[] = {
      {"2 × 10.00 − 1.00, IVA 15", {lineOf(2, 10, 1, iva15)}, 19.00, 0, 0, 2.85, 21.85},
      {"discount of the whole line", {lineOf(3, 1.5, 4.5, iva15)}, 0, 0, 0, 0, 0},
      {"IVA 0", {lineOf(2, 1.25, 0, QJsonArray{taxOf("2", 0)})}, 2.50, 0, 0, 0, 2.50},
      {"price to the cent first", {lineOf(3, 0.333333, 0, iva15)}, 1.00, 0, 0, 0.15, 1.15},
      {"IVA per line, then summed",
       {lineOf(1, 0.10, 0, iva15), lineOf(1, 0.10, 0, iva15), lineOf(1, 0.10, 0, iva15)},
       0.30, 0, 0, 0.06, 0.36},
      {"IRBPNR per bottle", {lineOf(3, 1, 0, QJsonArray{taxOf("2", 15), taxOf("5", 0.02)})}, 3.00, 0, 0.06, 0.45,
       3.51},
      {"ICE, and IVA on it", {lineOf(1, 10, 0, QJsonArray{taxOf("2", 15), taxOf("3", 75)})}, 10.00, 7.50, 0, 2.63,
       20.13},
      {"numbers typed as text", {lineOf("2,5", "4", "0", iva15)}, 10.00, 0, 0, 1.50, 11.50},
      // The server's machine text: "1.500" is one and a half, never asked about.
      {"numbers sent as machine text", {lineOf("1.500", "2.000", "0.250", iva15)}, 2.75, 0, 0, 0.41, 3.16},
      {"unreadable text counts as nothing", {lineOf("nan", 4, 0, iva15), lineOf(1, "inf", 0, iva15)}, 0, 0, 0, 0, 0},
      {"two lines", {lineOf(2, 10, 1, iva15), lineOf(1, 5, 0, QJsonArray{taxOf("2", 0)})}, 24.00, 0, 0, 2.85, 26.85},
  };
  for (const auto& c : cases) {
    ManualClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    DocumentFormModel model(ElectronicDocumentKind::debit, InvoiceDetail{}, {.clock = &clock});
    for (const QJsonObject& line : c.lines) {
      // As the line editor gives it back: the IVA as two keys, other taxes in the list.
      QJsonObject edited = line;
      QJsonArray others;
      for (const QJsonValue& tax : line.value("taxes").toArray()) {
        if (tax.toObject().value("code") == "2") {
          edited.insert("percentageCode", "4");
          edited.insert("rate", tax.toObject().value("rate"));
        } else {
          others.append(tax);
        }
      }
      edited.insert("taxes", others);
      model.saveLine(std::nullopt, edited);
    }
    const DocumentFormModel::Totals totals = model.totals();
    EXPECT_DOUBLE_EQ(totals.subtotal, c.subtotal) << c.name;
    EXPECT_DOUBLE_EQ(totals.ice, c.ice) << c.name;
    EXPECT_DOUBLE_EQ(totals.irbpnr, c.irbpnr) << c.name;
    EXPECT_DOUBLE_EQ(totals.iva, c.iva) << c.name;
    EXPECT_DOUBLE_EQ(totals.total, c.total) << c.name;
    EXPECT_DOUBLE_EQ(model.subtotal(), c.subtotal) << c.name;
    EXPECT_DOUBLE_EQ(model.ivaTotal(), c.iva) << c.name;
  }
  EXPECT_DOUBLE_EQ(DocumentFormModel::lineTotal(lineOf(2, 10, 1, iva15)), 19.00);
}

// Base × rate to the cent: "1.75 % of $36,10" retains $0.63, not nothing.
// A row read from its JSON form takes numbers written as text; what is no
// number, or missing, counts as nothing.
TEST(DocumentFormTotals, AWithholdingRetainsBaseTimesRate) {
  ManualClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
  DocumentFormModel model(ElectronicDocumentKind::retention, InvoiceDetail{}, {.clock = &clock});
  const auto retention = [](QJsonValue base, QJsonValue rate) {
    return DocumentRetentionRow::fromJson(
        QJsonObject{{"code", "1"}, {"retentionCode", "312"}, {"base", base}, {"rate", rate}});
  };
  EXPECT_DOUBLE_EQ(retention(36.10, 1.75).retained(), 0.63);
  EXPECT_DOUBLE_EQ(retention(33.33, 2.75).retained(), 0.92);  // 0,916575: rounded, not cut
  EXPECT_DOUBLE_EQ(retention("36,10", "1.75").retained(), 0.63);
  EXPECT_DOUBLE_EQ(retention(100, 0).retained(), 0);
  EXPECT_DOUBLE_EQ(retention("cien", QJsonValue()).retained(), 0);
  EXPECT_DOUBLE_EQ(DocumentRetentionRow::fromJson({}).retained(), 0);
  model.saveRetention(std::nullopt, retention(36.10, 1.75));
  model.saveRetention(std::nullopt, retention(36.10, 10));
  EXPECT_DOUBLE_EQ(model.retainedTotal(), 4.24);
}

// Every base from $0,01 to $2.000,00 at every rate withheld (renta 1 % to
// 10 %, IVA 10 % to 100 %, ISD 5 %) against the rule on integers: cents ×
// basis points, halves up. In binary 2,05 × 30 % = 0,615 lands under the half.
TEST(DocumentFormTotals, RetentionsMatchTheIntegerRuleOnEveryBaseToTwoThousand) {
  const std::int64_t rates[] = {100, 175, 200, 275, 500, 800, 1000, 2000, 3000, 5000, 7000, 10000};
  DocumentRetentionRow row;
  int wrong = 0;
  for (std::int64_t cents = 1; cents <= 200000; ++cents) {
    row.base = double(cents) / 100;
    for (const std::int64_t rate : rates) {
      row.rate = double(rate) / 100;
      const double expected = double((cents * rate + 5000) / 10000) / 100;
      if (row.retained() == expected) continue;
      if (++wrong <= 5) ADD_FAILURE() << row.base << " at " << row.rate << " %: " << row.retained() << " (" << expected << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tallora::testing
