/*
 * Gives tests of the point of sale a company with known places and products, and shortcuts to the
 * notifiers that sell in it. SetUp fills the sandbox before a test asks for anything; the test
 * then acts through flow() and checks the outcome in draft(), which is read from the state of
 * pos(). The record helpers build the customers, points and products those calls take.
 * emissionPoint() reads what the flow has loaded, so it needs initialize() to have run;
 * startQuotableSale() goes through the whole order.
 */
#pragma once

#include "customers/customers_fixture.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/sandbox_signin.h"

#include <QJsonArray>

namespace tallora::testing {

using sandbox::SandboxCompany;
using sandbox::SandboxInvoices;

// The point of sale as the app wires it over the sandbox, signed in to a
// company whose two online establishments hold the catalogue's products:
// "Matriz" with a closed point, then "Caja 1" (invoice sequence 152) and
// "Caja 2" online; "Sucursal" with one online point; and an offline
// "Bodega". Timers run on the manual clock.
class PosFixture : public CustomersFixture {
 protected:
  static inline const QString kMain = SandboxCatalogue::kMainEstablishmentId;
  static inline const QString kBranch = SandboxCatalogue::kBranchEstablishmentId;
  // Made up here, unlike the two ids above, which must be the catalogue's own so that its products
  // belong to these establishments.
  static inline const QString kOffline = QStringLiteral("0f0f0f0f-0000-4000-8000-000000000003");

  // The base comes first because `sandbox` is its work and both lookups need it. A null lookup
  // ends the set-up at the assertion, before either pointer is used.
  void SetUp() override {
    CustomersFixture::SetUp();
    company = SandboxCompany::of(*sandbox);
    invoices = SandboxInvoices::of(*sandbox);
    ASSERT_TRUE(company && invoices);
    company->setEstablishments(QStringLiteral("tenant-1"),
                               QJsonArray{establishment(kMain, "001", "Matriz", "ONLINE"),
                                          establishment(kBranch, "002", "Sucursal", "ONLINE"),
                                          establishment(kOffline, "003", "Bodega", "OFFLINE")});
    // The closed point stands first on purpose: a flow that took simply the first point would land
    // on "ep-m0", while the first online one is "ep-m1".
    company->setEmissionPoints(kMain, QJsonArray{point("ep-m0", kMain, "001", "001", "Caja cerrada", "OFFLINE", 10),
                                                 point("ep-m1", kMain, "001", "002", "Caja 1", "ONLINE", 152),
                                                 point("ep-m2", kMain, "001", "003", "Caja 2", "ONLINE", 7)});
    company->setEmissionPoints(kBranch, QJsonArray{point("ep-b1", kBranch, "002", "001", "Caja sucursal", "ONLINE", 40)});
  }

  static QJsonObject establishment(const QString& id, const char* code, const char* name, const char* status) {
    return QJsonObject{{"id", id},       {"code", code},       {"name", name},
                       {"tradeName", name}, {"address", "Quito"}, {"status", status}};
  }

  // `invoice` is the number of the invoice sequence alone; the other sequences stay at 1. The
  // establishment's name is "Tienda" for each point, so it can't be used to tell "Matriz" from
  // "Sucursal".
  static QJsonObject point(const char* id, const QString& establishmentId, const char* establishmentCode,
                           const char* code, const char* name, const char* status, int invoice) {
    QJsonObject json{{"id", id},     {"establishmentId", establishmentId}, {"establishmentCode", establishmentCode},
                     {"establishmentName", "Tienda"}, {"code", code}, {"name", name}, {"status", status}};
    for (const char* key : {"secInvoice", "seqLiquidation", "seqCredit", "secDebit", "seqRemition", "seqRetention",
                            "secInvoiceTest", "seqLiquidationTest", "seqCreditTest", "secDebitTest", "seqRemitionTest",
                            "seqRetentionTest"}) {
      json.insert(QLatin1String(key), QStringLiteral("000000001"));
    }
    // Must follow the loop, which has put "000000001" under this key too: insert replaces it. The
    // number is padded to nine digits, so 152 becomes "000000152".
    json.insert("secInvoice", QStringLiteral("%1").arg(invoice, 9, 10, QLatin1Char('0')));
    return json;
  }

  // The same number fills both ends, padded with zeros: 5 gives
  // "b0000005-0000-4000-8000-000000000005". Thanks to the padding the ids sort as their numbers
  // do, which lets a test compare them with >=.
  static QString productId(int number) {
    return QStringLiteral("b%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0'));
  }

  std::shared_ptr<PosNotifier> pos() { return container->read(posProvider); }
  std::shared_ptr<PosFlowNotifier> flow() { return container->read(posFlowProvider); }
  std::shared_ptr<PosCheckoutNotifier> checkout() { return container->read(posCheckoutProvider); }
  const PosState& sale() { return pos()->state(); }
  // Needs a draft in the state, as it is dereferenced unchecked. It returns a reference, so a test
  // that compares before and after has to keep a copy.
  const PosDraft& draft() { return *pos()->state().draft; }

  // The yogurt takes the rice's main code ("P0001") as its barcode.
  void shareTheRiceCode() {
    // The update is built from the yogurt's current values, so that among the fields set here only
    // the auxiliary code changes.
    const Product yogurt = product(7);
    UpdateProductParams params;
    params.establishmentId = yogurt.establishmentId;
    params.categoryId = yogurt.categoryId;
    params.taxIvaId = yogurt.taxIvaId;
    params.taxIceId = yogurt.taxIceId;
    params.taxIrbpnrId = yogurt.taxIrbpnrId;
    params.name = yogurt.name;
    params.codeMain = yogurt.codeMain;
    params.codeAuxiliar = QStringLiteral("P0001");
    params.unit = yogurt.unit;
    params.cost = yogurt.cost;
    params.profitMargin = yogurt.profitMargin;
    params.inventory = yogurt.inventory;
    awaitTask(container->read(updateProductUseCaseProvider)->execute(params, yogurt.id));
  }

  // The catalogue's full product.
  Product product(int number) { return awaitTask(container->read(productsProvider)->getProduct(productId(number))); }

  // The seeded final consumer as a record.
  Customer finalConsumer() {
    Customer customer;
    customer.id = SandboxCustomers::kFinalConsumerId;
    customer.name = QStringLiteral("Consumidor Final");
    customer.typeId = QStringLiteral("07");
    customer.identification = kFinalConsumerIdentification;
    return customer;
  }

  // A point of "Matriz" as the flow loaded it.
  EmissionPoint emissionPoint(const QString& id) {
    // Only the points of "Matriz" are searched, in the state already loaded; nothing is requested
    // here.
    for (const EmissionPoint& point : container->read(emissionPointsProvider(kMain))->state().emissionPoints) {
      if (point.id == id) return point;
    }
    // ADD_FAILURE rather than an ASSERT, which can't be used in a function that returns a value.
    // The test is marked failed and goes on with an empty point.
    ADD_FAILURE() << "no emission point " << id.toStdString();
    return {};
  }

  // The seeded customer at `index` as a record.
  Customer customerRecord(int index) const {
    const QJsonObject json = customers->customers().at(index);
    Customer customer;
    customer.id = json.value("id").toString();
    customer.name = json.value("name").toString();
    customer.typeId = json.value("typeId").toString();
    customer.identification = json.value("identification").toString();
    return customer;
  }

  // Initialised on "Caja 1" of "Matriz", the final consumer as customer, two
  // of the rice (IVA 0 %) and three colas (IVA 15 % and IRBPNR).
  void startQuotableSale() {
    // The place comes first, since the flow refuses products of another establishment. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    flow()->selectCustomer(finalConsumer());
    flow()->addProduct(product(1), 2);
    flow()->addProduct(product(5), 3);
    ASSERT_TRUE(draft().canQuote());
  }

  // Signs in as a new cashier of the company.
  QString signInAsCashier() {
    const QString userId = QStringLiteral("cashier-1");
    sandbox::SandboxSignin::of(*sandbox)->addUser({userId, QStringLiteral("caja@tallora.ec"), QStringLiteral("Carla Caja"),
                                                   QStringLiteral("CASHIER"), QStringLiteral("tenant-1"),
                                                   QStringLiteral("x")});
    // The hour of validity counts from the real time, not from the manual clock, so advancing
    // `clock` doesn't bring the expiry nearer.
    const QString token = auth->issueAccessToken(userId, QStringLiteral("tenant-1"),
                                                 QDateTime::currentDateTimeUtc().addSecs(3600));
    awaitTask(storage->saveAccessToken(token));
    return userId;
  }

  int quoteRequests() const { return hits(QStringLiteral("POST /billing/invoices/quote")); }
  int createRequests() const { return hits(QStringLiteral("POST /billing/invoices")); }

  // Both are looked up in the sandbox by SetUp and set again each time it runs; the fixture
  // doesn't delete them.
  SandboxCompany* company = nullptr;
  SandboxInvoices* invoices = nullptr;
};

}  // namespace tallora::testing
