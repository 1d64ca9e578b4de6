/*
 * Drives the customer use cases and the remote datasource, taken from a dependency container,
 * against a sandbox server. It checks both the requests that arrive there and the values or error
 * texts that come back. Where the server's own answer is not enough, replyOnce scripts one first,
 * so it has to be set before the call it is meant for. BusyPool and NextTurnAfterTheReply work as
 * a pair: one holds the worker threads, the other records a flag and frees them, which shows where
 * a large page is read.
 */
#include "core/errors/invalid_argument_error.h"
#include "core/network/network_providers.h"
#include "customers/customers_fixture.h"
#include "support/wait_for.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::failureOf;
using testing::SandboxCustomers;
using testing::waitFor;

class CustomerDataTest : public testing::CustomersFixture {
 protected:
  std::shared_ptr<CustomerRemoteDatasource> source() { return container->read(customerRemoteDatasourceProvider); }
  // Nests a whole envelope under "body", the shape the customer endpoints are read from. The
  // success flag also picks the code, OK or DENIED, while the message stays "mensaje", so a
  // refusal can be told by its code in the failure text.
  QJsonObject wrappedEnvelope(const QJsonValue& data, bool success = true) {
    return QJsonObject{{u"body"_s, sandbox::envelope(data, u"mensaje"_s, success, success ? u"OK"_s : u"DENIED"_s)}};
  }
  // Tests take this before and after a call; an unchanged count proves that a check refused the
  // input before anything was sent.
  int requestCount() const { return static_cast<int>(sandbox->requests().size()); }
  // Takes the task by value and awaits it here. Only CustomerUseCaseException becomes text:
  // another exception type leaves the function and fails the test, so a refusal coming from the
  // datasource or the server cannot pass for one made by the use case.
  template <class T>
  static QString useCaseFailure(QCoro::Task<T> task) {
    try {
      awaitTask(std::move(task));
      return u"ok"_s;
    } catch (const CustomerUseCaseException& e) {
      return e.message();
    }
  }
};

TEST_F(CustomerDataTest, ListsWithItsQueryAndReadsTheBodyEnvelope) {
  const CustomerResult page = awaitTask(container->read(getCustomersUseCaseProvider)->call(1, u"   "_s, 25));
  EXPECT_EQ(lastListQuery(), u"page=1&size=25"_s);  // blanks: no "search"
  EXPECT_EQ(page.page, 1);
  EXPECT_EQ(page.totalElements, SandboxCustomers::kSeededCustomers);
  // This call goes straight to the datasource, so the trimming of " Mora " to "Mora" is shown to
  // happen there and not only in the use case.
  awaitTask(source()->getCustomers(0, u" Mora "_s, 10));
  EXPECT_EQ(lastListQuery(), u"page=0&size=10&search=Mora"_s);

  // Page 0 is a legal page and size 0 is not, so the two limits are tested at -1 and at 0.
  EXPECT_EQ(failureOf(container->read(getCustomersUseCaseProvider)->call(-1, std::nullopt, 25)),
            u"ArgumentError La página no puede ser negativa."_s);
  EXPECT_EQ(failureOf(container->read(getCustomersUseCaseProvider)->call(0, std::nullopt, 0)),
            u"ArgumentError El tamaño de página debe ser mayor que cero."_s);

  // Four malformed replies follow, each failing one layer deeper or shallower: no "body" object, a
  // null data, a data that is a list, and finally a reply that is itself a list. Each has its own
  // message, so a failure tells which layer was wrong.
  customers->replyOnce(u"GET /customers"_s, sandbox::ok(sandbox::envelope(QJsonObject())));
  EXPECT_EQ(failureOf(source()->getCustomers(0, std::nullopt, 25)),
            u"FormatException CustomerRemoteDatasource: body de respuesta HTTP debe ser un objeto JSON."_s);
  customers->replyOnce(u"GET /customers"_s, sandbox::SandboxResponse::json(wrappedEnvelope(QJsonValue::Null)));
  EXPECT_EQ(failureOf(source()->getCustomers(0, std::nullopt, 25)),
            u"FormatException CustomerRemoteDatasource: la operación \"listar clientes\" no devolvió data."_s);
  customers->replyOnce(u"GET /customers"_s, sandbox::SandboxResponse::json(wrappedEnvelope(QJsonArray())));
  EXPECT_EQ(failureOf(source()->getCustomers(0, std::nullopt, 25)),
            u"FormatException CustomerRemoteDatasource: data de listado de clientes debe ser un objeto JSON."_s);
  customers->replyOnce(u"GET /customers"_s, sandbox::SandboxResponse::json(QJsonArray()));
  EXPECT_EQ(failureOf(source()->getCustomers(0, std::nullopt, 25)),
            u"FormatException CustomerRemoteDatasource: respuesta HTTP debe ser un objeto JSON."_s);
}

// A server that answers thousands of rows for a page of 25 gets a page of 25.
TEST_F(CustomerDataTest, AReplyFarLargerThanThePageIsCutToThePage) {
  QJsonArray rows;
  // The index runs 1, 2, 3, 1, 2, 3 and so on, so the 2000 rows repeat three valid customers; a
  // row that could not be read would hide what is tested here.
  for (int i = 0; i < 2000; ++i) rows.append(seeded(1 + i % 3));
  // The counts contradict the rows on purpose: 2000 rows, a size of 25 and a numberOfElements of
  // 48411.
  const QJsonObject page{{u"content"_s, rows},         {u"number"_s, 0},     {u"size"_s, 25},
                         {u"totalElements"_s, 48411}, {u"totalPages"_s, 1}, {u"first"_s, true},
                         {u"last"_s, true},           {u"numberOfElements"_s, 48411}};
  customers->replyOnce(u"GET /customers"_s, sandbox::SandboxResponse::json(wrappedEnvelope(page)));
  const CustomerResult result = awaitTask(container->read(getCustomersUseCaseProvider)->call(0, std::nullopt, 25));
  EXPECT_EQ(result.customers.size(), 25);
  // The count of elements follows the cut, 25 and not the 48411 received, while the total is
  // passed on as the server gave it.
  EXPECT_EQ(result.numberOfElements, 25);
  EXPECT_EQ(result.totalElements, 48411);
}

// Keeps every thread of the shared pool busy until let go, so that work
// handed to a worker waits for the test.
class BusyPool {
 public:
  // Starts one blocking task per allowed thread and returns only when all of them are running.
  // With 8 threads, started_ is released 8 times and the single acquire(8) waits for the last;
  // returning earlier could leave a thread free to read the page too soon.
  BusyPool() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < threads_; ++i) {
      QThreadPool::globalInstance()->start([this] {
        started_.release();
        letGo_.acquire();
      });
    }
    started_.acquire(threads_);
  }
  // The running tasks hold this object's address, so it must stay where it was built.
  BusyPool(const BusyPool&) = delete;
  BusyPool& operator=(const BusyPool&) = delete;
  // The tasks use both semaphores through this, so they have to be finished before the members are
  // destroyed. Letting go first is needed, as waitForDone would otherwise wait for tasks that are
  // still blocked.
  ~BusyPool() {
    letGo();
    QThreadPool::globalInstance()->waitForDone();
  }
  // Can be called more than once: the first call releases one permit per thread and sets the count
  // to 0, so the destructor's later call releases none.
  void letGo() { letGo_.release(std::exchange(threads_, 0)); }

 private:
  // The number of permits still owed to the blocked tasks; 0 once they have been let go.
  int threads_;
  QSemaphore started_;
  QSemaphore letGo_;
};

// On the window's next turn after a customer list reply reaches the end of
// the client's chain, notes whether the page was already read by then, and
// lets the pool go.
class NextTurnAfterTheReply : public HttpInterceptor {
 public:
  // Keeps references only, so the pool and the flag must outlive the last reply that this
  // interceptor handles.
  NextTurnAfterTheReply(BusyPool& pool, const bool& read) : pool_(pool), read_(read) {}
  // Asks for replies, the one stage this class overrides.
  int hooks() const override { return replies; }
  QCoro::Task<ResponseInterception> onResponse(HttpResponse response) override {
    if (response.request.path == u"/customers"_s) {
      // A zero timer does not run here but on a later pass of the event loop, after this coroutine
      // has handed the response on. Decoding done directly on this thread would get its chance
      // before the timer fires.
      QTimer::singleShot(0, [this] {
        // The flag is copied while the workers are still held, so it cannot reflect work that the
        // release below makes possible.
        readBeforeTheTurn = read_;
        turned = true;
        pool_.letGo();
      });
    }
    // The response goes on unchanged; the interceptor observes and must not alter what the
    // datasource reads.
    co_return ResponseInterception::next(std::move(response));
  }
  // Tells a turn that found the page unread from a turn that did not happen, since
  // readBeforeTheTurn is false in both cases.
  bool turned = false;
  bool readBeforeTheTurn = false;

 private:
  BusyPool& pool_;
  const bool& read_;
};

// The datasource is taken by value so that the coroutine keeps it alive while suspended. The two
// pointers are not owned and must stay valid until it ends. The page is stored before the flag is
// set, so a true flag means that there is a page.
QCoro::Task<> listInto(std::shared_ptr<CustomerRemoteDatasource> source, std::optional<CustomerPageModel>* page,
                       bool* read) {
  page->emplace(co_await source->getCustomers(0, std::nullopt, 25));
  *read = true;
}

// 48,712 customers (20 MB) for a page of 25 once left the window unanswered
// for seconds while they were decoded on its thread. The workers are held
// busy here until the window's next turn after the reply arrived: read on a
// worker, the page waits for that turn; read on the window's thread, it would
// be read before it.
TEST_F(CustomerDataTest, AReplyOfThousandsOfCustomersIsReadWhileTheWindowGoesOnAnswering) {
  customers->replyOnce(u"GET /customers"_s, customers->oversizeCustomerPage(5000));
  // Declared before the interceptor that refers to it, and filled before the request starts, so no
  // worker is free when the reply comes in.
  BusyPool pool;
  bool read = false;
  auto turn = std::make_shared<NextTurnAfterTheReply>(pool, read);
  // Has to be added before the listing starts, or its reply could pass without freeing the pool
  // and the wait below would run out.
  container->read(apiClientProvider)->client()->addInterceptor(turn);
  std::optional<CustomerPageModel> page;
  // A QCoro task starts running when called, so the request is already under way here; the wait
  // below then lets the event loop carry it to its end.
  [[maybe_unused]] QCoro::Task<> listing = listInto(source(), &page, &read);
  ASSERT_TRUE(waitFor([&] { return read; }));
  // Both checks are needed: the first proves that the turn came, the second that the page was
  // still unread at that moment.
  EXPECT_TRUE(turn->turned);
  EXPECT_FALSE(turn->readBeforeTheTurn);
  // Only the page was kept of it.
  ASSERT_TRUE(page);
  EXPECT_EQ(page->content.size(), 25);
  // The first row sent is the first row kept, so the cut takes the front of the list.
  EXPECT_EQ(page->content.front().customer.id, u"bulk-0"_s);
  EXPECT_EQ(page->totalElements, 5000);
}

TEST_F(CustomerDataTest, AnEnvelopeSayingSuccessFalseIsARefusalEvenWithData) {
  const QJsonObject customer = seeded(3);
  const QString path = u"GET /customers/"_s + customer[u"id"_s].toString();
  QJsonObject refused = wrappedEnvelope(customer, false);
  // QJsonObject gives out copies, so the inner object is changed on its own and then put back;
  // editing the copy alone would leave the reply without its field errors.
  QJsonObject inner = refused[u"body"_s].toObject();
  inner.insert(u"errors"_s, QJsonArray{QJsonObject{{u"field"_s, u"email"_s}, {u"message"_s, u"Correo repetido"_s}}});
  refused.insert(u"body"_s, inner);
  customers->replyOnce(path, sandbox::SandboxResponse::json(refused));
  // The text holds the code, the message, the HTTP status and the field errors. A status of 200
  // shows that the success flag alone makes this a refusal.
  EXPECT_EQ(failureOf(source()->getCustomer(customer[u"id"_s].toString())),
            u"ApiException DENIED | mensaje | 200 | email=Correo repetido"_s);

  // Refused with an error status: the shared client's error passes unchanged.
  EXPECT_EQ(failureOf(source()->getCustomer(u"no-existe"_s)),
            u"HttpTransportError CUSTOMER_NOT_FOUND | Cliente no encontrado | 404"_s);
  // Both refusal styles of a creation carry the field errors.
  const CustomerCreateData invalid{u"Ana"_s, u"05"_s, seeded(2)[u"identification"_s].toString(), u"Quito"_s,
                                   u"ana@correo.ec"_s, u"099"_s};
  // From here the sandbox refuses inside an envelope with status 200, and no longer with an error
  // status. The creation reuses the identification of another seeded customer, which is what gets
  // it refused.
  customers->setRefusalStyle(SandboxCustomers::RefusalStyle::envelope);
  EXPECT_EQ(failureOf(container->read(createCustomerUseCaseProvider)->call(invalid)),
            u"ApiException CUSTOMER_ALREADY_EXISTS | Ya existe un cliente con esta identificación. | 200 | "
            u"identification=Ya existe un cliente con esta identificación."_s);
  // Called on the datasource, past the use case that would stop it, so this refusal is the
  // server's own.
  EXPECT_EQ(failureOf(source()->deleteCustomer(SandboxCustomers::kFinalConsumerId)),
            u"ApiException FINAL_CONSUMER_PROTECTED | Consumidor Final no puede ser eliminado. | 200"_s);
  EXPECT_EQ(customers->customers().size(), SandboxCustomers::kSeededCustomers);
}

// A server keeps no customer the app's form would refuse: one invoiced with a
// letter in its cédula went out unnoticed before.
TEST_F(CustomerDataTest, TheServerRefusesAnIdentificationItsTypeCannotHoldNamingTheField) {
  const QString id = seeded(4)[u"id"_s].toString();
  const QJsonValue kept = seeded(4)[u"identification"_s];
  // Varies only the type and the identification; the other fields stay the same as in the requests
  // accepted at the end, so a refusal can only come from those two.
  const auto request = [](const QString& typeId, const QString& identification) {
    return CustomerRequest{u"Ana Mora"_s, typeId, identification, u"Quito"_s, u"ana@correo.ec"_s, u"0991234567"_s};
  };
  const struct {
    const char* name;
    bool update;
    CustomerRequest body;
    QString refused;
  } cases[] = {
      {"a cédula with a letter", false, request(u"05"_s, u"17100A4065"_s), u"La cédula debe contener 10 dígitos."_s},
      {"a short RUC", false, request(u"04"_s, u"179001234500"_s), u"El RUC debe contener 13 dígitos."_s},
      {"a cédula with a letter, on update", true, request(u"05"_s, u"17100A4065"_s),
       u"La cédula debe contener 10 dígitos."_s},
  };
  for (const auto& c : cases) {
    // Creation and update are expected to give the same error, with the text once as the message
    // and once under the identification field.
    const QString shown = c.update ? failureOf(source()->updateCustomer(id, c.body)) : failureOf(source()->createCustomer(c.body));
    EXPECT_EQ(shown, u"HttpTransportError VALIDATION_ERROR | "_s + c.refused + u" | 422 | identification="_s + c.refused)
        << c.name;
  }
  EXPECT_EQ(customers->customers().size(), SandboxCustomers::kSeededCustomers);
  // Read again from the fixture and compared with the copy taken at the start: the refused update
  // must not have changed the customer.
  EXPECT_EQ(seeded(4)[u"identification"_s], kept);
  // What the form accepts the server keeps.
  EXPECT_EQ(failureOf(source()->createCustomer(request(u"05"_s, u"1710034065"_s))), u"ok"_s);
  // Type 06 takes letters and a dash, so the digit rules above belong to types 05 and 04 and not
  // to identifications in general.
  EXPECT_EQ(failureOf(source()->createCustomer(request(u"06"_s, u"A-77"_s))), u"ok"_s);
}

TEST_F(CustomerDataTest, IdsAreTrimmedEncodedAndRequired) {
  const QString id = seeded(5)[u"id"_s].toString();
  const CustomerModel read = awaitTask(source()->getCustomer(u"  "_s + id + u" "_s));
  EXPECT_EQ(read.customer.id, id);
  EXPECT_EQ(sandbox->requests().back().path, u"/customers/"_s + id);
  const int before = requestCount();
  // Caught by hand because the argument's name is checked as well, which the text from failureOf
  // does not show. FAIL ends the test if nothing is thrown.
  try {
    awaitTask(source()->getCustomer(u"  "_s));
    FAIL();
  } catch (const InvalidArgumentError& e) {
    EXPECT_EQ(e.name(), u"customerId"_s);
    EXPECT_EQ(e.message(), u"customerId no puede estar vacío."_s);
  }
  EXPECT_EQ(failureOf(source()->lookupSriTaxpayer(u" "_s)), u"ArgumentError ruc no puede estar vacío."_s);
  EXPECT_EQ(requestCount(), before);
  // Left unencoded, the question mark would start a query and the server would see the path
  // "/customers/a/b".
  EXPECT_EQ(failureOf(source()->getCustomer(u"a/b?c"_s)), u"HttpTransportError CUSTOMER_NOT_FOUND | Cliente no encontrado | 404"_s);
  EXPECT_EQ(sandbox->requests().back().path, u"/customers/a/b?c"_s);  // one segment, decoded by the server
}

TEST_F(CustomerDataTest, UseCasesProtectTheFinalConsumer) {
  const Customer finalConsumer = CustomerModel::fromJson(seeded(0)).toEntity();
  const Customer other = CustomerModel::fromJson(seeded(1)).toEntity();
  const auto update = container->read(updateCustomerUseCaseProvider);
  const auto remove = container->read(deleteCustomerUseCaseProvider);
  const auto lookup = container->read(lookupSriTaxpayerUseCaseProvider);
  // Only the id varies, so each update below is judged by its id and the customer it is called
  // with.
  const auto data = [](const QString& id) { return CustomerUpdateData{id, u"N"_s, u"05"_s, u"1710034065"_s, u"A"_s, u"e@x.ec"_s, u"1"_s}; };
  const int before = requestCount();
  // Holds functions and not tasks, as a QCoro task would start as soon as it was made. The list
  // also keeps the lambdas alive while their coroutines run, which they need for their captures.
  // Wrapping with co_await drops the differing results so that the entries share one type.
  const QList<std::pair<std::function<QCoro::Task<>()>, QString>> refused{
      {[&]() -> QCoro::Task<> { co_await update->call(finalConsumer, data(finalConsumer.id)); },
       u"Consumidor Final no puede ser modificado."_s},
      {[&]() -> QCoro::Task<> { co_await update->call(other, data(u"  "_s)); },
       u"El identificador del cliente es obligatorio para actualizarlo."_s},
      {[&]() -> QCoro::Task<> { co_await update->call(other, data(u"otro"_s)); },
       u"El cliente que se intenta actualizar no coincide con el cliente seleccionado."_s},
      {[&]() { return remove->call(u" "_s); }, u"El identificador del cliente es obligatorio para eliminarlo."_s},
      {[&]() -> QCoro::Task<> { co_await lookup->call(u"  "_s); }, u"El RUC es obligatorio para realizar la consulta."_s},
      {[&]() -> QCoro::Task<> { co_await lookup->call(u"179001234500"_s); }, u"El RUC debe contener 13 dígitos."_s},
      {[&]() -> QCoro::Task<> { co_await lookup->call(u"17900123450011"_s); }, u"El RUC debe contener 13 dígitos."_s},
      {[&]() -> QCoro::Task<> { co_await lookup->call(u"179001234500A"_s); }, u"El RUC debe contener 13 dígitos."_s},
  };
  for (const auto& [run, expected] : refused) EXPECT_EQ(useCaseFailure(run()), expected);
  EXPECT_EQ(requestCount(), before);

  // The deletion reads the customer first: one GET, no DELETE.
  EXPECT_EQ(useCaseFailure(remove->call(SandboxCustomers::kFinalConsumerId)), u"Consumidor Final no puede ser eliminado."_s);
  EXPECT_EQ(requestCount(), before + 1);
  EXPECT_EQ(hits(u"DELETE /customers/"_s + SandboxCustomers::kFinalConsumerId), 0);
  // The padded id must reach the server trimmed, or the DELETE counted next would have another
  // path.
  awaitTask(remove->call(u"  "_s + other.id + u" "_s));
  EXPECT_EQ(hits(u"DELETE /customers/"_s + other.id), 1);

  // The customer is read again because the one held in "other" has just been deleted. The padded
  // id still counts as the selected customer's, so trimming comes before the two are compared.
  const Customer saved = awaitTask(update->call(CustomerModel::fromJson(seeded(1)).toEntity(), data(u" "_s + seeded(1)[u"id"_s].toString())));
  EXPECT_EQ(saved.name, u"N"_s);
}

TEST_F(CustomerDataTest, LooksUpTheRegisterWithThePlainEnvelope) {
  const auto lookup = container->read(lookupSriTaxpayerUseCaseProvider);
  // The RUC is padded here and bare in the path checked next, so it is trimmed before the request
  // is built.
  const SriTaxpayerLookup company = awaitTask(lookup->call(u" "_s + SandboxCustomers::kCompanyRuc + u" "_s));
  EXPECT_EQ(sandbox->requests().back().path, u"/sri/consulta/contribuyente/"_s + SandboxCustomers::kCompanyRuc);
  EXPECT_EQ(sandbox->requests().back().method, u"POST"_s);
  EXPECT_EQ(company.businessName, u"COMERCIAL ANDINA S.A."_s);
  EXPECT_EQ(company.establishments.size(), 3);
  EXPECT_EQ(company.legalRepresentatives.size(), 2);
  EXPECT_EQ(company.suggestedAddress(), u"Av. República de El Salvador N34-183, Quito"_s);
  const SriTaxpayerLookup person = awaitTask(lookup->call(SandboxCustomers::kPersonRuc));
  EXPECT_EQ(person.taxpayerType, SriTaxpayerType::naturalPerson);
  EXPECT_TRUE(person.establishments.front().isMain);
  // A taxpayer without a head office is a normal answer with no address to suggest, not an error.
  EXPECT_FALSE(awaitTask(lookup->call(SandboxCustomers::kNoHeadOfficeRuc)).suggestedAddress().has_value());
  EXPECT_EQ(failureOf(lookup->call(SandboxCustomers::kUnknownRuc)),
            u"HttpTransportError TAXPAYER_NOT_FOUND | El RUC no está registrado en el SRI. | 404"_s);
  // The scripted reply is matched by method and full path, RUC included, so it serves this one
  // lookup and replaces the good answer given for the same RUC above.
  customers->replyOnce(u"POST /sri/consulta/contribuyente/"_s + SandboxCustomers::kPersonRuc,
                       sandbox::ok(QJsonValue::Null));
  EXPECT_EQ(failureOf(lookup->call(SandboxCustomers::kPersonRuc)),
            u"FormatException CustomerRemoteDatasource: la operación \"consultar contribuyente en el SRI\" no devolvió data."_s);
}

}  // namespace
}  // namespace tallora
