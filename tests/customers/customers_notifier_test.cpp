/*
 * These tests drive the customers notifier against the sandbox server and check both the state it
 * shows and the requests it sends. Time stands on a manual clock, so a search goes out when a test
 * advances it, and held replies keep a request in flight while other calls are made. Most
 * expectations count list requests from the start of the test, so an added load shifts the later
 * numbers. A started task must be awaited after its reply is released or its delay has run out.
 */
#include "customers/customers_fixture.h"
#include "support/company_switch.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::awaitTask;
using testing::SandboxCustomers;
using testing::waitFor;

class CustomersNotifierTest : public testing::CustomersFixture {
 protected:
  // The sandbox holds or replaces replies by this key, and listRequests() counts under the same
  // text.
  const QString listRoute = u"GET /customers"_s;
  // Runs the search delay out and waits for the request it starts.
  void fireSearchDelay() { clock.advance(CustomersNotifier::kSearchDelay); }
};

TEST_F(CustomersNotifierTest, QuickSearchesMakeOneRequestForTheLastText) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  ASSERT_EQ(listRequests(), 1);
  EXPECT_EQ(state().totalElements, SandboxCustomers::kSeededCustomers);
  awaitTask(store->loadInitial());  // rows already there
  EXPECT_EQ(listRequests(), 1);

  // Each call restarts the delay of 350 ms. The searches come at 0, 200 and 400 ms, so the request
  // is due at 750 ms, not at 350.
  auto a = store->search(u"ma"_s);
  clock.advance(200ms);
  auto b = store->search(u"mar"_s);
  clock.advance(200ms);
  auto c = store->search(u"  maría "_s);
  EXPECT_EQ(state().search, u"maría"_s);  // taken at once
  // One millisecond short of the delay counted from the last search: still just the initial load.
  clock.advance(349ms);
  EXPECT_EQ(listRequests(), 1);
  clock.advance(1ms);
  awaitTask(std::move(c));
  awaitTask(std::move(a));  // overtaken callers end with the newest search
  awaitTask(std::move(b));
  EXPECT_EQ(listRequests(), 2);
  EXPECT_EQ(lastListQuery(), u"page=0&size=25&search=maría"_s);
  for (const QString& name : names()) EXPECT_TRUE(name.startsWith(u"María"_s)) << name.toStdString();

  // The current text, blanks aside, is not searched again.
  awaitTask(store->search(u" maría"_s));
  // No delay was started, so the call above could finish without the clock moving.
  EXPECT_TRUE(clock.pendingDelays().isEmpty());
  EXPECT_EQ(listRequests(), 2);
}

TEST_F(CustomersNotifierTest, ASearchOvertakenByANewerOneIsDropped) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  // Every list of rows shown from here on: the first page's, then Cedeño's only.
  const QStringList firstPage = names();
  // The final state alone would not reveal rows of the older search that appeared briefly, so the
  // rows are recorded at each change.
  QList<QStringList> shown;
  QObject::connect(store.get(), &StateNotifierBase::changed, store.get(), [&] { shown << names(); });
  customers->holdReplies(listRoute);
  auto older = store->search(u"Mora"_s);
  fireSearchDelay();
  // The older request must have reached the server before the newer search begins; otherwise its
  // delay would merely be restarted and nothing would be overtaken.
  ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
  auto newer = store->search(u"Cedeño"_s);
  // This lets later requests through but leaves the reply already held where it is, as the count
  // of one below confirms.
  customers->stopHolding(listRoute);
  fireSearchDelay();  // the older search still runs: this one waits for it
  EXPECT_EQ(customers->heldReplies(), 1);
  EXPECT_EQ(listRequests(), 2);
  customers->releaseHeldReplies();
  awaitTask(std::move(newer));
  awaitTask(std::move(older));
  // The first page, Mora and Cedeño: the older request was sent, but its rows must not be shown.
  EXPECT_EQ(listRequests(), 3);
  EXPECT_EQ(lastListQuery(), u"page=0&size=25&search=Cedeño"_s);
  EXPECT_EQ(state().search, u"Cedeño"_s);
  ASSERT_FALSE(names().isEmpty());
  for (const QString& name : names()) EXPECT_TRUE(name.contains(u"Cedeño"_s)) << name.toStdString();
  EXPECT_FALSE(state().isLoadInProgress());
  for (const QStringList& rows : shown) {
    if (rows == firstPage) continue;
    for (const QString& name : rows) EXPECT_TRUE(name.contains(u"Cedeño"_s)) << "shown for a moment: " << name.toStdString();
  }
}

// The point of sale searches a typed identification while the customers page
// refreshes: the search must still run, and its caller sees the customer.
TEST_F(CustomersNotifierTest, ASearchWhoseDelayEndsDuringAnotherLoadRunsAfterIt) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  // An identification picks out a single customer, so the size check below tells the search result
  // from a refreshed page.
  const QString identification = seeded(40)[u"identification"_s].toString();
  customers->holdReplies(listRoute);
  auto refreshing = store->refresh();
  ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
  auto found = store->search(identification);
  customers->stopHolding(listRoute);
  fireSearchDelay();
  // The initial load and the refresh. The search's delay is over, but it waits for the running
  // load instead of being dropped.
  EXPECT_EQ(listRequests(), 2);  // not yet: the refresh runs
  customers->releaseHeldReplies();
  awaitTask(std::move(found));
  awaitTask(std::move(refreshing));
  EXPECT_EQ(listRequests(), 3);
  ASSERT_EQ(state().customers.size(), 1);
  EXPECT_EQ(state().customers.front().identification, identification);

  // A search whose load failed is not lost either: the same text asks again.
  customers->replyOnce(listRoute, sandbox::error(500, u"BOOM"_s, u"Falla del servidor"_s));
  auto failing = store->search(u"Zambrano"_s);
  fireSearchDelay();
  awaitTask(std::move(failing));
  EXPECT_EQ(state().loadError, u"Falla del servidor"_s);
  // The one row left from the identification search; a failed load does not empty the list.
  EXPECT_EQ(state().customers.size(), 1);  // the rows shown stay
  // Trimmed, this equals the current text, which would normally start no request. After a failure
  // it must, or the user could not retry.
  auto again = store->search(u"Zambrano "_s);
  fireSearchDelay();
  awaitTask(std::move(again));
  // Three from before, the failed search and its repeat.
  EXPECT_EQ(listRequests(), 5);
  EXPECT_FALSE(state().loadError.has_value());
  for (const QString& name : names()) EXPECT_TRUE(name.contains(u"Zambrano"_s)) << name.toStdString();

  // The clock is not advanced here: clearing the search loads without the delay.
  awaitTask(store->clearSearch());
  EXPECT_EQ(state().search, QString());
  EXPECT_EQ(state().customers.size(), 25);
}

TEST_F(CustomersNotifierTest, PagesMoveOnlyWhereThereIsAPage) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  awaitTask(store->previousPage());
  awaitTask(store->firstPage());
  EXPECT_EQ(listRequests(), 1);
  awaitTask(store->lastPage());
  // Pages count from 0. The seeded customers fill two pages of 25 and leave 7 on page 2.
  EXPECT_EQ(state().page, 2);
  EXPECT_EQ(state().numberOfElements, 7);
  awaitTask(store->nextPage());
  // The initial load and the jump to the last page; the moves beyond either end sent nothing.
  EXPECT_EQ(listRequests(), 2);
  customers->holdReplies(listRoute);
  auto moving = store->previousPage();
  // The flag is set before the call returns, so the next move already finds a load in progress.
  EXPECT_TRUE(state().isChangingPage);
  awaitTask(store->firstPage());  // during a load: nothing
  customers->releaseHeldReplies();
  awaitTask(std::move(moving));
  EXPECT_EQ(state().page, 1);
  EXPECT_EQ(listRequests(), 3);
  customers->replyOnce(listRoute, sandbox::error(503, u"DOWN"_s, u"Servicio no disponible"_s));
  awaitTask(store->nextPage());
  // The page number changes with a successful reply, so after the failure it still matches the
  // rows shown.
  EXPECT_EQ(state().page, 1);
  EXPECT_EQ(state().loadError, u"Servicio no disponible"_s);
  EXPECT_EQ(state().customers.size(), 25);
}

TEST_F(CustomersNotifierTest, DeletingTheLastRowOfTheLastPageGoesBackOnePage) {
  // 26 customers make a full page and a second page with one row. This has to happen before the
  // load, which reads the totals.
  customers->truncate(26);
  const auto store = notifier();
  awaitTask(store->loadInitial());
  awaitTask(store->lastPage());
  ASSERT_EQ(state().page, 1);
  ASSERT_EQ(state().numberOfElements, 1);
  EXPECT_TRUE(awaitTask(store->deleteCustomer(state().customers.front().id)));
  // Page 1 no longer exists after the delete, so the list is asked for page 0.
  EXPECT_EQ(lastListQuery(), u"page=0&size=25"_s);
  EXPECT_EQ(state().page, 0);
  EXPECT_EQ(state().totalPages, 1);
  EXPECT_EQ(state().totalElements, 25);
  // One of several rows: the same page.
  EXPECT_TRUE(awaitTask(store->deleteCustomer(state().customers.back().id)));
  EXPECT_EQ(lastListQuery(), u"page=0&size=25"_s);
  EXPECT_EQ(state().numberOfElements, 24);
}

TEST_F(CustomersNotifierTest, OneMutationAtATimeAndTheServersWordsInTheState) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  const CustomerCreateData data{u"Nuevo Cliente"_s, u"05"_s, u"1799999990"_s, u"Quito"_s, u"nuevo@correo.ec"_s,
                                u"0999999999"_s};
  // Holding the reply keeps the first create running while the others are tried.
  customers->holdReplies(u"POST /customers"_s);
  auto creating = store->createCustomer(data);
  EXPECT_TRUE(state().isCreating);
  EXPECT_EQ(awaitTask(store->createCustomer(data)), std::nullopt);
  EXPECT_FALSE(awaitTask(store->deleteCustomer(seeded(3)[u"id"_s].toString())));
  // A mutation refused because another is running is dropped silently, leaving no error for the
  // user.
  EXPECT_FALSE(state().mutationError.has_value());
  // The request travels asynchronously; counting before it arrives could give 0.
  ASSERT_TRUE(waitFor([&] { return customers->heldReplies() == 1; }));
  EXPECT_EQ(hits(u"POST /customers"_s), 1);
  EXPECT_EQ(hits(u"GET /customers/"_s + seeded(3)[u"id"_s].toString()), 0);
  customers->releaseHeldReplies();
  const std::optional<Customer> created = awaitTask(std::move(creating));
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(state().page, 0);
  // The list returns to its first page, where the new customer comes right after the final
  // consumer at index 0.
  EXPECT_EQ(state().customers.at(1).name, u"Nuevo Cliente"_s);
  EXPECT_FALSE(state().isCreating);

  // Refused with field errors, in either style.
  for (const auto style : {SandboxCustomers::RefusalStyle::errorStatus, SandboxCustomers::RefusalStyle::envelope}) {
    // The server may refuse through an error status or inside an envelope; both must end in the
    // same message and field errors.
    customers->setRefusalStyle(style);
    CustomerCreateData invalid = data;
    invalid.email = u"correo@dominio.test"_s;
    invalid.address = u" "_s;
    EXPECT_EQ(awaitTask(store->createCustomer(invalid)), std::nullopt);
    EXPECT_EQ(state().mutationError, u"Los datos del cliente no son válidos."_s);
    EXPECT_EQ(state().fieldErrors.keys(), (QStringList{u"address"_s, u"email"_s}));
    // Clearing one field, as when the user edits it, leaves the other field's error in place.
    store->clearFieldError(u"address"_s);
    EXPECT_EQ(state().fieldErrors.keys(), QStringList{u"email"_s});
  }
  // The final consumer cannot be changed.
  const Customer finalConsumer = state().customers.front();
  ASSERT_TRUE(finalConsumer.isFinalConsumer());
  CustomerUpdateData update{finalConsumer.id, u"X"_s, u"07"_s, finalConsumer.identification, u"A"_s, u"a@b.ec"_s, u"1"_s};
  EXPECT_EQ(awaitTask(store->updateCustomer(finalConsumer, update)), std::nullopt);
  EXPECT_EQ(state().mutationError, u"Consumidor Final no puede ser modificado."_s);
  // The email error left by the last refusal is gone as well: a new mutation does not inherit old
  // field errors.
  EXPECT_TRUE(state().fieldErrors.isEmpty());
}

TEST_F(CustomersNotifierTest, DeletingTheFinalConsumerIsRefusedBeforeAnyRequest) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  const int requests = static_cast<int>(sandbox->requests().size());
  // The leading blank checks that the id is trimmed before it is compared; otherwise the protected
  // customer would slip past this check.
  EXPECT_FALSE(awaitTask(store->deleteCustomer(u" "_s + SandboxCustomers::kFinalConsumerId)));
  EXPECT_EQ(state().mutationError, u"Consumidor Final no puede ser eliminado."_s);
  EXPECT_EQ(static_cast<int>(sandbox->requests().size()), requests);
  // A refusal before the request must not leave the notifier looking busy.
  EXPECT_FALSE(state().isDeleting);
}

TEST_F(CustomersNotifierTest, LookupsRunOneAtATimeAndKeepTheirResult) {
  const auto store = notifier();
  const QString path = u"POST /sri/consulta/contribuyente/"_s + SandboxCustomers::kCompanyRuc;
  customers->holdReplies(path);
  auto first = store->lookupSriTaxpayer(SandboxCustomers::kCompanyRuc);
  EXPECT_TRUE(state().isLookingUpSri);
  // A second lookup is turned away even for another RUC, so it cannot replace the result of the
  // first.
  EXPECT_EQ(awaitTask(store->lookupSriTaxpayer(SandboxCustomers::kPersonRuc)), std::nullopt);
  customers->releaseHeldReplies();
  EXPECT_EQ(awaitTask(std::move(first))->businessName, u"COMERCIAL ANDINA S.A."_s);
  EXPECT_EQ(state().sriLookup->ruc, SandboxCustomers::kCompanyRuc);
  EXPECT_EQ(awaitTask(store->lookupSriTaxpayer(SandboxCustomers::kUnknownRuc)), std::nullopt);
  // A failed lookup also clears the previous taxpayer, so an old name is not shown beside the new
  // error.
  EXPECT_FALSE(state().sriLookup.has_value());
  EXPECT_EQ(state().sriLookupError, u"El RUC no está registrado en el SRI."_s);
  EXPECT_EQ(awaitTask(store->lookupSriTaxpayer(u"123"_s)), std::nullopt);
  EXPECT_EQ(state().sriLookupError, u"El RUC debe contener 13 dígitos."_s);
  store->clearSriLookup();
  EXPECT_FALSE(state().sriLookupError.has_value());
}

TEST_F(CustomersNotifierTest, TheListBelongsToTheCompany) {
  const auto store = notifier();
  awaitTask(store->loadInitial());
  // The delay has not run out, so this search has sent nothing when its notifier is discarded.
  auto pending = store->search(u"Mora"_s);
  container->invalidateTenantScoped();
  awaitTask(std::move(pending));  // its caller is released, not left waiting
  // The test still holds the old notifier, so a different pointer proves a new one was built.
  EXPECT_NE(notifier(), store);
  EXPECT_TRUE(state().customers.isEmpty());
  EXPECT_EQ(state().search, QString());
  // Running out the old delay must not send the abandoned search; the initial load stays the one
  // request.
  fireSearchDelay();
  EXPECT_EQ(listRequests(), 1);
}

// Signed in to the second company, none of the first's customers shows: not
// the list already loaded, nor what the server answers, nor one read by id.
TEST_F(CustomersNotifierTest, AnotherCompanySeesNoneOfTheFirstsCustomers) {
  testing::CompanySwitch companies(*container, *sandbox);
  companies.signIn(u"user-1"_s, u"tenant-1"_s);
  awaitTask(notifier()->loadInitial());
  // More than the final consumer alone, or the comparison after the switch would prove nothing.
  ASSERT_GT(state().customers.size(), 1);
  const QString firstsCustomer = seeded(3)[u"id"_s].toString();

  companies.toSecondCompany();
  EXPECT_TRUE(state().customers.isEmpty());
  // The notifier is read again because the one used before the switch belongs to the first
  // company.
  awaitTask(notifier()->loadInitial());
  EXPECT_EQ(names(), QStringList{u"Consumidor Final"_s});
  // Asking the repository directly goes around the list: knowing an id of the first company is not
  // enough to read its customer.
  EXPECT_TRUE(testing::failureOf(container->read(customerRepositoryProvider)->getCustomer(firstsCustomer))
                  .contains(u"CUSTOMER_NOT_FOUND"_s));
}

}  // namespace
}  // namespace tallora
