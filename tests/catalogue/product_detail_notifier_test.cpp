/*
 * Checks the notifier behind one product's detail state against a sandbox catalogue: which load
 * wins, what a failure leaves on show, and how an update ends. The tests get the notifier from the
 * container, start its tasks, and compare its state with the catalogue and with the requests that
 * reached it. For overlaps a test holds a route's reply, waits until the request has arrived, acts
 * on the notifier, then releases the reply and awaits the first task. Awaiting that task last
 * matters, because only then has the late answer had its chance to change the state.
 */
#include "catalogue/catalogue_fixture.h"
#include "features/product/presentation/providers/product_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using testing::waitFor;

class ProductDetailNotifierTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<ProductDetailNotifier> detail() { return container->read(productDetailProvider); }
  const ProductDetailState& state() { return detail()->state(); }
  // The index follows the catalogue's own product order, where 0 is "Arroz Flor 2 kg". It is not
  // checked, so it must stay below the number of seeded products.
  QString idAt(int index) const {
    return catalogue->products(SandboxCatalogue::kMainEstablishmentId)[index]["id"].toString();
  }
  // Everything but the name is copied from the product shown, so a refused edit can only be blamed
  // on the name.
  UpdateProductParams editOf(const Product& product, const QString& name) const {
    UpdateProductParams params;
    params.establishmentId = product.establishmentId;
    params.categoryId = product.categoryId;
    params.taxIvaId = product.taxIvaId;
    params.taxIceId = product.taxIceId;
    params.taxIrbpnrId = product.taxIrbpnrId;
    params.name = name;
    params.unit = product.unit;
    params.cost = product.cost;
    params.profitMargin = product.profitMargin;
    params.inventory = product.inventory;
    return params;
  }
};

TEST_F(ProductDetailNotifierTest, ShowsOnlyTheProductAskedForLast) {
  const auto notifier = detail();
  // A blank id is dropped before any request is made.
  awaitTask(notifier->load(u"  "_s));
  EXPECT_TRUE(sandbox->requests().empty());
  // The padded id must be trimmed, since the hit count further down looks for the route with the
  // bare id.
  awaitTask(notifier->load(u" "_s + idAt(0)));
  ASSERT_TRUE(state().product.has_value());
  EXPECT_EQ(state().product->name, u"Arroz Flor 2 kg"_s);
  awaitTask(notifier->load(idAt(0)));  // held without error: nothing read
  EXPECT_EQ(hits(u"GET /products/data/"_s + idAt(0)), 1);

  // Another product asked for while the first is still on its way.
  const QString slowRoute = u"GET /products/data/"_s + idAt(1);
  // The request still reaches the catalogue; only its answer is kept back, which leaves this load
  // in flight while others are tried.
  catalogue->holdReplies(slowRoute);
  auto slow = notifier->load(idAt(1), true);
  // The former product goes as soon as a different id is asked for, not when the answer comes.
  EXPECT_FALSE(state().product.has_value());
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  awaitTask(notifier->load(idAt(2)));  // busy without force
  EXPECT_EQ(state().productId, idAt(1));
  // Force replaces the running load. The route of this id is not held, so it completes while the
  // older answer is still waiting.
  awaitTask(notifier->load(idAt(2), true));
  EXPECT_EQ(state().product->id, idAt(2));
  catalogue->releaseHeldReplies();
  // The overtaken answer is handled here, after product 2 is already shown; it may neither replace
  // that product nor leave the state busy.
  awaitTask(std::move(slow));
  EXPECT_EQ(state().productId, idAt(2));
  EXPECT_EQ(state().product->id, idAt(2));
  EXPECT_FALSE(state().isBusy());
}

TEST_F(ProductDetailNotifierTest, FailuresKeepTheProductAndRefusedUpdatesKeepTheServersWords) {
  const auto notifier = detail();
  awaitTask(notifier->load(idAt(0)));
  const QString route = u"GET /products/data/"_s + idAt(0);
  // An error status gives the notifier's own sentence, not the "Falla" of the reply. The reply
  // serves one request, after which the catalogue answers normally again.
  catalogue->replyOnce(route, sandbox::error(500, u"BOOM"_s, u"Falla"_s));
  awaitTask(notifier->refresh());
  EXPECT_EQ(state().error, u"No fue posible actualizar la información del producto."_s);
  EXPECT_TRUE(state().product.has_value());
  // Here the status is fine but the envelope says success is false, so the message and code of the
  // reply are what the state shows.
  catalogue->replyOnce(route, envelopeReply(QJsonValue::Null, false, u"GONE"_s));
  awaitTask(notifier->load(idAt(0), true));
  EXPECT_EQ(state().error, u"mensaje"_s);
  EXPECT_EQ(state().errorCode, u"GONE"_s);
  EXPECT_TRUE(state().product.has_value());  // the same product stays visible
  awaitTask(notifier->load(idAt(0)));        // an error makes the next plain load read again
  EXPECT_FALSE(state().error.has_value());

  // The style decides how the catalogue refuses: inside an envelope, the message, code and field
  // errors all reach the state.
  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::envelope);
  UpdateProductParams edit = editOf(*state().product, u" "_s);
  EXPECT_EQ(awaitTask(notifier->updateProduct(edit)), std::nullopt);
  EXPECT_EQ(state().mutationError, u"Los datos del producto no son válidos."_s);
  EXPECT_EQ(state().fieldErrors.value(u"name"_s), u"El nombre es obligatorio."_s);
  awaitTask(notifier->refresh());  // reading leaves the update's errors
  EXPECT_EQ(state().mutationErrorCode, u"VALIDATION_ERROR"_s);
  notifier->clearMutationError();
  EXPECT_TRUE(state().fieldErrors.isEmpty());

  // A successful save shows up in three places: the returned product, the state and the
  // catalogue's own record.
  const std::optional<Product> saved = awaitTask(notifier->updateProduct(editOf(*state().product, u"Arroz 5 kg"_s)));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(state().product->name, u"Arroz 5 kg"_s);
  EXPECT_EQ(catalogue->product(idAt(0))->value("name").toString(), u"Arroz 5 kg"_s);

  // The same kind of blank name, refused with an error status, gives only the general sentence and
  // no field errors.
  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::errorStatus);
  EXPECT_EQ(awaitTask(notifier->updateProduct(editOf(*state().product, u""_s))), std::nullopt);
  EXPECT_EQ(state().mutationError, u"No fue posible actualizar el producto."_s);
  EXPECT_TRUE(state().fieldErrors.isEmpty());
}

TEST_F(ProductDetailNotifierTest, AnUpdateThatEndsUnderAnotherProductLeavesItsStateAlone) {
  const auto notifier = detail();
  awaitTask(notifier->load(idAt(0)));
  const QString route = u"PUT /products/"_s + idAt(0);
  catalogue->holdReplies(route);
  auto update = notifier->updateProduct(editOf(*state().product, u"Arroz 10 kg"_s));
  // This call ends while the first PUT is still held, so it was turned away locally and sent
  // nothing; the single held reply confirms it.
  EXPECT_EQ(awaitTask(notifier->updateProduct(editOf(*state().product, u"Otro"_s))), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  // A running update does not block loading another product, even without force.
  awaitTask(notifier->load(idAt(3)));
  catalogue->releaseHeldReplies();
  const std::optional<Product> saved = awaitTask(std::move(update));
  // The caller still receives the product it saved, although the state has moved on and keeps
  // showing product 3.
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->name, u"Arroz 10 kg"_s);
  EXPECT_EQ(state().product->id, idAt(3));
  EXPECT_FALSE(state().isUpdating);  // the shown product can be edited
}

}  // namespace
}  // namespace tallora
