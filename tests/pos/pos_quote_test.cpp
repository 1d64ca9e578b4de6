/*
 * Exercises the point of sale's quoting: when an edited draft asks for a new quote, and which
 * answers it accepts. The first two tests read posQuoteAutoProvider and move the fixture's clock
 * by hand, so the pause after an edit is exact. The other two call quote() directly and await its
 * result, which is empty when no quote was accepted. The third queues delayed replies on the
 * sandbox so that an edit or a newer quote gets in before the answer.
 */
#include "pos/pos_fixture.h"

#include <cmath>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

class PosQuoteTest : public PosFixture {
 protected:
  // A quote reply of `total` that answers `delay` late.
  static sandbox::SandboxResponse lateQuote(double total, std::chrono::milliseconds delay) {
    QJsonObject data{{"paysheetId", QJsonValue::Null}, {"ptoEmissionId", "ep-m1"}, {"customerId", "c"},
                     {"saleChanel", "POS"},           {"paymentMethod", "EFECTIVO"}, {"term", 0}};
    // All amounts but totalValue stay zero, so a test recognises this reply by its total alone.
    for (const char* key : {"totalWithoutTaxes", "subtotal", "subtotal0", "subNoIva", "subExemptIva", "valueIce",
                            "valueIrbpnr", "valueIva", "totalDiscount", "tip"}) {
      data.insert(QLatin1String(key), 0);
    }
    data.insert("totalValue", total);
    auto reply = sandbox::SandboxResponse::json(QJsonObject{{"body", sandbox::envelope(data)}});
    reply.delay = delay;
    return reply;
  }

  // Rounds to two decimals, so 1.006 becomes 1.01, to match an amount quoted in cents.
  static double cents(double value) { return std::round(value * 100.0) / 100.0; }
};

TEST_F(PosQuoteTest, ThreeEditsAHundredMillisecondsApartMakeOneQuote350msAfterTheLast) {
  container->read(posQuoteAutoProvider);
  startQuotableSale();
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return sale().quote.has_value(); }));
  // Settles the first quote, so the count of 2 further down means exactly one request for the
  // three edits.
  ASSERT_EQ(quoteRequests(), 1);

  const double basePrice = product(1).basePrice;
  pos()->incrementItem(productId(1));
  EXPECT_FALSE(sale().quote);
  clock.advance(100ms);
  pos()->setTip(0.5);
  clock.advance(100ms);
  pos()->setItemUnitPrice(productId(1), 1.0);
  // This is 549 ms after the first edit but only 349 ms after the last: a pause that did not
  // restart would already have fired.
  clock.advance(349ms);
  EXPECT_FALSE(sale().isQuoting);
  // One entry, not three: each edit replaces the pending delay instead of adding its own.
  EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{350ms});
  clock.advance(1ms);
  EXPECT_TRUE(sale().isQuoting);
  ASSERT_TRUE(waitFor([&] { return sale().quote.has_value(); }));
  EXPECT_EQ(quoteRequests(), 2);
  // The answer keeps the draft: it schedules no further quote.
  EXPECT_FALSE(clock.nextDueIn());
  // Priced from the sandbox's catalogue: three rice below their price are a discount.
  EXPECT_DOUBLE_EQ(sale().quote->totalDiscount, cents((basePrice - 1.0) * 3));
  EXPECT_DOUBLE_EQ(sale().quote->tip, 0.5);
}

TEST_F(PosQuoteTest, AChangeThatLeavesTheDraftUnquotableCancelsThePendingQuote) {
  container->read(posQuoteAutoProvider);
  startQuotableSale();
  pos()->removeItem(productId(1));
  pos()->removeItem(productId(5));
  EXPECT_FALSE(clock.nextDueIn());
  clock.advance(1s);
  EXPECT_FALSE(sale().isQuoting);

  // A product makes the draft quotable again, so this time it is cancel() that has to stop the
  // quote.
  pos()->addItem({productId(1), QStringLiteral("Arroz"), std::nullopt, std::nullopt, 1, 2});
  container->read(posQuoteAutoProvider)->cancel();
  clock.advance(1s);
  EXPECT_FALSE(sale().isQuoting);
  EXPECT_EQ(quoteRequests(), 0);
}

TEST_F(PosQuoteTest, AnAnswerOvertakenByANewerQuoteOrAnotherDraftIsDropped) {
  startQuotableSale();
  // An older sequence: the first quote answers after the second.
  invoices->replyOnce(QStringLiteral("POST /billing/invoices/quote"), lateQuote(999, 300ms));
  auto first = pos()->quote();
  // The first request must have taken the one-time late reply before the second is sent, or the
  // second could receive it.
  ASSERT_TRUE(waitFor([&] { return quoteRequests() == 1; }));
  const auto second = awaitTask(pos()->quote());
  ASSERT_TRUE(second);
  EXPECT_FALSE(awaitTask(std::move(first)));
  EXPECT_DOUBLE_EQ(sale().quote->totalValue, second->totalValue);
  // Shows that the second quote got the sandbox's own answer and not the delayed 999.
  EXPECT_NE(second->totalValue, 999);
  EXPECT_FALSE(sale().isQuoting);

  // Another draft: the answer for the old one is dropped, no totals show.
  invoices->replyOnce(QStringLiteral("POST /billing/invoices/quote"), lateQuote(999, 100ms));
  auto third = pos()->quote();
  // Edits the draft while the answer is still held back for 100 ms.
  pos()->setTip(1);
  EXPECT_FALSE(awaitTask(std::move(third)));
  EXPECT_FALSE(sale().quote);
  EXPECT_FALSE(sale().isQuoting);

  // A stale failure leaves no message; a current one does.
  auto refusal = sandbox::error(409, QStringLiteral("CONFLICT"), QStringLiteral("Cotización rechazada"));
  refusal.delay = 100ms;
  invoices->replyOnce(QStringLiteral("POST /billing/invoices/quote"), refusal);
  auto stale = pos()->quote();
  pos()->setTip(2);
  EXPECT_FALSE(awaitTask(std::move(stale)));
  EXPECT_FALSE(sale().errorMessage);
  invoices->replyOnce(QStringLiteral("POST /billing/invoices/quote"), refusal);
  EXPECT_FALSE(awaitTask(pos()->quote()));
  EXPECT_EQ(sale().errorMessage, "Cotización rechazada");
  EXPECT_FALSE(sale().isQuoting);
}

TEST_F(PosQuoteTest, AnIncompleteDraftIsNeverQuoted) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  flow()->addProduct(product(1));
  // The draft has a product, but this test has picked no customer.
  const PosState before = sale();
  EXPECT_FALSE(awaitTask(pos()->quote()));
  EXPECT_TRUE(sale().sameDraft(before));
  EXPECT_EQ(quoteRequests(), 0);
}

}  // namespace
}  // namespace tallora::testing
