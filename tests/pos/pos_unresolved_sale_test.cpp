// A creation whose reply was lost, carried over a restart of the app (a new
// provider container over the same preferences) and resolved with its key
// before any new sale; and the narrow layout while it is unresolved.
#include "core/errors/app_errors.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/storage_providers.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/pos/data/pos_unresolved_sale_store.h"
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/views/pos_customer_step.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/views/pos_products_step.h"
#include "features/pos/presentation/widgets/pos_product_item_card.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/swipe_to_confirm.h"

#include <QFile>
#include <QSettings>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

const QString kUnknown = QStringLiteral("La factura pudo haberse creado. Reintenta para confirmarla.");

// A keyring that, once told to, refuses to remove anything.
class KeyringRefusingRemoval final : public SecureStoreBackend {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override { return memory_.read(std::move(key)); }
  QCoro::Task<> write(QString key, QString value) override { return memory_.write(std::move(key), std::move(value)); }
  QCoro::Task<> remove(QString key) override {
    if (refuses) throw StateError(QStringLiteral("borrado rechazado por el llavero"));
    co_await memory_.remove(std::move(key));
  }
  bool contains(const QString& key) const { return memory_.contains(key); }

  bool refuses = false;

 private:
  InMemorySecureStore memory_;
};

class PosUnresolvedSaleTest : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    ASSERT_TRUE(scratch.isValid());
    usePreferences();
  }

  void usePreferences() {
    const QString file = scratch.filePath(QStringLiteral("preferences.ini"));
    container->overrideProvider(preferencesServiceProvider, [file](Ref&) -> std::shared_ptr<PreferencesService> {
      return std::make_shared<PreferencesServiceImpl>(file);
    });
  }

  // The app started again: everything in memory is gone but the device's
  // preferences and the signed-in session.
  void restart() {
    container.reset();
    container = appContainer(storage);
    container->overrideProvider(clockProvider, [this](Ref&) -> Clock* { return &clock; });
    usePreferences();
  }

  // The app started again where no keyring runs: the secrets it held lived in
  // memory and went with it, and the cashier signed in again.
  void restartWithoutKeyring() {
    const std::optional<QString> token = awaitTask(storage->getAccessToken());
    storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    awaitTask(storage->saveAccessToken(token.value_or(QString())));
    restart();
  }

  // The preferences file as it lies on the disk.
  QString preferencesFile() const {
    QFile file(scratch.filePath(QStringLiteral("preferences.ini")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QString key(int creation) const {
    return requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"))
        .at(creation)
        .header(QStringLiteral("Idempotency-Key"));
  }

  QTemporaryDir scratch;
};

// Lost at the sale, lost again at the first restart, answered at the second:
// one invoice, always the same request and key, the draft frozen until then,
// and the cashier told what was invoiced before any new sale.
TEST_F(PosUnresolvedSaleTest, ALostCreationIsResolvedWithItsKeyAtTheNextStart) {
  startQuotableSale();
  const PosDraft sent = draft();
  invoices->dropCreateReplies(1);
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(sale().isOutcomeUnknown);
  ASSERT_EQ(invoices->invoices().size(), 1);
  const QJsonObject record = invoices->invoices()[0];

  restart();
  invoices->dropCreateReplies(1);
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  EXPECT_EQ(createRequests(), 2);
  EXPECT_TRUE(sale().isOutcomeUnknown);
  EXPECT_EQ(checkout()->state().error, kUnknown);
  EXPECT_FALSE(checkout()->state().notice);
  EXPECT_EQ(draft().items, sent.items);
  // Frozen: nothing is added to a sale that may be invoiced, and no new sale starts.
  flow()->addProduct(product(3));
  checkout()->newSale();
  EXPECT_EQ(draft().items, sent.items);
  ASSERT_TRUE(flow()->state().customer);  // a missing one stops here, not the whole program
  EXPECT_EQ(flow()->state().customer->id, finalConsumer().id);

  restart();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  ASSERT_EQ(createRequests(), 3);
  EXPECT_EQ(invoices->invoices().size(), 1);
  const auto creations = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(key(i), key(0));
    EXPECT_EQ(creations[i].body, creations[0].body);
  }
  ASSERT_TRUE(checkout()->state().invoice);
  const Invoice invoice = *checkout()->state().invoice;
  EXPECT_EQ(invoice.id, record.value("id").toString());
  EXPECT_FALSE(sale().isOutcomeUnknown);
  EXPECT_EQ(checkout()->state().notice,
            QStringLiteral("La venta que quedó sin confirmar al cerrar la aplicación sí se facturó: factura ") +
                InvoiceNumber::display(invoice.sequential, invoice.accessKey) + QStringLiteral(" por $") + QString::number(invoice.totalValue, 'f', 2) +
                QStringLiteral(". No la cobres otra vez."));
  // Its lines and customer are there for the ticket.
  EXPECT_EQ(draft().items, sent.items);
  ASSERT_TRUE(flow()->state().customer);  // a missing one stops here, not the whole program
  EXPECT_EQ(flow()->state().customer->id, finalConsumer().id);

  // Resolved for good: the next sale goes on the flow's point, and a later
  // start has nothing to send.
  checkout()->newSale();
  EXPECT_TRUE(draft().items.isEmpty());
  ASSERT_TRUE(flow()->state().emissionPoint);
  EXPECT_EQ(draft().ptoEmissionId, flow()->state().emissionPoint->id);
  restart();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  EXPECT_EQ(createRequests(), 3);
  EXPECT_FALSE(checkout()->state().invoice);
  EXPECT_TRUE(draft().items.isEmpty());
}

// A sale answered at once leaves nothing behind; one kept for a company is
// not the next company's.
TEST_F(PosUnresolvedSaleTest, OnlyAnUnansweredCreationOfTheSignedInCompanyIsKept) {
  startQuotableSale();
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(checkout()->state().invoice);
  PosUnresolvedSaleStore store(container->read(secureStorageProvider), container->read(preferencesServiceProvider));
  EXPECT_FALSE(awaitTask(store.load(QStringLiteral("tenant-1"))));

  PosUnresolvedSale other{QStringLiteral("tenant-2"), QStringLiteral("k-2"), draft(), std::nullopt};
  awaitTask(store.save(other));
  EXPECT_FALSE(awaitTask(store.load(QStringLiteral("tenant-1"))));
  const auto kept = awaitTask(store.load(QStringLiteral("tenant-2")));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->idempotencyKey, QStringLiteral("k-2"));
  EXPECT_EQ(kept->draft.items, draft().items);
  EXPECT_EQ(kept->draft.ptoEmissionId, draft().ptoEmissionId);
  for (const char* unreadable : {"", "{", "[]", R"({"tenantId":"tenant-2","idempotencyKey":"k","items":[]})"}) {
    EXPECT_FALSE(PosUnresolvedSaleStore::fromText(QString::fromLatin1(unreadable))) << unreadable;
  }
}

// Where no keyring runs the secrets live in memory: the sale is resent from
// what the disk keeps (its key and draft), and its customer, kept there by id
// alone, is read again from the server.
TEST_F(PosUnresolvedSaleTest, ALostCreationIsResentAfterARestartWithNoKeyring) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  const Customer customer = customerRecord(1);
  flow()->selectCustomer(customer);
  flow()->addProduct(product(1), 2);
  flow()->addProduct(product(5), 3);
  const PosDraft sent = draft();
  invoices->dropCreateReplies(1);
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(sale().isOutcomeUnknown);
  ASSERT_EQ(invoices->invoices().size(), 1);
  const QString onDisk = preferencesFile();
  EXPECT_TRUE(onDisk.contains(key(0))) << onDisk.toStdString();
  EXPECT_FALSE(onDisk.contains(customer.identification)) << onDisk.toStdString();
  EXPECT_FALSE(onDisk.contains(customer.name.section(u' ', -1))) << onDisk.toStdString();

  restartWithoutKeyring();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  ASSERT_EQ(createRequests(), 2);
  EXPECT_EQ(key(1), key(0));
  const auto creations = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"));
  EXPECT_EQ(creations[1].body, creations[0].body);
  EXPECT_EQ(invoices->invoices().size(), 1);
  ASSERT_TRUE(checkout()->state().invoice);
  EXPECT_EQ(checkout()->state().invoice->id, invoices->invoices()[0].value("id").toString());
  EXPECT_TRUE(checkout()->state().notice);
  EXPECT_EQ(draft().items, sent.items);
  ASSERT_TRUE(flow()->state().customer);
  EXPECT_EQ(flow()->state().customer->id, customer.id);
  EXPECT_EQ(flow()->state().customer->identification, customer.identification);
  EXPECT_EQ(hits(QStringLiteral("GET /customers/") + customer.id), 1);

  // Resolved: the next start, keyring or not, has nothing to send.
  restartWithoutKeyring();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  EXPECT_EQ(createRequests(), 2);
  EXPECT_TRUE(draft().items.isEmpty());
}

// The customer of an unresolved sale (name, identification, e-mail) is kept
// with the session's secrets, never in the preferences; a sale an earlier
// version left whole in the clear, or only with the secrets, is split so when
// first read.
TEST_F(PosUnresolvedSaleTest, TheCustomerOfAnUnresolvedSaleStaysOutOfThePreferences) {
  startQuotableSale();
  invoices->dropCreateReplies(1);
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(sale().isOutcomeUnknown);
  const QString key = PosUnresolvedSaleStore::keyOf(QStringLiteral("tenant-1"));
  const auto preferences = container->read(preferencesServiceProvider);
  const auto secrets = container->read(secureStorageProvider);
  const auto inPreferences = [&] {
    return PosUnresolvedSaleStore::fromText(awaitTask(preferences->getString(key)).value_or(QString()));
  };
  ASSERT_TRUE(inPreferences());
  EXPECT_FALSE(inPreferences()->customer);
  EXPECT_EQ(inPreferences()->draft.customerId, finalConsumer().id);

  PosUnresolvedSaleStore store(secrets, preferences);
  const auto kept = awaitTask(store.load(QStringLiteral("tenant-1")));
  ASSERT_TRUE(kept && kept->customer);
  EXPECT_EQ(kept->customer->identification, finalConsumer().identification);

  // An earlier version's copy in the clear.
  awaitTask(store.clear(QStringLiteral("tenant-1")));
  EXPECT_FALSE(awaitTask(store.load(QStringLiteral("tenant-1"))));
  awaitTask(preferences->setString(key, PosUnresolvedSaleStore::toText(*kept)));
  const auto moved = awaitTask(store.load(QStringLiteral("tenant-1")));
  ASSERT_TRUE(moved && moved->customer);
  EXPECT_EQ(moved->idempotencyKey, kept->idempotencyKey);
  ASSERT_TRUE(inPreferences());
  EXPECT_FALSE(inPreferences()->customer);
  EXPECT_EQ(awaitTask(secrets->read(key)), std::optional<QString>(PosUnresolvedSaleStore::toText(*kept)));

  // An earlier version's copy with the secrets alone (none in the preferences:
  // an empty one marks a settled sale).
  QSettings(scratch.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat).remove(key);
  const auto split = awaitTask(store.load(QStringLiteral("tenant-1")));
  ASSERT_TRUE(split && split->customer);
  ASSERT_TRUE(inPreferences());
  EXPECT_EQ(inPreferences()->idempotencyKey, kept->idempotencyKey);
  EXPECT_FALSE(inPreferences()->customer);

  // The moved sale is the one the next start resends, under its key.
  restart();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  EXPECT_EQ(requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices")).last().header(QStringLiteral("Idempotency-Key")),
            kept->idempotencyKey);
  EXPECT_EQ(invoices->invoices().size(), 1);
}

// The cashier's free-text observation may hold a name or a phone: like the
// customer's record it stays with the secrets, never in the preferences, and
// the sale sent again carries it, so the request is the same.
TEST_F(PosUnresolvedSaleTest, TheObservationOfAnUnresolvedSaleStaysOutOfThePreferences) {
  startQuotableSale();
  const QString observation = QStringLiteral("Entregar a Rosa Chiluisa, 0987654321");
  pos()->setObservation(observation);
  invoices->dropCreateReplies(1);
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(sale().isOutcomeUnknown);
  const QString onDisk = preferencesFile();
  EXPECT_TRUE(onDisk.contains(key(0))) << onDisk.toStdString();
  EXPECT_FALSE(onDisk.contains(QStringLiteral("0987654321"))) << onDisk.toStdString();
  EXPECT_FALSE(onDisk.contains(QStringLiteral("Chiluisa"))) << onDisk.toStdString();

  restart();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  ASSERT_EQ(createRequests(), 2);
  const auto creations = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"));
  EXPECT_EQ(creations[1].body, creations[0].body);
  EXPECT_EQ(creations[1].json()["observation"].toString(), observation);
  EXPECT_EQ(invoices->invoices().size(), 1);
  EXPECT_TRUE(checkout()->state().notice);
}

// The secrets' copy is taken only when it is this very sale's: a stale one
// (another sale kept under the company's key) would put its customer and
// observation on the sale sent again, even with the same customer id.
TEST_F(PosUnresolvedSaleTest, OnlyTheSameSalesCopyInTheSecretsCompletesIt) {
  startQuotableSale();
  const auto secrets = container->read(secureStorageProvider);
  const auto preferences = container->read(preferencesServiceProvider);
  PosUnresolvedSaleStore store(secrets, preferences);
  PosUnresolvedSale earlier{QStringLiteral("tenant-1"), QStringLiteral("k-earlier"), draft(), finalConsumer()};
  earlier.draft.observation = QStringLiteral("Llamar a Rosa 0987654321");
  awaitTask(store.save(earlier));

  struct Case {
    const char* what;
    QString key;
    bool completed;
  };
  for (const Case& c : {Case{"another sale", QStringLiteral("k-later"), false}, Case{"the same sale", earlier.idempotencyKey, true}}) {
    SCOPED_TRACE(c.what);
    PosUnresolvedSale onDisk{QStringLiteral("tenant-1"), c.key, draft(), std::nullopt};
    awaitTask(preferences->setString(PosUnresolvedSaleStore::keyOf(onDisk.tenantId), PosUnresolvedSaleStore::toText(onDisk)));
    const auto kept = awaitTask(store.load(QStringLiteral("tenant-1")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->idempotencyKey, c.key);
    EXPECT_EQ(kept->customer.has_value(), c.completed);
    EXPECT_EQ(kept->draft.observation, c.completed ? earlier.draft.observation : PosDraft::kDefaultObservation);
  }
}

// The keyring refuses to remove a settled sale: its preferences' copy goes
// anyway, and no later start sends the answered sale again.
TEST_F(PosUnresolvedSaleTest, ASettledSaleTheKeyringKeepsIsNotSentAgain) {
  const auto keyring = std::make_shared<KeyringRefusingRemoval>();
  const std::optional<QString> token = awaitTask(storage->getAccessToken());
  storage = std::make_shared<SecureStorageServiceImpl>(keyring);
  awaitTask(storage->saveAccessToken(token.value_or(QString())));
  restart();
  startQuotableSale();
  invoices->dropCreateReplies(1);
  awaitTask(checkout()->checkout());
  ASSERT_TRUE(sale().isOutcomeUnknown);

  keyring->refuses = true;
  restart();
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  ASSERT_EQ(createRequests(), 2);
  ASSERT_TRUE(checkout()->state().invoice);
  EXPECT_TRUE(keyring->contains(PosUnresolvedSaleStore::keyOf(QStringLiteral("tenant-1"))));

  for (const bool refuses : {true, false}) {
    SCOPED_TRACE(refuses ? "the keyring still refuses" : "the keyring removes again");
    keyring->refuses = refuses;
    restart();
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    EXPECT_EQ(createRequests(), 2);
    EXPECT_FALSE(checkout()->state().invoice);
    EXPECT_TRUE(draft().items.isEmpty());
  }
  EXPECT_FALSE(keyring->contains(PosUnresolvedSaleStore::keyOf(QStringLiteral("tenant-1"))));
}

// ---- the narrow layout while the outcome is unknown ----

class PosNarrowUnresolvedTest : public PosAppFixture {
 protected:
  PosMobileView* mobile() const { return page()->mobileView(); }

  void swipe(PosConfirmationStep* step) {
    SwipeToConfirm* control = step->swipe();
    const QPoint start = control->thumbRect().center();
    const QPoint end = start + QPoint(int(control->travel()), 0);
    QTest::mousePress(control, Qt::LeftButton, {}, start);
    QTest::mouseMove(control, end);
    QTest::mouseRelease(control, Qt::LeftButton, {}, end);
  }

  PosConfirmationStep* openConfirmation() {
    QTest::mouseClick(mobile()->productsStep()->continueButton(), Qt::LeftButton);
    PosConfirmationStep* step = nullptr;
    if (!waitFor([&] { return (step = root->findChild<PosConfirmationStep*>()) && step->isVisible(); })) return nullptr;
    return step;
  }
};

TEST_F(PosNarrowUnresolvedTest, TheCartFreezesAndTheWarningShowsUntilTheRetryAnswers) {
  openPointOfSale();
  root->resize(800, 700);
  ASSERT_TRUE(waitFor([&] { return mobile() && mobile()->isVisible(); }));
  QTest::mouseClick(mobile()->customerStep()->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::products; }));
  flow()->addProduct(product(1), 2);
  quoteNow();
  PosProductsStep* products = mobile()->productsStep();

  invoices->dropCreateReplies(1);
  PosConfirmationStep* step = openConfirmation();
  ASSERT_TRUE(step);
  ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));
  swipe(step);
  ASSERT_TRUE(waitFor([&] { return sale().isOutcomeUnknown && !checkout()->state().isProcessing; }));
  QCoreApplication::processEvents();

  // What could change the sale is frozen, and the cart says why.
  EXPECT_EQ(products->warningText(), QStringLiteral("⚠  ") + kUnknown);
  EXPECT_TRUE(products->continueButton()->text().startsWith(QStringLiteral("Reintentar")));
  EXPECT_FALSE(mobile()->addButton()->isEnabled());
  EXPECT_FALSE(mobile()->scanButton()->isEnabled());
  ASSERT_EQ(products->cards().size(), 1);
  EXPECT_TRUE(products->cards()[0]->hintText().isEmpty());  // no "Toca para editar"
  QTest::mouseClick(mobile()->addButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(root->findChild<QWidget*>(QStringLiteral("PosProductPickerSheet")));
  // Back to the customer: it comes straight back to the cart, where the retry is.
  mobile()->goBack();
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::products; }));
  saveShot(root.get(), QStringLiteral("pos-narrow-unresolved-cart"));

  // The confirmation says it too, and cannot be told to forget it.
  step = openConfirmation();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->errorText(), kUnknown);
  saveShot(root.get(), QStringLiteral("pos-narrow-unresolved-sheet"));
  ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));
  swipe(step);
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::completed; }, 15000));
  EXPECT_EQ(invoices->invoices().size(), 1);
  EXPECT_EQ(createRequests(), 2);
}

}  // namespace
}  // namespace tallora::testing
