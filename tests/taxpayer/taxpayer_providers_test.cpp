/*
 * Checks the company and logo providers in a real ProviderContainer against the sandbox server.
 * The company's notifier is shared by its readers and lives until the tenant changes, while each
 * logo is cached by RUC until it is invalidated.
 */
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "taxpayer/taxpayer_fixture.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::SandboxTaxpayers;
using testing::waitFor;

// The providers as the app builds them, with only the secure store replaced.
class TaxpayerProvidersTest : public testing::TaxpayerFixture {
 protected:
  void SetUp() override {
    TaxpayerFixture::SetUp();
    // The override is in place before a test reads a provider, so what is built later gets the
    // fixture's storage.
    container.overrideProvider(secureStorageProvider, [this](Ref&) { return storage; });
  }

  // Reading the provider starts the download, so the helper waits for it to settle. The outer
  // optional is empty when there is no result, the inner one when there is no logo; both come back
  // as nullopt.
  std::optional<QByteArray> logoOf(const QString& ruc) {
    const auto logo = container.read(taxpayerLogoProvider(ruc));
    EXPECT_TRUE(waitFor([&] { return !logo->state().isLoading(); }));
    EXPECT_FALSE(logo->state().hasError()) << logo->state().errorText().toStdString();
    return logo->state().value().value_or(std::nullopt);
  }

  ProviderContainer container;
};

TEST_F(TaxpayerProvidersTest, TheCompanyBelongsToItsTenantAndTheLogoComesByRuc) {
  const auto notifier = container.read(taxpayerProvider);
  EXPECT_EQ(container.read(taxpayerProvider), notifier);
  awaitTask(notifier->initialize(token, SandboxTaxpayers::kDemoTenantId));
  ASSERT_TRUE(notifier->hasValidTaxpayer());
  ASSERT_TRUE(subscribedTo(SandboxTaxpayers::kDemoRuc));

  EXPECT_EQ(logoOf(u"  "_s), std::nullopt);
  EXPECT_EQ(sandbox->hits(u"GET /taxpayer/logo/"_s + SandboxTaxpayers::kDemoRuc), 0);
  EXPECT_EQ(logoOf(SandboxTaxpayers::kDemoRuc), std::nullopt);  // no logo yet: empty reply
  awaitTask(notifier->uploadLogo("PNG-bytes", u"logo.png"_s));
  EXPECT_EQ(logoOf(SandboxTaxpayers::kDemoRuc), std::nullopt);  // computed once, until refreshed
  container.invalidate(taxpayerLogoProvider(SandboxTaxpayers::kDemoRuc));
  EXPECT_EQ(logoOf(SandboxTaxpayers::kDemoRuc), QByteArray("PNG-bytes"));

  // A change of company drops the notifier, and with it the live channel.
  container.invalidateTenantScoped();
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 0; }));
  EXPECT_EQ(container.read(taxpayerProvider)->state(), TaxpayerState{});
}

}  // namespace
}  // namespace tallora
