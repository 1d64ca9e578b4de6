/*
 * Drives the point of sale's flow against the sandbox and checks what each step leaves in the
 * flow's state, in the draft and among the requests sent. Most tests initialise the flow first,
 * which settles the establishment, its point and its products, and then change place, point,
 * customer or lines. Many start a task, look at the state while it is pending, and only then await
 * it; this works because a task runs up to its first wait as soon as it is called. Refused changes
 * are checked twice: for their message and for what they left untouched.
 */
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "support/company_switch.h"
#include "pos/pos_fixture.h"
#include "support/log_capture.h"

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

class PosFlowTest : public PosFixture {
 protected:
  // Goes from the newest request back, so the answer is the establishment of the last product
  // query, or empty if there was none. In "/products/establishment/<id>" the leading slash makes
  // section 0 empty, which puts the id at section 3.
  QString productsQueriedFor() const {
    const auto& all = sandbox->requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->method == "GET" && it->path.startsWith("/products/establishment/")) return it->path.section(u'/', 3);
    }
    return {};
  }
  // A customer page of one row, as the customer list reads it.
  static sandbox::SandboxResponse onlyCustomer(const QJsonObject& row) {
    // The counts have to agree with the single row: one element in one page that is both first and
    // last.
    const QJsonObject page{{"content", QJsonArray{row}}, {"number", 0},   {"size", 25},
                           {"totalElements", 1},          {"totalPages", 1}, {"first", true},
                           {"last", true},                {"numberOfElements", 1}};
    return SandboxCustomers::wrapped(sandbox::envelope(page));
  }
  // Resolves on the manual clock: the customer list's search waits 350 ms.
  PosCustomerResolution resolve(QCoro::Task<PosCustomerResolution> task) {
    // The task was started by the caller, so its search is already waiting on the clock when the
    // time moves. Lookups answered without a search are awaited directly instead.
    clock.advance(350ms);
    return awaitTask(std::move(task));
  }
};

TEST_F(PosFlowTest, InitializePicksTheSelectedEstablishmentAndItsFirstOnlinePoint) {
  const std::shared_ptr<PosFlowNotifier> notifier = flow();
  QList<PosFlowState> seen;
  // Keeps a copy of the state at each change, since the final state alone can't show whether the
  // flow stopped being busy on the way.
  QObject::connect(notifier.get(), &StateNotifierBase::changed, [&] { seen << notifier->state(); });
  ASSERT_TRUE(awaitTask(notifier->initialize()));
  EXPECT_EQ(notifier->state().establishment->id, kMain);
  EXPECT_EQ(notifier->state().emissionPoint->id, "ep-m1");
  EXPECT_TRUE(notifier->state().isReady());
  EXPECT_EQ(notifier->establishmentId(), kMain);
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  EXPECT_EQ(productsQueriedFor(), kMain);
  EXPECT_FALSE(container->read(productsProvider)->state().products.isEmpty());
  // Busy from the first change to the last: nothing in between lets a second run in.
  ASSERT_GE(seen.size(), 2);
  // Leaves out the last change, which is the one that ends the run. The size check above makes
  // sure at least one busy state was seen.
  for (qsizetype i = 0; i + 1 < seen.size(); ++i) EXPECT_TRUE(seen[i].isInitializing) << i;
  EXPECT_FALSE(seen.back().isInitializing);
}

TEST_F(PosFlowTest, ASecondInitializeOrEstablishmentChangeWaitsForTheRunningOne) {
  // Left pending, this run has already marked the flow busy, so the next call returns false at
  // once.
  auto running = flow()->initialize();
  EXPECT_FALSE(awaitTask(flow()->initialize()));
  ASSERT_TRUE(waitFor([&] { return hits(QStringLiteral("GET /emission-points/establishment/") + kMain) == 1; }));
  // The points' load has changed their state: the flow is still busy.
  EXPECT_TRUE(flow()->state().isInitializing);
  // By now the establishments are loaded, so there is a selected one to pass. The pick is refused
  // even though it is the very place being loaded.
  EXPECT_FALSE(awaitTask(flow()->selectEstablishment(*container->read(establishmentsProvider)->state().selectedEstablishment())));
  EXPECT_FALSE(awaitTask(flow()->initialize()));
  EXPECT_TRUE(awaitTask(std::move(running)));
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-m1");
  // One request in all: the refused calls didn't load the points again.
  EXPECT_EQ(hits(QStringLiteral("GET /emission-points/establishment/") + kMain), 1);
}

TEST_F(PosFlowTest, InitializeFailuresSayWhy) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  // The lambdas capture `this` and read `company` when they run, because SetUp sets that pointer
  // anew for each case. The status " offline ", with spaces and in small letters, must not pass
  // for online either.
  const QList<Case> cases{
      {"offline establishment",
       [this] { company->setEstablishments("tenant-1", QJsonArray{establishment(kOffline, "003", "Bodega", " offline ")}); },
       "El establecimiento seleccionado no se encuentra en línea."},
      {"no points", [this] { company->setEmissionPoints(kMain, QJsonArray{}); },
       "El establecimiento no posee puntos de emisión."},
      {"no online point",
       [this] { company->setEmissionPoints(kMain, QJsonArray{point("ep-x", kMain, "001", "009", "X", "OFFLINE", 1)}); },
       "El establecimiento posee puntos de emisión, pero ninguno se encuentra disponible."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a new sandbox state and flow, as gtest does this only once per test. The
    // calls stay paired: the framework's SetUp meets the first TearDown here, and its final
    // TearDown meets the last SetUp.
    TearDown();
    SetUp();
    c.arrange();
    EXPECT_FALSE(awaitTask(flow()->initialize()));
    EXPECT_EQ(flow()->state().errorMessage, QString::fromUtf8(c.message));
    EXPECT_FALSE(flow()->state().isInitializing);
    EXPECT_FALSE(flow()->state().emissionPoint);
    // A failed start must not leave the draft with a point to invoice from.
    EXPECT_FALSE(draft().ptoEmissionId);
  }
}

TEST_F(PosFlowTest, AnEstablishmentChangeStartsANewDraftThereAndReloadsItsProducts) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  // Second in the order SetUp gave them. It is a copy, so the reload that follows the change can't
  // alter it.
  const Establishment branch = container->read(establishmentsProvider)->state().establishments.at(1);
  // A product of the other establishment is refused.
  flow()->addProduct(product(101));
  EXPECT_EQ(flow()->state().errorMessage, "El producto no pertenece al establecimiento actual.");
  EXPECT_EQ(draft().items.size(), 1);

  ASSERT_TRUE(awaitTask(flow()->selectEstablishment(branch)));
  EXPECT_EQ(flow()->state().establishment->id, kBranch);
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-b1");
  EXPECT_FALSE(flow()->state().customer);
  // The refusal of product 101 had left its message; a successful change clears it.
  EXPECT_FALSE(flow()->state().hasError());
  EXPECT_EQ(container->read(establishmentsProvider)->state().selectedEstablishmentId, kBranch);
  EXPECT_EQ(draft().ptoEmissionId, "ep-b1");
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_FALSE(draft().customerId);
  EXPECT_EQ(productsQueriedFor(), kBranch);
  for (const ProductSummary& row : container->read(productsProvider)->state().products) {
    // The branch's products start at number 101, and the zero-padded ids compare in the order of
    // their numbers.
    EXPECT_GE(row.id, productId(101));
  }
  flow()->addProduct(product(101));
  EXPECT_EQ(draft().items.size(), 1);

  // An offline establishment changes nothing but the message.
  Establishment offline = branch;
  // Only this copy goes offline; the sandbox still lists the branch as online. The refusal
  // therefore comes from the record passed in.
  offline.status = QStringLiteral("OFFLINE");
  EXPECT_FALSE(awaitTask(flow()->selectEstablishment(offline)));
  EXPECT_EQ(flow()->state().errorMessage, "El establecimiento seleccionado no se encuentra en línea.");
  EXPECT_EQ(draft().items.size(), 1);
}

// Picked while another pick loads, an establishment is taken and shown
// pending; the last pick wins whichever reply lands last, and the earlier
// pick's late reply changes nothing.
TEST_F(PosFlowTest, APickWhileAnotherLoadsIsTakenAndTheLastPickWins) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  const QList<Establishment> places = container->read(establishmentsProvider)->state().establishments;
  const Establishment main = places.at(0);
  const Establishment branch = places.at(1);
  ASSERT_EQ(branch.id, kBranch);
  // Holds back the branch's points so that the first pick's reply comes after the second's, the
  // order in which a late reply could overwrite the newer choice.
  sandbox->setSlowPath(QStringLiteral("/emission-points/establishment/") + kBranch, 300ms);

  auto first = flow()->selectEstablishment(branch);
  ASSERT_TRUE(flow()->state().pendingEstablishment);
  EXPECT_EQ(flow()->state().pendingEstablishment->id, kBranch);
  // The sale stays at the old establishment until the new one has loaded; only the pending one
  // changes at once.
  EXPECT_EQ(flow()->state().establishment->id, kMain);
  auto last = flow()->selectEstablishment(main);
  ASSERT_TRUE(flow()->state().pendingEstablishment);
  EXPECT_EQ(flow()->state().pendingEstablishment->id, kMain);

  EXPECT_TRUE(awaitTask(std::move(last)));
  // The overtaken pick ends with false, though its own request was answered. Awaiting it before
  // the checks below makes sure its late reply has already had its chance to do harm.
  EXPECT_FALSE(awaitTask(std::move(first)));
  EXPECT_EQ(flow()->state().establishment->id, kMain);
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-m1");
  EXPECT_TRUE(flow()->state().isReady());
  EXPECT_FALSE(flow()->state().pendingEstablishment);
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  EXPECT_EQ(productsQueriedFor(), kMain);
  EXPECT_EQ(container->read(establishmentsProvider)->state().selectedEstablishmentId, kMain);
}

// The voice and the scanner change the sale through the flow: a change that
// would leave a line no invoice can carry is told and not applied.
TEST_F(PosFlowTest, AChangeThatWouldTakeALineOverAnInvoicesAmountsIsRefusedWithItsReason) {
  startQuotableSale();
  // A copy, because draft() refers to the live state and would otherwise be compared with itself.
  const PosDraft before = draft();
  const QString over =
      QStringLiteral("El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI.");
  // Each entry reaches the limit by another way in. The price is the subtle one: 999999999999 has
  // twelve digits and fits by itself, but three colas at that price make 2999999999997, which has
  // thirteen. Adding the rice again counts on its existing line.
  const QList<std::pair<const char*, std::function<void()>>> changes{
      {"increment", [&] { flow()->incrementProduct(productId(5), 1e12); }},
      {"quantity", [&] { flow()->setProductQuantity(productId(1), 1e12); }},
      {"price", [&] { flow()->setProductUnitPrice(productId(5), 999999999999); }},
      {"added again", [&] { flow()->addProduct(product(1), 1e12); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(flow()->state().errorMessage, over) << what;
    EXPECT_EQ(draft().items, before.items) << what;
  }
}

TEST_F(PosFlowTest, ChoosingAnotherPointOfTheEstablishment) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  // "ep-m2" is online, so once its copy claims the other establishment, that is the only reason
  // left to refuse it. "ep-m0" below is the reverse: the right establishment, but offline.
  EmissionPoint foreign = emissionPoint(QStringLiteral("ep-m2"));
  foreign.establishmentId = kBranch;
  const struct {
    EmissionPoint point;
    const char* message;
  } refused[]{{foreign, "El punto de emisión no pertenece al establecimiento actual."},
              {emissionPoint(QStringLiteral("ep-m0")), "El punto de emisión seleccionado no se encuentra en línea."}};
  for (const auto& c : refused) {
    flow()->selectEmissionPoint(c.point);
    EXPECT_EQ(flow()->state().errorMessage, QString::fromUtf8(c.message));
    EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  }
  flow()->selectEmissionPoint(emissionPoint(QStringLiteral("ep-m2")));
  EXPECT_EQ(draft().ptoEmissionId, "ep-m2");
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-m2");
  // The accepted choice also clears the message of the last refusal.
  EXPECT_FALSE(flow()->state().hasError());
}

TEST_F(PosFlowTest, ACustomerIsFoundByItsDigitsAndSelected) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  // Starts before the first lookup, so that whatever the lookups write is captured.
  const LogCapture log;
  const Customer wanted = customerRecord(1);
  QString typed = wanted.identification;
  // Breaks the number up as a person might type it: 1712345678 would become "171 - 2345678". The
  // search has to find the customer all the same.
  typed.insert(3, QStringLiteral(" - "));
  auto lookup = flow()->resolveCustomerByIdentification(QStringLiteral("  ") + typed);
  // Refused at once while the first lookup waits for its search, so it is awaited without moving
  // the clock. The first lookup must go on undisturbed.
  EXPECT_EQ(awaitTask(flow()->resolveCustomerByIdentification(wanted.identification)).message,
            "Ya se está buscando un cliente.");
  EXPECT_TRUE(flow()->state().isResolvingCustomer);
  const PosCustomerResolution found = resolve(std::move(lookup));
  ASSERT_EQ(found.type, PosCustomerResolutionType::found);
  EXPECT_EQ(found.customer->id, wanted.id);
  EXPECT_EQ(flow()->state().customer->id, wanted.id);
  EXPECT_EQ(draft().customerId, wanted.id);
  EXPECT_FALSE(flow()->state().isResolvingCustomer);

  EXPECT_EQ(resolve(flow()->resolveCustomerByIdentification(QStringLiteral("0000000001"))).type,
            PosCustomerResolutionType::notFound);
  // Finding nobody is an outcome of its own, not an error of the flow.
  EXPECT_FALSE(flow()->state().hasError());
  // No digits are left once the separators are dropped, so this is answered without a search and
  // needs no advance of the clock.
  EXPECT_EQ(awaitTask(flow()->resolveCustomerByIdentification(QStringLiteral(" - "))).message,
            "Ingrese una identificación válida.");

  // Who was looked up or found never reaches the log.
  ASSERT_FALSE(log.lines().isEmpty());
  // Covers the customer who was found as well as the number that wasn't. The check above that the
  // log has lines keeps this from passing on an empty log.
  for (const QString& personal : {wanted.identification, wanted.name, QStringLiteral("0000000001")}) {
    EXPECT_FALSE(log.contains(personal)) << personal.toStdString() << "\n" << log.lines().join(u'\n').toStdString();
  }
}

TEST_F(PosFlowTest, ALookupWhoseSearchNeverAnswersEndsAfterItsTimeOut) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  customers->holdReplies(QStringLiteral("GET /customers"));
  auto lookup = flow()->resolveCustomerByIdentification(QStringLiteral("1712345678"));
  // Lets the list's search go out; the wait below then makes sure its request has reached the
  // sandbox and is held there.
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
  EXPECT_TRUE(flow()->state().isResolvingCustomer);
  // Still waiting a millisecond before the limit, counted from the lookup's start...
  clock.advance(PosFlowNotifier::kCustomerLookupTimeout - 350ms - 1ms);
  EXPECT_TRUE(flow()->state().isResolvingCustomer);
  EXPECT_FALSE(lookup.isReady());
  EXPECT_FALSE(flow()->state().hasError());
  // ...and given up at the limit.
  clock.advance(1ms);
  // The reply is still held here, so the lookup can only have ended through its time limit.
  const PosCustomerResolution result = awaitTask(std::move(lookup));
  EXPECT_EQ(result.message, PosFlowNotifier::kCustomerLookupTimedOut);
  EXPECT_FALSE(flow()->state().isResolvingCustomer);
  EXPECT_EQ(flow()->state().errorMessage, PosFlowNotifier::kCustomerLookupTimedOut);
  // Comes after the checks, so that the reply can't be what ended the lookup.
  customers->releaseHeldReplies();
}

TEST_F(PosFlowTest, TheFinalConsumerIsSelectedOnlyOnceItIsCheckedToBeOne) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  // Another customer's row with only the identification replaced: a lookup that trusted the number
  // alone would accept it.
  QJsonObject impostor = customers->customers().at(5);
  impostor.insert("identification", kFinalConsumerIdentification);
  // Stands in for a single reply, so the refresh further down gets the sandbox's real rows again.
  customers->replyOnce(QStringLiteral("GET /customers"), onlyCustomer(impostor));
  const PosCustomerResolution refused = resolve(flow()->resolveFinalConsumer());
  EXPECT_EQ(refused.message, "El cliente obtenido con la identificación 9999999999999 no corresponde a Consumidor Final.");
  EXPECT_FALSE(flow()->state().customer);
  EXPECT_FALSE(draft().customerId);

  // The same identification again reads the rows the list shows: fresh ones.
  awaitTask(container->read(customersProvider)->refresh());
  const PosCustomerResolution found = resolve(flow()->resolveFinalConsumer());
  ASSERT_EQ(found.type, PosCustomerResolutionType::found);
  EXPECT_EQ(draft().customerId, SandboxCustomers::kFinalConsumerId);
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());

  // Emptying the sandbox isn't enough, as the lookup may read the rows already shown; the refresh
  // empties those too.
  customers->truncate(0);
  awaitTask(container->read(customersProvider)->refresh());
  // Drops the final consumer selected above. Without it the last check would find that customer
  // still in the draft.
  flow()->newSale();
  EXPECT_EQ(resolve(flow()->resolveFinalConsumer()).message,
            "No se encontró el registro de Consumidor Final. Este cliente debe existir previamente en el sistema.");
  EXPECT_FALSE(draft().customerId);
}

// Signed in to the second company, the first company's sale, places and
// products are gone, and the server sells none of them to it.
TEST_F(PosFlowTest, AnotherCompanyKeepsNoneOfTheFirstsSale) {
  CompanySwitch companies(*container, *sandbox);
  // The sale has to belong to a signed-in first company before the switch, or there would be
  // nothing to leave behind.
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  startQuotableSale();
  ASSERT_EQ(draft().items.size(), 2);

  companies.toSecondCompany();
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_FALSE(awaitTask(flow()->initialize()));
  EXPECT_FALSE(flow()->state().establishment);
  // failureOf gives "ok" for a task that succeeded, so anything else means the product was
  // refused.
  EXPECT_NE(failureOf(container->read(productsProvider)->getProduct(productId(1))), "ok");
  InvoiceRequest request;
  // The point, the customer and the product are the first company's. The request goes straight to
  // the repository, past the flow, so that the flow's own checks can't be what stops it.
  request.ptoEmissionId = QStringLiteral("ep-m1");
  request.customerId = finalConsumer().id;
  request.details = {InvoiceDetailRequest{productId(1), 1, 2.5}};
  EXPECT_NE(failureOf(container->read(invoiceRepositoryProvider)->quote(request)), "ok");
}

}  // namespace
}  // namespace tallora::testing
