/*
 * Checks what the catalogue's parts share and what they don't. Two separate API clients must renew
 * an expiring session together with a single refresh request, and dropping the company's state
 * must replace the notifiers but keep the client. The first test stores a session, starts four
 * overlapping reads, then inspects the recorded requests.
 */
#include "catalogue/catalogue_fixture.h"
#include "core/network/network_providers.h"
#include "features/categories/presentation/providers/category_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/tax/presentation/providers/tax_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;

class SharedRenewalTest : public testing::CatalogueFixture {};

TEST_F(SharedRenewalTest, TheCategoriesClientAndTheSharedClientRenewAnExpiringTokenOnce) {
  // With 60 seconds left the token is still valid but close enough to its end to be renewed before
  // use.
  const auto tokens = auth->issueSession(u"user-1"_s, u"tenant-1"_s, u"device-1"_s,
                                         QDateTime::currentDateTimeUtc().addSecs(60));
  awaitTask(storage->saveAccessToken(tokens.accessToken));
  awaitTask(storage->saveRefreshToken(tokens.refreshToken));
  awaitTask(storage->saveDeviceId(u"device-1"_s));

  // If both providers gave the same client, a single renewal would prove nothing about sharing.
  ASSERT_NE(container->read(categoryApiClientProvider), container->read(apiClientProvider));
  ASSERT_NE(container->read(categoryApiClientProvider)->client(), container->read(apiClientProvider)->client());
  const QString main = SandboxCatalogue::kMainEstablishmentId;
  // All four reads start before any is awaited, so both clients meet the expiring token at the
  // same time.
  auto categories = container->read(categoryRemoteDatasourceProvider)->getCategories(0, 25);
  auto taxes = container->read(taxRemoteDatasourceProvider)->getTaxesByType(TaxType::iva);
  auto moreCategories = container->read(categoryRemoteDatasourceProvider)->getCategories(1, 25);
  auto products = container->read(productRemoteDatasourceProvider)->getProducts(main, 0, std::nullopt, 25);
  EXPECT_EQ(awaitTask(std::move(categories)).content.size(), 25);
  EXPECT_EQ(awaitTask(std::move(taxes)).size(), 4);
  EXPECT_EQ(awaitTask(std::move(moreCategories)).content.size(), 5);
  EXPECT_EQ(awaitTask(std::move(products)).content.size(), 25);

  EXPECT_EQ(sandbox->hits(u"POST /auth/refresh-token"_s), 1);
  QStringList bearers;
  for (const auto& request : sandbox->requests()) {
    if (request.path != u"/auth/refresh-token"_s) bearers << request.bearerToken();
  }
  ASSERT_EQ(bearers.size(), 4);
  // removeDuplicates returns how many entries it removed: 3 out of 4 means that all requests
  // carried the same token, and the next line shows it is the renewed one.
  EXPECT_EQ(bearers.removeDuplicates(), 3);
  EXPECT_NE(bearers.front(), tokens.accessToken);
}

TEST_F(SharedRenewalTest, TheCatalogueStatesBelongToTheCompany) {
  // Keeping these pointers lets the old notifiers be asked whether they were disposed after the
  // container has let go of them.
  const auto categories = container->read(categoriesProvider);
  const auto detail = container->read(productDetailProvider);
  // Filling the state first gives meaning to the later check that the fresh notifier has no items.
  awaitTask(categories->loadCategories());
  const auto client = container->read(categoryApiClientProvider);
  container->invalidateTenantScoped();
  EXPECT_TRUE(categories->isDisposed());
  EXPECT_TRUE(detail->isDisposed());
  EXPECT_FALSE(container->read(categoriesProvider)->state().hasItems());
  // The clients are not company data.
  EXPECT_EQ(container->read(categoryApiClientProvider), client);
}

}  // namespace
}  // namespace tallora
