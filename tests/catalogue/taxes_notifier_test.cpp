/*
 * Checks the state behind the tax lists without any widgets. A notifier per tax type is read from
 * the container; its loads, refreshes and changes are tasks that awaitTask() runs to their end.
 * Tests then judge the outcome by state() and by the number of requests that reached the sandbox.
 * The overlap test starts a task without awaiting it and holds back its reply, which fixes the
 * order in which two answers arrive.
 */
#include "catalogue/catalogue_fixture.h"
#include "features/tax/presentation/providers/tax_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using testing::waitFor;

class TaxesNotifierTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<TaxesNotifier> taxes(TaxType type = TaxType::iva) { return container->read(taxesProvider(type)); }

  static QStringList namesOf(const TaxesState& state) {
    QStringList names;
    for (const Tax& tax : state.taxes) names << tax.name;
    return names;
  }
  // Flattens the errors into one line, in the map's own iteration order. The expected texts list
  // the keys alphabetically: code, fee, name, taxId.
  static QString errorsOf(const TaxesState& state) {
    QStringList parts;
    for (auto it = state.fieldErrors.cbegin(); it != state.fieldErrors.cend(); ++it) parts << it.key() + u'=' + *it;
    return parts.join(u"; "_s);
  }
};

TEST_F(TaxesNotifierTest, LoadsOncePerTypeUnlessForced) {
  const auto iva = taxes();
  awaitTask(iva->load());
  EXPECT_EQ(namesOf(iva->state()), (QStringList{u"IVA 0%"_s, u"IVA 5%"_s, u"IVA 15%"_s, u"IVA 12%"_s}));
  int changes = 0;
  // Connected after the first load, so it counts only what follows. A repeated load must emit no
  // change at all, besides sending no request.
  QObject::connect(iva.get(), &StateNotifierBase::changed, [&] { ++changes; });
  awaitTask(iva->load());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(hits(u"GET /taxes/type/IVA"_s), 1);
  // Passing true skips the once-only check, which is why the count goes from 1 to 2.
  awaitTask(iva->load(true));
  EXPECT_EQ(hits(u"GET /taxes/type/IVA"_s), 2);
  // The types keep separate lists.
  EXPECT_TRUE(taxes(TaxType::ice)->state().taxes.isEmpty());
}

TEST_F(TaxesNotifierTest, ALocalErrorNeverReachesTheServer) {
  const auto iva = taxes();
  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::envelope);
  // Besides sending the one POST counted below, this leaves a server message in the state. The
  // next call can then show that a local refusal clears it.
  EXPECT_FALSE(awaitTask(iva->createTax(u"4"_s, u"Duplicado"_s, true, 15)));  // the server refuses the code
  ASSERT_TRUE(iva->state().creationErrorMessage.has_value());

  // Blanks count as missing, and a negative fee is reported together with the texts, so one
  // attempt names the three problems at once.
  EXPECT_FALSE(awaitTask(iva->createTax(u"   "_s, u""_s, true, -1)));
  EXPECT_EQ(errorsOf(iva->state()),
            u"code=El código es obligatorio.; fee=La tarifa no puede ser negativa.; name=El nombre es obligatorio."_s);
  EXPECT_FALSE(iva->state().creationErrorMessage.has_value());
  // The arguments are code, name, status, id and fee. A fee of 0 is valid and brings no message.
  EXPECT_FALSE(awaitTask(iva->updateTax(u""_s, u" "_s, false, u"  "_s, 0)));
  EXPECT_EQ(errorsOf(iva->state()),
            u"code=El código es obligatorio.; name=El nombre es obligatorio.; taxId=El identificador del impuesto es obligatorio."_s);
  // The single POST is the duplicate code sent at the start; the local refusals added none.
  EXPECT_EQ(hits(u"POST /taxes"_s), 1);
  EXPECT_EQ(std::count_if(sandbox->requests().begin(), sandbox->requests().end(),
                          [](const auto& request) { return request.method == u"PUT"_s; }),
            0);
  EXPECT_FALSE(iva->state().isCreating || iva->state().isUpdating);

  iva->clearFieldError(u"code"_s);
  EXPECT_FALSE(iva->state().fieldError(u"code"_s).has_value());
  iva->clearMutationErrors();
  EXPECT_TRUE(iva->state().fieldErrors.isEmpty());
}

TEST_F(TaxesNotifierTest, RefusalsShowTheServerInTheEnvelopeStyleAndTheFixedTextOtherwise) {
  const auto iva = taxes();
  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::envelope);
  EXPECT_FALSE(awaitTask(iva->createTax(u"4"_s, u"Otro"_s, true, 15)));
  EXPECT_EQ(iva->state().creationErrorMessage, u"Ya existe un impuesto con ese código."_s);
  EXPECT_EQ(errorsOf(iva->state()), u"code=Ya existe un impuesto con ese código."_s);

  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::errorStatus);
  // The same refusal in the other style: the fixed text replaces the server's, and the field error
  // left by the previous call is gone.
  EXPECT_FALSE(awaitTask(iva->createTax(u"4"_s, u"Otro"_s, true, 15)));
  EXPECT_EQ(iva->state().creationErrorMessage, u"No se pudo crear el impuesto."_s);
  EXPECT_TRUE(iva->state().fieldErrors.isEmpty());
  EXPECT_FALSE(awaitTask(iva->updateTax(u"9"_s, u"X"_s, true, u"no-existe"_s, 1)));
  EXPECT_EQ(iva->state().updateErrorMessage, u"No se pudo actualizar el impuesto."_s);

  catalogue->setRefusalStyle(SandboxCatalogue::RefusalStyle::envelope);
  EXPECT_FALSE(awaitTask(iva->updateTax(u"9"_s, u"X"_s, true, u"no-existe"_s, 1)));
  EXPECT_EQ(iva->state().updateErrorMessage, u"Impuesto no encontrado"_s);
  // Failed reads keep the rows.
  awaitTask(iva->load());
  // The rows were loaded just before, so the failing refresh has something it could lose. Its text
  // speaks of updating, where a failed load speaks of loading.
  catalogue->replyOnce(u"GET /taxes/type/IVA"_s, sandbox::error(500, u"BOOM"_s, u"Falla"_s));
  awaitTask(iva->refresh());
  EXPECT_EQ(iva->state().errorMessage, u"No se pudieron actualizar los impuestos."_s);
  EXPECT_EQ(iva->state().taxes.size(), 4);
  // This refusal comes inside an envelope, so the envelope's own message is shown and not the
  // fixed text.
  catalogue->replyOnce(u"GET /taxes/type/IVA"_s, envelopeReply(QJsonValue::Null, false, u"DENIED"_s));
  awaitTask(iva->load(true));
  EXPECT_EQ(iva->state().errorMessage, u"mensaje"_s);
  EXPECT_TRUE(iva->state().hasError());
}

TEST_F(TaxesNotifierTest, CreatesAppendAndUpdatesReplaceInTheCurrentList) {
  const auto ice = taxes(TaxType::ice);
  awaitTask(ice->load());
  // The blanks around the code and the name are there to be trimmed; the next line checks the name
  // without them.
  ASSERT_TRUE(awaitTask(ice->createTax(u" 3092 "_s, u" ICE Perfumes "_s, true, 20)));
  EXPECT_EQ(namesOf(ice->state()).last(), u"ICE Perfumes"_s);
  EXPECT_EQ(ice->state().taxes.last().taxType, TaxType::ice);
  const QString id = ice->state().taxes.last().id;
  ASSERT_TRUE(awaitTask(ice->updateTax(u"3092"_s, u"ICE Perfumes y aguas"_s, false, id, 20)));
  // Two seeded ICE taxes and the new one make three: the update replaced its row and added none.
  EXPECT_EQ(ice->state().taxes.size(), 3);
  EXPECT_EQ(namesOf(ice->state()).last(), u"ICE Perfumes y aguas"_s);
  EXPECT_TRUE(taxes(TaxType::iva)->state().taxes.isEmpty());

  // The server's answer names a tax this list does not hold: nothing changes, still a success.
  const QString ivaId = catalogue->taxes(u"IVA"_s).front()["id"].toString();
  // A copy of the state, so the comparison below is against the rows as they were before the
  // update.
  const TaxesState before = ice->state();
  ASSERT_TRUE(awaitTask(ice->updateTax(u"0"_s, u"IVA 0%"_s, true, ivaId, 0)));
  EXPECT_EQ(ice->state().taxes, before.taxes);
}

TEST_F(TaxesNotifierTest, ALoadAndARefreshThatOverlapKeepTheNewerAnswer) {
  const auto iva = taxes();
  const QString route = u"GET /taxes/type/IVA"_s;
  // Replies on this route are now kept back, so the load below stays unfinished until it is
  // released.
  catalogue->holdReplies(route);
  auto load = iva->load();
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies(route) == 1; }));  // answered with 4 rates, kept back
  // Later requests are answered again, while the reply already held stays held.
  catalogue->stopHolding(route);
  // Goes through the repository and not the notifier, so the server has a fifth rate that this
  // list has not heard of.
  awaitTask(container->read(taxRepositoryProvider)->createTax({TaxType::iva, u"8"_s, u"IVA 8%"_s, 8, true}));

  awaitTask(iva->refresh());  // started later, answers first with 5 rates
  EXPECT_EQ(iva->state().taxes.size(), 5);
  // The older load is still waiting for its reply, so its flag stays up even though newer rows are
  // in place.
  EXPECT_TRUE(iva->state().isLoading);
  catalogue->releaseHeldReplies(route);
  awaitTask(std::move(load));
  // The late answer carries 4 rates. Had it been applied, the newer five would have shrunk back to
  // four.
  EXPECT_EQ(iva->state().taxes.size(), 5);
  EXPECT_FALSE(iva->state().isLoading);
  EXPECT_FALSE(iva->state().isRefreshing);

  // The other way round: a refresh overtaken by a load.
  catalogue->holdReplies(route);
  auto refresh = iva->refresh();
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies(route) == 1; }));
  catalogue->stopHolding(route);
  // The load is made to fail so that the two answers can be told apart: if the held refresh were
  // applied afterwards, it would wipe the error.
  catalogue->replyOnce(route, sandbox::error(500, u"BOOM"_s, u"Falla"_s));
  awaitTask(iva->load(true));
  EXPECT_EQ(iva->state().errorMessage, u"No se pudieron cargar los impuestos."_s);
  catalogue->releaseHeldReplies(route);
  awaitTask(std::move(refresh));
  EXPECT_EQ(iva->state().errorMessage, u"No se pudieron cargar los impuestos."_s);
  EXPECT_FALSE(iva->state().isRefreshing);
}

TEST_F(TaxesNotifierTest, TheListsBelongToTheCompany) {
  const auto iva = taxes();
  awaitTask(iva->load());
  // The test still holds the old notifier, so it can be asked whether it was disposed, and the new
  // one cannot land on the same address and make the comparison below misleading.
  container->invalidateTenantScoped();
  EXPECT_NE(taxes(), iva);
  EXPECT_TRUE(taxes()->state().taxes.isEmpty());
  EXPECT_TRUE(iva->isDisposed());
}

}  // namespace
}  // namespace tallora
