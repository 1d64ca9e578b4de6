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
  // A credit note's form on the invoice, with the invoice's lines loaded.
  std::unique_ptr<DocumentFormModel> creditForm() {
    DocumentFormModel::Services services{
        .coordinator = std::make_shared<DocumentSubmitCoordinator>(
            api, QUuid::createUuid().toString(QUuid::WithoutBraces), clock),
        .taxes = container->read(taxRepositoryProvider),
        .products = container->read(getProductUseCaseProvider),
        .currentTenant = [] { return QStringLiteral("tenant-1"); },
        .companyEnvironment = QStringLiteral("1"),
        .clock = &clock};
    auto form = std::make_unique<DocumentFormModel>(ElectronicDocumentKind::credit, invoice, std::move(services));
    awaitTask(form->loadSource());
    form->setField(QStringLiteral("reason"), QStringLiteral("Devolución"));
    return form;
  }

  // Submits what the form offers; the refusal's words, or none once created.
  std::optional<QString> submitAsOffered(DocumentFormModel& form) {
    bool created = false;
    QObject::connect(&form, &DocumentFormModel::finished, [&created] { created = true; });
    awaitTask(form.submit());
    if (created) return std::nullopt;
    return form.error().value_or(QStringLiteral("sin respuesta"));
  }

  // What the invoice's credit notes returned before taxes, to the cent.
  qint64 creditedCents() const {
    qint64 cents = 0;
    for (const QJsonObject& record : documents->documents()) {
      if (record["invoiceId"].toString() != invoice.id) continue;
      for (const QJsonValue& line : record["request"].toObject()["lines"].toArray()) {
        cents += std::llround(DocumentFormModel::lineTotal(line.toObject()) * 100);
      }
    }
    return cents;
  }
};

// A line credited in parts whose values fall on half cents (0,75 × 16,90 is
// 12,675): each note rounds up, so the rest is a cent or two less than its
// quantity at the invoice's price. The last note offers exactly what is
// left, goes through, and the notes together return the invoice to the cent.
TEST_F(DocumentCreditTest, AnInvoiceIsCreditedExactlyInFullOverSeveralNotes) {
  const struct {
    const char* name;
    double quantity;
    QList<double> earlier;
    double offeredQuantity;
    double offeredDiscount;
  } cases[] = {
      {"three notes", 1.5, {0.75, 0.25}, 0.5, 0.01},
      {"four notes", 3, {0.75, 0.75, 0.75}, 0.75, 0.02},
      {"one note of six decimals", 0.333333, {}, 0.333333, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    invoice = issueInvoice({{catalogueProductId(1), c.quantity, 16.90}});
    for (const double quantity : c.earlier) {
      const auto earlier = std::make_shared<DocumentSubmitCoordinator>(api, QUuid::createUuid().toString(), clock);
      const DocumentFormSubmitResult result = awaitTask(earlier->submit(creditNote({line(1, quantity, 16.90, 0, 0)})));
      ASSERT_TRUE(result.success) << result.message.toStdString();
    }
    const std::unique_ptr<DocumentFormModel> form = creditForm();
    ASSERT_EQ(form->lines().size(), 1) << form->error().value_or("").toStdString();
    const QJsonObject offered = form->lines()[0];
    EXPECT_DOUBLE_EQ(offered["quantity"].toDouble(), c.offeredQuantity);
    EXPECT_DOUBLE_EQ(offered["discount"].toDouble(), c.offeredDiscount);
    EXPECT_DOUBLE_EQ(DocumentFormModel::lineTotal(offered), form->invoicedLine(0)->value);

    const std::optional<QString> refused = submitAsOffered(*form);
    ASSERT_FALSE(refused) << refused->toStdString();
    EXPECT_EQ(creditedCents(), std::llround(invoice.totalWithoutTaxes * 100));
    EXPECT_TRUE(creditForm()->nothingLeftToCredit());
  }
}

// Lines keep apart by their place in the invoice when the server names no
// invoice line: two lines of one product are credited whole, each at its value.
TEST_F(DocumentCreditTest, TwoLinesOfOneProductWithoutTheirIdsAreTwoLines) {
  invoice = issueInvoice({{catalogueProductId(1), 2, 1.0}, {catalogueProductId(1), 1, 0.5}});
  QJsonArray unnamed;
  for (const auto& [quantity, price] : {std::pair{2.0, 1.0}, std::pair{1.0, 0.5}}) {
    unnamed.append(QJsonObject{{"productId", catalogueProductId(1)}, {"code", "P-1"}, {"description", "Arroz"},
                               {"quantity", quantity}, {"unitPrice", price}});
  }
  documents->replyOnce("GET /billing/invoices/" + invoice.id + "/credit-notes/source-lines", sandbox::ok(unnamed));
  const std::unique_ptr<DocumentFormModel> form = creditForm();
  ASSERT_EQ(form->lines().size(), 2);
  EXPECT_DOUBLE_EQ(form->invoicedLine(0)->value, 2.0);
  EXPECT_DOUBLE_EQ(form->invoicedLine(1)->value, 0.5);
  const std::optional<QString> refused = submitAsOffered(*form);
  EXPECT_FALSE(refused) << refused.value_or("").toStdString();
  EXPECT_EQ(creditedCents(), 250);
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
