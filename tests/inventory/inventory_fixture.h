#pragma once

#include "catalogue/catalogue_fixture.h"
#include "features/inventory/presentation/providers/inventory_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "sandbox_api/inventory_routes.h"

namespace tallora::testing {

using sandbox::SandboxInventory;

// The catalogue fixture with the sandbox's stock routes at hand.
class InventoryFixture : public CatalogueFixture {
 protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    stock = SandboxInventory::of(*sandbox);
    ASSERT_TRUE(stock);
  }

  // Products of the main establishment by position (all under stock control
  // but the service at 19).
  QString productAt(int index) const {
    return catalogue->products(SandboxCatalogue::kMainEstablishmentId)[index]["id"].toString();
  }
  double stockActualOf(const QString& productId) const { return stock->stockOf(productId)->value("stockActual").toDouble(); }
  std::shared_ptr<ProductInventoryNotifier> inventory() { return container->read(productInventoryProvider); }

  sandbox::SandboxResponse bodyReply(const QByteArray& body, int status = 200) const {
    sandbox::SandboxResponse reply;
    reply.status = status;
    reply.body = body;
    return reply;
  }

  SandboxInventory* stock = nullptr;
};

}  // namespace tallora::testing
