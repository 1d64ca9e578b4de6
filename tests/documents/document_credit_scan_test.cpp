// Many invoices with decimal quantities credited in two to four notes over
// real HTTP, each note judged by whole-number arithmetic on its own request's
// fields (quantity in millionths × price in millionths of a dollar, rounded
// half up to the cent, less its discount), as an outside server would:
// no set passes its invoice, a completed set returns it exactly, and every
// line credits what its fields give. First as an outside client sends them,
// then as the form offers them.
#include "documents/documents_fixture.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"

#include <gtest/gtest.h>

#include <random>

namespace tallora::testing {
namespace {

using Int = qint64;

Int halfUp(Int numerator, Int denominator) { return (numerator + denominator / 2) / denominator; }

// A number a request carried, in millionths.
Int micros(const QJsonValue& value) { return std::llround(value.toDouble() * 1e6); }

// quantity × price, both in millionths, to the cent (half up).
Int grossCents(Int quantity, Int price) { return halfUp(quantity * price, 10000000000LL); }

// What a request's line credits by its own fields, in cents.
Int byFields(const QJsonObject& line) {
  return grossCents(micros(line["quantity"]), micros(line["unitPrice"])) -
         std::llround(line["discount"].toDouble() * 100);
}

// An invoice line as the scan keeps it: what it sold and what its notes returned.
struct Sold {
  QString id;
  int product = 0;
  Int quantity = 0;  // millionths
  Int price = 0;     // millionths of a dollar
  Int quantityLeft = 0;
  Int valueLeft = 0;  // cents
};

class DocumentCreditScanTest : public DocumentsFixture {
 protected:
  QJsonObject noteLine(const Sold& sold, Int quantity, Int price, Int discount, bool named) const {
    QJsonObject sent = line(sold.product, double(quantity) / 1e6, double(price) / 1e6, double(discount) / 100);
    if (named) sent.insert("invoiceLineId", sold.id);
    return sent;
  }

  // The line totals the server keeps for the note created last.
  QJsonArray lastLineTotals() const { return documents->documents().last()["lineTotals"].toArray(); }

  // The rest of a line as a client works it out: at the line's price with
  // the cents earlier notes rounded up in its discount, or, worth less than
  // is left there, at a price of six decimals worth what is left.
  static std::pair<Int, Int> restOf(const Sold& sold) {
    const Int gross = grossCents(sold.quantityLeft, sold.price);
    if (gross >= sold.valueLeft) return {sold.price, gross - sold.valueLeft};
    Int price = sold.valueLeft * 10000000000LL / sold.quantityLeft - 2;
    while (grossCents(sold.quantityLeft, price) < sold.valueLeft) ++price;
    return {price, grossCents(sold.quantityLeft, price) - sold.valueLeft};
  }

  std::mt19937 random{20261218};
  Int between(Int low, Int high) { return std::uniform_int_distribution<Int>(low, high)(random); }
  // A quantity of 2, 3, 5 or 6 decimals in [low, high] millionths.
  Int decimalQuantity(Int low, Int high) {
    static constexpr Int kSteps[] = {10000, 1000, 10, 1};
    const Int step = kSteps[between(0, 3)];
    const Int quantity = between(low, high) / step * step;
    return std::clamp(quantity, low, high);
  }
};

TEST_F(DocumentCreditScanTest, NotesSentByAnyClientNeverPassTheirInvoiceAndCompleteItExactly) {
  // Rice (IVA 0 %), sugar (IVA 15 %), rum (ICE and IVA), cola (IRBPNR and IVA).
  constexpr int kProducts[] = {1, 2, 24, 5};
  // Parts refused for the cents earlier notes rounded up: the scan reaches them.
  int refusedForRounding = 0;
  for (int set = 0; set < 36; ++set) {
    SCOPED_TRACE("set " + std::to_string(set));
    // One or two lines; every third set sells one product twice, at two
    // prices. The first is a line whose third part, 0,86462 of 0,865 left,
    // passes the 12,08 left by a cent: 2,26 × 13,98 after 0,15 and 1,245.
    QList<Sold> sold;
    QList<Int> parts;  // the first set's, in millionths
    const int lines = set % 3 == 0 ? 2 : int(between(1, 2));
    for (int i = 0; i < (set == 1 ? 1 : lines); ++i) {
      Sold line;
      line.product = set % 3 == 0 ? kProducts[set / 3 % 4] : kProducts[between(0, 3)];
      line.quantity = decimalQuantity(300000, 8000000);
      line.price = between(5, 4999) * (between(0, 1) ? 10000 : 1000);
      if (set % 3 == 0 && i == 1) line.price = sold[0].price + 10000;
      if (set == 1) {
        line = Sold{.product = 2, .quantity = 2260000, .price = 13980000};
        parts = {150000, 1245000, 864620};
      }
      sold << line;
    }
    QList<InvoiceDetailRequest> details;
    for (const Sold& line : sold) {
      details << InvoiceDetailRequest{catalogueProductId(line.product), double(line.quantity) / 1e6,
                                      double(line.price) / 1e6};
    }
    invoice = issueInvoice(details);
    Int invoiced = 0;
    for (qsizetype i = 0; i < sold.size(); ++i) {
      sold[i].id = invoice.id + "-" + QString::number(i + 1);
      sold[i].quantityLeft = sold[i].quantity;
      sold[i].valueLeft = grossCents(sold[i].quantity, sold[i].price);
      invoiced += sold[i].valueLeft;
    }
    ASSERT_EQ(std::llround(invoice.totalWithoutTaxes * 100), invoiced);

    const int notes = parts.isEmpty() ? int(between(2, 4)) : int(parts.size()) + 1;
    Int returnedTotal = 0;
    for (int k = 0; k < notes; ++k) {
      const bool last = k + 1 == notes;
      QJsonArray sent;
      QList<Int> expected;  // what each sent line credits
      for (qsizetype i = 0; i < sold.size(); ++i) {
        Sold& line = sold[i];
        if (line.quantityLeft == 0) continue;
        if (!last && line.quantityLeft < 20000) continue;
        if (last) {
          const auto [price, discount] = restOf(line);
          sent.append(noteLine(line, line.quantityLeft, price, discount, true));
        } else {
          // A part, or nearly all that is left, where earlier notes' rounding shows.
          const Int quantity = !parts.isEmpty()     ? parts[k]
                               : between(0, 2) == 0 ? line.quantityLeft - between(1, 100)
                                                    : decimalQuantity(10000, line.quantityLeft - 10000);
          // A part of the line worth more than is left by earlier notes' rounding is refused, and says by how much.
          const Int over = grossCents(quantity, line.price) - line.valueLeft;
          if (over > 0) {
            const CreditAnswer refused = sendCredit({noteLine(line, quantity, line.price, 0, true)});
            ASSERT_FALSE(refused.created) << "a part passing what is left by " << over << " cents";
            EXPECT_TRUE(refused.fields.value("lines[0].unitPrice").endsWith(
                QString(" y la línea lo pasa por $0.%1.").arg(over, 2, 10, QLatin1Char('0'))))
                << refused.fields.value("lines[0].unitPrice").toStdString();
            ++refusedForRounding;
          }
          sent.append(noteLine(line, quantity, line.price, std::max<Int>(0, over), true));
        }
        expected << byFields(sent.last().toObject());
      }
      if (sent.isEmpty()) continue;  // too little left for a part: the last note returns it

      // The same note with its first line at another IVA, past the quantity
      // left, or naming no line of a product sold at two prices: refused,
      // nothing stored.
      const qsizetype stored = documents->documents().size();
      const QJsonObject first = sent[0].toObject();
      QJsonObject otherIva = first;
      const Sold& firstSold = *std::find_if(sold.cbegin(), sold.cend(), [&](const Sold& s) {
        return s.id == first["invoiceLineId"].toString();
      });
      const double iva = catalogue->product(catalogueProductId(firstSold.product))->value("taxIvaFee").toDouble();
      otherIva.insert("taxes", line(firstSold.product, 1, 1, 0, iva > 0 ? 0 : 15)["taxes"]);
      QJsonObject tooMany = first;
      tooMany.insert("quantity", double(firstSold.quantityLeft + 1) / 1e6);
      QList<std::pair<QJsonObject, QString>> wrong{{otherIva, "lines[0].taxes"}, {tooMany, "lines[0].quantity"}};
      if (set % 3 == 0) {
        QJsonObject unnamed = first;
        unnamed.remove("invoiceLineId");
        wrong.append({unnamed, "lines[0].invoiceLineId"});
      }
      for (const auto& [line, field] : wrong) {
        QJsonArray lines = sent;
        lines[0] = line;
        const CreditAnswer refused = sendCredit(lines);
        EXPECT_FALSE(refused.created) << field.toStdString();
        EXPECT_EQ(refused.status, 422);
        EXPECT_TRUE(refused.fields.contains(field)) << field.toStdString();
      }
      ASSERT_EQ(documents->documents().size(), stored);

      const CreditAnswer answer = sendCredit(sent);
      ASSERT_TRUE(answer.created) << "note " << k + 1 << " of " << notes;
      const QJsonArray totals = lastLineTotals();
      ASSERT_EQ(totals.size(), sent.size());
      for (qsizetype j = 0; j < sent.size(); ++j) {
        EXPECT_EQ(std::llround(totals[j].toDouble() * 100), expected[j]) << "note " << k + 1 << " line " << j + 1;
        const QJsonObject line = sent[j].toObject();
        Sold& credited = *std::find_if(sold.begin(), sold.end(), [&](const Sold& s) {
          return s.id == line["invoiceLineId"].toString();
        });
        credited.quantityLeft -= micros(line["quantity"]);
        credited.valueLeft -= expected[j];
        EXPECT_GE(credited.valueLeft, 0) << "note " << k + 1 << " line " << j + 1 << " passes its invoice line";
      }
      returnedTotal += std::llround(answer.total * 100);
      EXPECT_LE(returnedTotal, std::llround(invoice.totalValue * 100)) << "note " << k + 1 << " passes the invoice";
    }
    for (const Sold& line : sold) {
      EXPECT_EQ(line.quantityLeft, 0);
      EXPECT_EQ(line.valueLeft, 0);
    }
    EXPECT_EQ(returnedTotal, std::llround(invoice.totalValue * 100)) << "the set does not return its invoice";
  }
  EXPECT_GT(refusedForRounding, 0);
}

// The form's own offers, taken as the cashier leaves them or with a part of
// a line typed in (its discount kept or cleared), after earlier notes that
// rounded up: the sandbox takes every one, each line credits what its
// fields give, and the last returns the rest of the invoice exactly.
TEST_F(DocumentCreditScanTest, NotesTheFormOffersAreTakenAndAddUpByTheirFields) {
  constexpr int kProducts[] = {2, 24, 5, 1};
  for (int set = 0; set < 12; ++set) {
    SCOPED_TRACE("set " + std::to_string(set));
    QList<InvoiceDetailRequest> details;
    for (int i = 0; i < 1 + set % 2; ++i) {
      details << InvoiceDetailRequest{catalogueProductId(kProducts[(set + i) % 4]),
                                      double(decimalQuantity(500000, 6000000)) / 1e6, double(between(101, 5999)) / 100};
    }
    invoice = issueInvoice(details);
    const int notes = 2 + set % 3;
    Int returnedTotal = 0;
    for (int k = 0; k < notes; ++k) {
      const std::unique_ptr<DocumentFormModel> form = creditForm();
      // A part that took what was left of each line's value leaves nothing more.
      if (form->nothingLeftToCredit()) break;
      ASSERT_FALSE(form->lines().isEmpty()) << "note " << k + 1 << ": " << form->error().value_or("").toStdString();
      if (k + 1 < notes) {
        for (int i = 0; i < form->lines().size(); ++i) {
          QJsonObject row = form->lines()[i];
          const Int left = micros(row["quantity"]);
          if (left < 20000) continue;
          // Most of what is left, where earlier rounding shows.
          row.insert("quantity", double(k % 2 ? left - 10000 : decimalQuantity(10000, left - 10000)) / 1e6);
          if (between(0, 1)) row.insert("discount", 0);
          const QJsonObject iva = row["taxes"].toArray()[0].toObject();
          row.insert("percentageCode", iva["percentageCode"]);
          row.insert("rate", iva["rate"]);
          form->saveLine(i, row);
        }
      }
      bool created = false;
      QObject::connect(form.get(), &DocumentFormModel::finished, [&created] { created = true; });
      awaitTask(form->submit());
      ASSERT_TRUE(created) << "note " << k + 1 << ": " << form->error().value_or("").toStdString();
      const QJsonObject request = creations().last().json();
      const QJsonArray totals = lastLineTotals();
      for (qsizetype j = 0; j < totals.size(); ++j) {
        EXPECT_EQ(std::llround(totals[j].toDouble() * 100), byFields(request["lines"][j].toObject()))
            << "note " << k + 1 << " line " << j + 1;
      }
      returnedTotal += std::llround(documents->documents().last()["totalValue"].toDouble() * 100);
      EXPECT_LE(returnedTotal, std::llround(invoice.totalValue * 100));
    }
    EXPECT_EQ(returnedTotal, std::llround(invoice.totalValue * 100));
  }
}

}  // namespace
}  // namespace tallora::testing
