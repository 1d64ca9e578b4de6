#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "pos/pos_fixture.h"
#include "support/await_task.h"

namespace tallora::testing {
namespace {

using InvoiceVoiceSaleEndToEndTest = PosFixture;

// The conversation as the sheet drives it, over the real resolvers and the
// sandbox; the sale's confirmation then checks out the way the point of
// sale's confirmation does.
TEST_F(InvoiceVoiceSaleEndToEndTest, ASpokenSaleEndsInOneInvoice) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  const std::shared_ptr<InvoiceVoiceNotifier> voice = container->read(invoiceVoiceProvider);
  voice->start();
  for (const char* utterance : {"consumidor final", "agrega dos arroz flor", "facturar"}) {
    awaitTask(voice->submit(QString::fromUtf8(utterance)));
    EXPECT_FALSE(voice->state().hasError()) << utterance << ": " << voice->state().errorMessage->toStdString();
  }
  EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
  ASSERT_EQ(draft().items.size(), 1);
  EXPECT_EQ(draft().items.first().productId, productId(1));
  EXPECT_EQ(draft().items.first().quantity, 2);
  ASSERT_TRUE(voice->state().requestOpenConfirmation);
  EXPECT_EQ(voice->state().step, InvoiceVoiceStep::waitingConfirmation);
  EXPECT_EQ(createRequests(), 0);

  voice->consumeOpenConfirmationRequest();
  const std::optional<Invoice> invoice = awaitTask(checkout()->checkout());
  ASSERT_TRUE(invoice);
  EXPECT_EQ(createRequests(), 1);
}

}  // namespace
}  // namespace tallora::testing
