// Credit notes offer what is left of their invoice's lines, and what they
// offer is accepted as offered, by the app and by the sandbox.
#include "documents/documents_fixture.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

class DocumentCreditTest : public DocumentsFixture {
 protected:
  // Submits what the form offers; the refusal's words, or none once created.
  std::optional<QString> submitAsOffered(DocumentFormModel& form) {
    bool created = false;
    QObject::connect(&form, &DocumentFormModel::finished, [&created] { created = true; });
    awaitTask(form.submit());
    if (created) return std::nullopt;
    return form.error().value_or(QStringLiteral("sin respuesta"));
  }

  // What the invoice's credit notes returned with their taxes, to the cent.
  qint64 creditedCents() const {
    qint64 cents = 0;
    for (const QJsonObject& record : documents->documents()) {
      if (record["invoiceId"].toString() == invoice.id) cents += std::llround(record["totalValue"].toDouble() * 100);
    }
    return cents;
  }

  // The line at `index` of what the form offers, with `quantity` typed in the editor.
  static QJsonObject retyped(const QJsonObject& line, double quantity) {
    QJsonObject edited = line;
    edited.insert("quantity", quantity);
    const QJsonObject iva = line["taxes"].toArray()[0].toObject();
    edited.insert("percentageCode", iva["percentageCode"]);
    edited.insert("rate", iva["rate"]);
    return edited;
  }

  // Sends a note of `line` as the app's submission builds it.
  DocumentFormSubmitResult submit(const QJsonObject& line) {
    return awaitTask(std::make_shared<DocumentSubmitCoordinator>(api, QUuid::createUuid().toString(), clock)
                         ->submit(creditNote({line})));
  }

  // What one note came to: on the form before it went, and on the server.
  struct Note {
    qint64 formCents = 0;
    qint64 formSubtotalCents = 0;
    qint64 formIvaCents = 0;
    qint64 serverCents = 0;
  };

  // Credits the invoice's only line in notes of `quantities`, the last the
  // rest as the form offers it.
  QList<Note> creditInNotes(const QList<double>& quantities) {
    QList<Note> notes;
    for (qsizetype k = 0; k < quantities.size(); ++k) {
      const std::unique_ptr<DocumentFormModel> form = creditForm();
      if (form->lines().size() != 1) {
        ADD_FAILURE() << "note " << k + 1 << ": " << form->lines().size() << " lines offered";
        return notes;
      }
      if (k + 1 < quantities.size()) form->saveLine(0, retyped(form->lines()[0], quantities[k]));
      EXPECT_DOUBLE_EQ(form->lines()[0]["quantity"].toDouble(), quantities[k]) << "note " << k + 1;
      const DocumentFormModel::Totals totals = form->totals();
      const qsizetype before = documents->documents().size();
      const std::optional<QString> refused = submitAsOffered(*form);
      if (refused) {
        ADD_FAILURE() << "note " << k + 1 << ": " << refused->toStdString();
        return notes;
      }
      notes << Note{std::llround(totals.total * 100), std::llround(totals.subtotal * 100), std::llround(totals.iva * 100),
                    std::llround(documents->documents()[before]["totalValue"].toDouble() * 100)};
    }
    return notes;
  }
};

// An invoice credited in parts returns exactly its total, each tax to the
// cent: the note that completes a line carries what is left of it, on the
// form as on the server. 2,75 × 33,33 is 91,66 + 13,75 of IVA, though 1,10
// and 1,65 units each rounded come to 91,65; 3 × 16,90 charged 7,61 of IVA,
// though three notes of one each rounded come to 7,62.
TEST_F(DocumentCreditTest, NotesCreditingAnInvoiceInPartsReturnItsTotalExactly) {
  const struct {
    const char* name;
    int product;  // 2: IVA 15 %; 24: ICE and IVA; 5: IRBPNR and IVA
    double quantity;
    double price;
    QList<double> notes;
    QList<qint64> ivaCents;
    QList<qint64> valueCents = {};
  } cases[] = {
      {"2,75 × 33,33 in two", 2, 2.75, 33.33, {1.10, 1.65}, {550, 825}, {3666, 5500}},
      {"3 × 16,90 in three", 2, 3, 16.90, {1, 1, 1}, {254, 254, 253}},
      {"1,5 × 2,15 in three", 2, 1.5, 2.15, {0.5, 0.5, 0.5}, {16, 16, 16}, {108, 108, 107}},
      // The rest offered after 12,68 discounts the cent rounding took; a part typed in does not keep it.
      {"1,5 × 16,90 in three", 2, 1.5, 16.90, {0.75, 0.25, 0.5}, {190, 63, 127}, {1268, 423, 844}},
      {"ICE: 2,75 × 33,33 in three", 24, 2.75, 33.33, {0.25, 1.25, 1.25}, {}},
      {"IRBPNR: 2,5 × 0,85 in two", 5, 2.5, 0.85, {1.5, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    invoice = issueInvoice({{catalogueProductId(c.product), c.quantity, c.price}});
    const QList<Note> notes = creditInNotes(c.notes);
    ASSERT_EQ(notes.size(), c.notes.size());
    qint64 returned = 0;
    qint64 iva = 0;
    for (qsizetype k = 0; k < notes.size(); ++k) {
      EXPECT_EQ(notes[k].formCents, notes[k].serverCents) << "note " << k + 1;
      if (!c.ivaCents.isEmpty()) {
        EXPECT_EQ(notes[k].formIvaCents, c.ivaCents[k]) << "note " << k + 1;
      }
      if (!c.valueCents.isEmpty()) {
        EXPECT_EQ(notes[k].formSubtotalCents, c.valueCents[k]) << "note " << k + 1;
      }
      returned += notes[k].serverCents;
      iva += notes[k].formIvaCents;
    }
    EXPECT_EQ(returned, std::llround(invoice.totalValue * 100));
    EXPECT_EQ(iva, std::llround(invoice.iva * 100));
    EXPECT_EQ(creditedCents(), std::llround(invoice.totalValue * 100));
    EXPECT_TRUE(creditForm()->nothingLeftToCredit());
  }
}

// A note that would pass what is left of a line is refused with the amount
// left, by the form and by the server.
TEST_F(DocumentCreditTest, ANotePassingWhatIsLeftIsRefusedWithTheAmountLeft) {
  invoice = issueInvoice({{catalogueProductId(2), 1.5, 16.90}});  // 25,35
  const auto earlier = std::make_shared<DocumentSubmitCoordinator>(api, QUuid::createUuid().toString(), clock);
  ASSERT_TRUE(awaitTask(earlier->submit(creditNote({line(2, 0.75, 16.90)}))).success);  // 12,68
  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  EXPECT_DOUBLE_EQ(form->lineValue(0), 12.67);
  QJsonObject dearer = retyped(form->lines()[0], 0.75);
  dearer.insert("unitPrice", 16.91);
  dearer.insert("discount", 0);
  EXPECT_EQ(form->overCredit(0, dearer), 12.67);
  form->saveLine(0, dearer);
  EXPECT_EQ(submitAsOffered(*form), "El valor supera el de la factura en la línea 1 (Azúcar blanca 1 kg): hasta $12,67.");

  QJsonObject sent = DocumentsFixture::line(2, 0.75, 16.91);
  sent.insert("invoiceLineId", invoice.id + "-1");
  const DocumentFormSubmitResult result =
      awaitTask(std::make_shared<DocumentSubmitCoordinator>(api, QUuid::createUuid().toString(), clock)
                    ->submit(creditNote({sent})));
  EXPECT_EQ(result.message, "El valor de la línea 1 supera lo que queda por acreditar de la factura: quedan $12.67 y "
                            "la línea lo pasa por $0.01.");
}

// Earlier notes count against the invoice line they name: of two lines of
// one product at different prices, the one returned is not offered again and
// the other is offered whole.
TEST_F(DocumentCreditTest, EarlierNotesCountAgainstTheLineTheyName) {
  invoice = issueInvoice({{catalogueProductId(2), 1, 20.0}, {catalogueProductId(2), 1, 10.0}});
  QJsonObject second = DocumentsFixture::line(2, 1, 10.0);
  second.insert("invoiceLineId", invoice.id + "-2");
  ASSERT_TRUE(submit(second).success);
  std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  EXPECT_DOUBLE_EQ(form->lines()[0]["unitPrice"].toDouble(), 20.0);
  EXPECT_EQ(form->lines()[0]["invoiceLineId"].toString(), invoice.id + "-1");
  EXPECT_DOUBLE_EQ(form->lineValue(0), 20.0);
  // The returned line again: nothing of it is left, though the product has a unit left.
  EXPECT_EQ(submit(second).message, "La línea 1 supera lo que queda por acreditar de la factura: quedan 0.");
}

// A note that names no invoice line reaches only its product's lines at its
// price: where the invoice sold the product at two prices it must name one;
// at one price it spreads over what each line has left, once.
TEST_F(DocumentCreditTest, AnUnnamedNoteReachesOnlyTheLinesAtItsPrice) {
  invoice = issueInvoice({{catalogueProductId(2), 1, 20.0}, {catalogueProductId(2), 1, 10.0}});
  const CreditAnswer unplaced = sendCredit({DocumentsFixture::line(2, 1, 10.0)});
  EXPECT_EQ(unplaced.status, 422);
  EXPECT_TRUE(unplaced.fields.value("lines[0].invoiceLineId").contains("(invoiceLineId)"))
      << unplaced.fields.value("lines[0].invoiceLineId").toStdString();
  EXPECT_TRUE(documents->documents().isEmpty());

  // Half of the first of two lines at one price, named; then one unit naming
  // neither: half of it on the first line, the other half on the second.
  invoice = issueInvoice({{catalogueProductId(2), 1, 10.0}, {catalogueProductId(2), 1, 10.0}});
  QJsonObject half = DocumentsFixture::line(2, 0.5, 10.0);
  half.insert("invoiceLineId", invoice.id + "-1");
  ASSERT_TRUE(submit(half).success);
  ASSERT_TRUE(submit(DocumentsFixture::line(2, 1, 10.0)).success);
  std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  EXPECT_EQ(form->lines()[0]["invoiceLineId"].toString(), invoice.id + "-2");
  EXPECT_DOUBLE_EQ(form->lines()[0]["quantity"].toDouble(), 0.5);
  QJsonObject more = DocumentsFixture::line(2, 0.75, 10.0);
  more.insert("invoiceLineId", invoice.id + "-2");
  EXPECT_EQ(submit(more).message, "La línea 1 supera lo que queda por acreditar de la factura: quedan 0.5.");
  EXPECT_FALSE(submitAsOffered(*form));
  EXPECT_TRUE(creditForm()->nothingLeftToCredit());
  EXPECT_EQ(creditedCents(), std::llround(invoice.totalValue * 100));
}

// A line credited in parts whose values fall on half cents (0,75 × 16,90 is
// 12,675): each note rounds up, so the rest at the invoice's price is worth a
// cent or two more than is left, and its discount carries them; where the
// rest is worth less (1,65 × 33,33 is 54,99 of the 55,00 left) its price
// carries the difference. Either way its own fields give what is left, and
// the notes together return the invoice.
TEST_F(DocumentCreditTest, AnInvoiceIsCreditedExactlyInFullOverSeveralNotes) {
  const struct {
    const char* name;
    double quantity;
    double price;
    QList<double> earlier;
    double offeredQuantity;
    double offeredPrice;
    double offeredDiscount;
  } cases[] = {
      {"three notes", 1.5, 16.90, {0.75, 0.25}, 0.5, 16.90, 0.01},
      {"four notes", 3, 16.90, {0.75, 0.75, 0.75}, 0.75, 16.90, 0.02},
      {"one note of six decimals", 0.333333, 16.90, {}, 0.333333, 16.90, 0},
      {"the rest worth less", 2.75, 33.33, {1.10}, 1.65, 33.333, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    invoice = issueInvoice({{catalogueProductId(1), c.quantity, c.price}});
    for (const double quantity : c.earlier) {
      const DocumentFormSubmitResult result = submit(line(1, quantity, c.price, 0, 0));
      ASSERT_TRUE(result.success) << result.message.toStdString();
    }
    const std::unique_ptr<DocumentFormModel> form = creditForm();
    ASSERT_EQ(form->lines().size(), 1) << form->error().value_or("").toStdString();
    const QJsonObject offered = form->lines()[0];
    EXPECT_DOUBLE_EQ(offered["quantity"].toDouble(), c.offeredQuantity);
    EXPECT_DOUBLE_EQ(offered["unitPrice"].toDouble(), c.offeredPrice);
    EXPECT_DOUBLE_EQ(offered["discount"].toDouble(), c.offeredDiscount);
    EXPECT_DOUBLE_EQ(form->lineValue(0), form->invoicedLine(0)->value);

    const std::optional<QString> refused = submitAsOffered(*form);
    ASSERT_FALSE(refused) << refused->toStdString();
    // What the last note's fields give, in whole numbers: what was left, and what the server credited.
    const QJsonObject sent = creations().last().json()["lines"][0].toObject();
    const qint64 byFields = (std::llround(sent["quantity"].toDouble() * 1e6) *
                                 std::llround(sent["unitPrice"].toDouble() * 1e6) + 5000000000LL) / 10000000000LL -
                            std::llround(sent["discount"].toDouble() * 100);
    EXPECT_EQ(byFields, std::llround(form->invoicedLine(0)->value * 100));
    EXPECT_EQ(byFields, std::llround(documents->documents().last()["lineTotals"][0].toDouble() * 100));
    EXPECT_EQ(creditedCents(), std::llround(invoice.totalValue * 100));
    EXPECT_TRUE(creditForm()->nothingLeftToCredit());
  }
}

// A cashier returning goods still on the invoice is not refused for the
// cents earlier notes rounded up: 2,26 × 13,98 (31,59) after 0,15 (2,10) and
// 1,245 (17,41) has 12,08 left, though 0,86462 of it is 12,09 at the price.
// The form carries the cent in the row's discount and the server takes it;
// sent as it reads, the server refuses it and says by how much.
TEST_F(DocumentCreditTest, APartWithinWhatIsLeftCarriesTheRoundingInItsDiscount) {
  invoice = issueInvoice({{catalogueProductId(2), 2.26, 13.98}});
  for (const double quantity : {0.15, 1.245}) {
    QJsonObject part = line(2, quantity, 13.98);
    part.insert("invoiceLineId", invoice.id + "-1");
    ASSERT_TRUE(submit(part).success);
  }
  QJsonObject asItReads = line(2, 0.86462, 13.98);
  asItReads.insert("invoiceLineId", invoice.id + "-1");
  EXPECT_EQ(submit(asItReads).message, "El valor de la línea 1 supera lo que queda por acreditar de la factura: "
                                       "quedan $12.08 y la línea lo pasa por $0.01.");

  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  QJsonObject typed = retyped(form->lines()[0], 0.86462);
  typed.insert("discount", 0);
  EXPECT_EQ(form->overCredit(0, typed), std::nullopt);
  form->saveLine(0, typed);
  EXPECT_DOUBLE_EQ(form->lines()[0]["discount"].toDouble(), 0.01);
  EXPECT_DOUBLE_EQ(form->lineValue(0), 12.08);
  const std::optional<QString> refused = submitAsOffered(*form);
  ASSERT_FALSE(refused) << refused->toStdString();
  EXPECT_DOUBLE_EQ(documents->documents().last()["lineTotals"][0].toDouble(), 12.08);
  EXPECT_EQ(creditedCents(), std::llround(invoice.totalValue * 100));
}

// A returned line gives back the taxes its invoice line charged: on 3 ×
// 16,90 at IVA 0 % ($50,70), the line changed to IVA 15 % would return
// $58,31. The form refuses it with the reason before anything is sent, and
// the server refuses it naming the line's taxes.
TEST_F(DocumentCreditTest, ANoteReturnsTheTaxesItsInvoiceLineCharged) {
  invoice = issueInvoice({{catalogueProductId(1), 3, 16.90}});
  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  QJsonObject dearer = retyped(form->lines()[0], 3);
  dearer.insert("percentageCode", "4");
  dearer.insert("rate", 15);
  const QString reason = "La factura cobró esta línea con IVA 0 %: la nota de crédito devuelve esos impuestos.";
  EXPECT_EQ(form->otherTaxes(0, dearer), reason);
  EXPECT_EQ(form->otherTaxes(0, retyped(form->lines()[0], 1)), std::nullopt);
  form->saveLine(0, dearer);
  EXPECT_DOUBLE_EQ(form->totals().total, 50.70);
  EXPECT_EQ(submitAsOffered(*form), "Línea 1: " + reason);
  EXPECT_TRUE(creations().isEmpty());

  for (const double rate : {15.0, 100.0}) {
    QJsonObject sent = line(1, 3, 16.90, 0, rate);
    sent.insert("invoiceLineId", invoice.id + "-1");
    const CreditAnswer answer = sendCredit({sent});
    EXPECT_EQ(answer.status, 422) << rate;
    EXPECT_EQ(answer.fields.value("lines[0].taxes"),
              "La línea 1 lleva otros impuestos que su línea de la factura (IVA 0 %): una nota de crédito devuelve los "
              "que cobró la factura.");
  }
  EXPECT_TRUE(documents->documents().isEmpty());
}

// What the server cannot read it refuses, naming the field: a discount sent
// as text, a price of seven decimals. A quantity past what is left is said
// with its own decimals.
TEST_F(DocumentCreditTest, TheServerRefusesWhatItCannotReadNamingTheField) {
  invoice = issueInvoice({{catalogueProductId(2), 7.539906, 1.0}});
  QJsonObject textDiscount = line(2, 1, 1.0);
  textDiscount.insert("discount", "5");
  QJsonObject sevenDecimals = line(2, 1, 1.0000001);
  QJsonObject tooMany = line(2, 8, 1.0);
  const struct {
    QJsonObject sent;
    const char* field;
    const char* message;
  } cases[] = {
      {textDiscount, "lines[0].discount", "El descuento debe ser un número."},
      {sevenDecimals, "lines[0].unitPrice", "El precio admite hasta 6 decimales."},
      {tooMany, "lines[0].quantity", "La línea 1 supera lo que queda por acreditar de la factura: quedan 7.539906."},
  };
  for (const auto& c : cases) {
    const CreditAnswer answer = sendCredit({c.sent});
    EXPECT_EQ(answer.status, 422) << c.field;
    EXPECT_EQ(answer.fields.value(c.field), c.message) << c.field;
  }
  EXPECT_TRUE(documents->documents().isEmpty());
}

// Lines keep apart by their place in the invoice when the server names no
// invoice line: two lines of one product are credited whole, each at its value.
TEST_F(DocumentCreditTest, TwoLinesOfOneProductWithoutTheirIdsAreTwoLines) {
  invoice = issueInvoice({{catalogueProductId(1), 2, 1.0}, {catalogueProductId(1), 1, 1.0}});
  QJsonArray unnamed;
  for (const auto& [quantity, price] : {std::pair{2.0, 1.0}, std::pair{1.0, 1.0}}) {
    unnamed.append(QJsonObject{{"productId", catalogueProductId(1)}, {"code", "P-1"}, {"description", "Arroz"},
                               {"quantity", quantity}, {"unitPrice", price}});
  }
  documents->replyOnce("GET /billing/invoices/" + invoice.id + "/credit-notes/source-lines", sandbox::ok(unnamed));
  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 2);
  EXPECT_DOUBLE_EQ(form->invoicedLine(0)->value, 2.0);
  EXPECT_DOUBLE_EQ(form->invoicedLine(1)->value, 1.0);
  const std::optional<QString> refused = submitAsOffered(*form);
  EXPECT_FALSE(refused) << refused.value_or("").toStdString();
  EXPECT_EQ(creditedCents(), 300);
}

// A line whose value an earlier note returned whole is not offered again,
// though part of its quantity was not returned.
TEST_F(DocumentCreditTest, ALineWhoseValueIsUsedUpIsNotOfferedAgain) {
  // All of the rice's $2,50 returned on one of its two bags.
  const auto earlier = std::make_shared<DocumentSubmitCoordinator>(api, QStringLiteral("k-1"), clock);
  ASSERT_TRUE(awaitTask(earlier->submit(creditNote({line(1, 1, 2.5, 0, 0)}))).success);
  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 1);
  EXPECT_EQ(form->lines()[0]["productId"].toString(), catalogueProductId(5));
  EXPECT_DOUBLE_EQ(form->lines()[0]["quantity"].toDouble(), 3);
  EXPECT_FALSE(form->nothingLeftToCredit());
}

}  // namespace
}  // namespace tallora::testing
