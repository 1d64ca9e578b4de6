/*
 * Drives a real TaxpayerNotifier against a sandbox HTTP server, a sandbox STOMP channel and a
 * clock the tests move by hand. A company is loaded by tenant id, its channel is then subscribed
 * by RUC, and later changes such as a new logo, a signature or another environment reach the state
 * as events on that channel. Tests hold, replace or silence server replies to fix the order in
 * which replies, events and timers arrive. They judge the outcome by the notifier's state, the
 * recorded history of states and the number of requests the sandbox counted.
 */
#include "support/pkcs12_file.h"
#include "support/log_capture.h"
#include "taxpayer/taxpayer_fixture.h"
#include "sandbox_api/invoice_routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing::SandboxTaxpayers;
using testing::awaitTask;
using testing::waitFor;

const QString kTenant = SandboxTaxpayers::kDemoTenantId;
using testing::kRuc;

// Adds a ready notifier and a history of its states to the shared fixture. The history is needed
// for phases that are over by the time an awaited call returns, such as loading and syncing.
class TaxpayerNotifierTest : public testing::TaxpayerFixture {
 protected:
  void SetUp() override {
    TaxpayerFixture::SetUp();
    makeNotifier();
    QObject::connect(notifier.get(), &StateNotifierBase::changed, [this] { states.append(notifier->state()); });
  }

  // Loads the demo company and waits until its channel has subscribed `subscriptions` times in all.
  void loadDemo(qsizetype subscriptions = 1) {
    // The count covers the whole test, so a second load after a reset passes 2. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    awaitTask(notifier->initialize(token, kTenant));
    ASSERT_TRUE(notifier->hasValidTaxpayer());
    ASSERT_TRUE(subscribedTo(kRuc, subscriptions));
  }

  const Taxpayer& taxpayer() const { return *notifier->state().taxpayer; }
  int reads(const QString& tenantId = kTenant) const { return sandbox->hits(u"GET /taxpayer/"_s + tenantId); }

  QList<TaxpayerState> states;
};

TEST_F(TaxpayerNotifierTest, LoadsTheCompanyAndListensToItsChannel) {
  // A blank token or a blank tenant id stops the call before any state change, so the history
  // stays empty.
  awaitTask(notifier->initialize(u"  "_s, kTenant));
  awaitTask(notifier->initialize(token, u" "_s));
  EXPECT_TRUE(states.isEmpty());

  loadDemo();
  const TaxpayerState& state = notifier->state();
  EXPECT_TRUE(state.isInitialized);
  EXPECT_FALSE(state.isLoading);
  EXPECT_TRUE(state.isConnected);
  EXPECT_EQ(taxpayer().ruc, kRuc);
  EXPECT_TRUE(state.requiresConfiguration());
  EXPECT_TRUE(states.first().isLoading);

  // Initialized: a second call only follows the new token.
  const QString renewed = signIn(kTenant, u"user-2"_s);
  awaitTask(notifier->initialize(renewed, kTenant));
  // Still the one read of loadDemo: the second call renews only the subscription, which is the
  // second in the count and carries the new token in its handshake.
  EXPECT_EQ(reads(), 1);
  ASSERT_TRUE(subscribedTo(kRuc, 2));
  EXPECT_EQ(stomp->handshakes().last().headers.value(u"authorization"_s), u"Bearer "_s + renewed);
}

TEST_F(TaxpayerNotifierTest, SyncsACompanyTheServerDoesNotKnowAndReadsItAgain) {
  // The code comes in lower case with a trailing blank, and the notifier must still take it for
  // TAXPAYER_NOT_FOUND and start a sync.
  taxpayers->setNotFoundReply(sandbox::error(404, u"taxpayer_not_found "_s, u"Sin registro"_s));
  const QString unsynced = signIn(SandboxTaxpayers::kUnsyncedTenantId);
  awaitTask(notifier->initialize(unsynced, SandboxTaxpayers::kUnsyncedTenantId));

  EXPECT_EQ(notifier->state().taxpayer->ruc, SandboxTaxpayers::kUnsyncedRuc);
  EXPECT_FALSE(notifier->state().hasError());
  EXPECT_EQ(reads(SandboxTaxpayers::kUnsyncedTenantId), 2);
  EXPECT_EQ(sandbox->hits(u"POST /taxpayer/sync"_s), 1);
  // Syncing is already over when initialize returns, so only the history can show that the state
  // passed through it while still loading.
  EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) { return s.isSyncing && s.isLoading; }));
  EXPECT_FALSE(notifier->state().isSyncing);
}

TEST_F(TaxpayerNotifierTest, ASecondNotFoundAfterTheSyncFailsWithoutAnotherSync) {
  const QString stranger = u"0b7e0c55-0000-4000-8000-00000000dead"_s;
  signIn(stranger);
  // The canned reply reports success without the sandbox creating the company, so the read after
  // the sync ends in the same 404.
  taxpayers->replyOnce(u"POST /taxpayer/sync"_s, sandbox::ok(QJsonValue::Null));  // accepted, yet still unknown
  awaitTask(notifier->initialize(token, stranger));

  const TaxpayerState& state = notifier->state();
  EXPECT_TRUE(state.isInitialized);
  EXPECT_FALSE(state.isLoading);
  EXPECT_FALSE(state.taxpayer.has_value());
  // The server's words for people; its code and status for the flows that decide on them.
  EXPECT_EQ(state.errorMessage, u"Contribuyente no encontrado"_s);
  EXPECT_EQ(state.errorCode, u"TAXPAYER_NOT_FOUND"_s);
  EXPECT_EQ(state.errorStatus, 404);
  EXPECT_TRUE(state.isCompanyNotFound());
  // One sync between two reads is the limit; a notifier that synced on each not-found reply would
  // loop here for ever.
  EXPECT_EQ(sandbox->hits(u"POST /taxpayer/sync"_s), 1);
  EXPECT_EQ(reads(stranger), 2);
  EXPECT_FALSE(notifier->hasValidTaxpayer());
}

TEST_F(TaxpayerNotifierTest, TellsANotFoundCompanyByCodeOrByStatusAndMessage) {
  struct Case {
    ApiException exception;
    bool notFound;
  };
  // The specific code is enough alone, even without a status. A general code needs both status 404
  // and the phrase about the taxpayer in the message, in any letter case: the fourth case has the
  // status without the phrase, the fifth the phrase with 400, and neither counts.
  const Case cases[] = {
      {ApiException(u" taxpayer_not_found "_s, u"x"_s), true},
      {ApiException(u"NOT_FOUND"_s, u"El contribuyente no encontrado en el SRI"_s, 404), true},
      {ApiException(u"NOT_FOUND"_s, u"Contribuyente No Encontrado"_s, 404), true},
      {ApiException(u"NOT_FOUND"_s, u"Recurso no encontrado"_s, 404), false},
      {ApiException(u"NOT_FOUND"_s, u"Contribuyente no encontrado"_s, 400), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaxpayerNotifier::_isTaxpayerNotFound(c.exception), c.notFound) << c.exception.message().toStdString();
  }
}

TEST_F(TaxpayerNotifierTest, AppliesEachEventFieldByFieldAndIgnoresOtherCompanies) {
  loadDemo();
  awaitTask(notifier->uploadLogo("webp", u"logo.webp"_s));  // refused: leaves an error to be cleared
  ASSERT_TRUE(notifier->state().hasError());
  const Taxpayer before = taxpayer();

  taxpayers->publishConfigEvent(kRuc, QJsonObject{{"ruc", "0999999999001"}, {"hasLogo", true}});
  // The RUC arrives with blanks around it and must still match the loaded company, while the event
  // before it names another RUC and must leave no trace.
  taxpayers->publishConfigEvent(kRuc, QJsonObject{{"ruc", " " + kRuc + " "}, {"hasLogo", true}});
  ASSERT_TRUE(waitFor([&] { return taxpayer().hasLogo; }));
  // Comparing the whole company shows that fields the event did not carry kept their values.
  EXPECT_EQ(taxpayer(), before.copyWith({.hasLogo = true}));
  EXPECT_FALSE(notifier->state().hasError());
  EXPECT_TRUE(notifier->state().isConnected);
}

// The plan's count follows the server: each invoice it authorises leaves one
// document less, and the company on screen learns it from the channel.
TEST_F(TaxpayerNotifierTest, EachAuthorisedInvoiceLeavesOneDocumentLessInThePlan) {
  sandbox->setSeedTenant(kTenant);  // the catalogue's products are the demo company's
  auto* invoices = sandbox::SandboxInvoices::of(*sandbox);
  // The test moves the invoice on by hand with advanceLifecycle, which lets it look at the count
  // between the two steps.
  invoices->setLifecycleStep(std::nullopt);
  loadDemo();
  ASSERT_EQ(taxpayer().remainingDocs, u"500"_s);

  const QJsonObject sale{
      {"ptoEmissionId", "ep-demo"}, {"customerId", "c-1"}, {"saleChanel", "POS"}, {"paymentMethod", "EFECTIVO"},
      {"details", QJsonArray{QJsonObject{{"productId", "b0000001-0000-4000-8000-000000000001"},
                                         {"quantity", 1}, {"unitPrice", 1.0}}}}};
  const HttpResponse created = awaitTask(api->client()->post(u"/billing/invoices"_s, sale));
  ASSERT_EQ(created.statusCode, 200) << created.body.toStdString();
  const QString id = invoices->invoices().last().value("id").toString();
  invoices->advanceLifecycle(id);  // received: nothing issued yet
  QCoreApplication::processEvents();
  EXPECT_EQ(taxpayers->taxpayer(kTenant)->value("remainingDocs").toInt(), 500);
  invoices->advanceLifecycle(id);  // authorised
  ASSERT_TRUE(waitFor([&] { return taxpayer().remainingDocs == u"499"_s; }));
  EXPECT_EQ(taxpayers->taxpayer(kTenant)->value("remainingDocs").toInt(), 499);

  // The last document of a plan leaves 0, never fewer; an unlimited plan counts nothing.
  taxpayers->setTaxpayerField(kTenant, u"remainingDocs"_s, 1);
  // Two documents are counted against the one that is left: 1 goes to 0, and the second call keeps
  // it at 0.
  taxpayers->countAuthorisedDocument(kTenant);
  taxpayers->countAuthorisedDocument(kTenant);
  ASSERT_TRUE(waitFor([&] { return taxpayer().remainingDocs == u"0"_s; }));
  EXPECT_EQ(taxpayers->taxpayer(kTenant)->value("remainingDocs").toInt(), 0);
  taxpayers->setTaxpayerField(kTenant, u"remainingDocs"_s, 40);
  taxpayers->setTaxpayerField(kTenant, u"unlimitedDocuments"_s, true);
  taxpayers->countAuthorisedDocument(kTenant);
  EXPECT_EQ(taxpayers->taxpayer(kTenant)->value("remainingDocs").toInt(), 40);
}

TEST_F(TaxpayerNotifierTest, AConfirmingEventBeforeTheSwitchReplyStartsNoTimer) {
  loadDemo();
  // Only the reply is held: the server still carries out the switch and publishes its event, so
  // the event overtakes the reply.
  taxpayers->holdReplies(u"PATCH /taxpayer/environment/switch"_s);
  auto switching = notifier->switchEnvironment();
  EXPECT_TRUE(notifier->state().isSwitchingEnvironment);
  awaitTask(notifier->switchEnvironment());  // a second switch while one is pending does nothing
  ASSERT_TRUE(waitFor([&] { return taxpayer().environment == u"PRODUCTION"_s; }));
  EXPECT_FALSE(notifier->state().isSwitchingEnvironment);

  taxpayers->releaseHeldReplies();
  awaitTask(std::move(switching));
  EXPECT_EQ(sandbox->hits(u"PATCH /taxpayer/environment/switch"_s), 1);
  // 8000 ms is the wait before the company is read again to confirm a switch. The event has
  // confirmed it already, so the late reply must not start that wait; moving the clock 9 s, past
  // the 8 s, causes no second read.
  EXPECT_FALSE(clock.pendingDelays().contains(8000ms));
  clock.advance(9s);
  EXPECT_EQ(reads(), 1);
  EXPECT_FALSE(notifier->state().hasError());
}

TEST_F(TaxpayerNotifierTest, WithoutAnEventTheCompanyIsReadAgainByTenantAfterEightSeconds) {
  loadDemo();
  taxpayers->setPublishesEvents(false);
  awaitTask(notifier->switchEnvironment());
  EXPECT_TRUE(notifier->state().isSwitchingEnvironment);
  // The server has accepted, but the reply alone does not change the environment shown; that takes
  // an event or the later read.
  EXPECT_EQ(taxpayer().environment, u"TEST"_s);

  // 7900 ms and then 100 ms reach the 8000 ms exactly, so a timer that fires too early and one
  // that fires too late would both fail.
  clock.advance(7900ms);
  EXPECT_TRUE(clock.pendingDelays().contains(8000ms));  // the read again is not due yet
  EXPECT_EQ(reads(), 1);
  clock.advance(100ms);
  ASSERT_TRUE(waitFor([&] { return !notifier->state().isSwitchingEnvironment; }));
  EXPECT_EQ(reads(), 2);  // by the tenant id that loaded it, not by the RUC
  EXPECT_EQ(sandbox->hits(u"GET /taxpayer/"_s + kRuc), 0);
  EXPECT_EQ(taxpayer().environment, u"PRODUCTION"_s);
  EXPECT_FALSE(notifier->state().hasError());

  // The server keeps the old environment: the switch ends with the notice.
  taxpayers->replyOnce(u"GET /taxpayer/"_s + kTenant,
                       sandbox::ok(*taxpayers->taxpayer(kTenant)));  // still PRODUCTION when asked for TEST
  // The reply names TEST as the target, the read after 8 s says PRODUCTION, and the mismatch ends
  // the switch with an error that names the expected environment.
  taxpayers->replyOnce(u"PATCH /taxpayer/environment/switch"_s, sandbox::ok(u"TEST"_s));
  awaitTask(notifier->switchEnvironment());
  clock.advance(8s);
  ASSERT_TRUE(waitFor([&] { return !notifier->state().isSwitchingEnvironment; }));
  EXPECT_EQ(notifier->state().errorMessage, u"El backend no confirmó el ambiente esperado TEST."_s);
}

TEST_F(TaxpayerNotifierTest, SwitchesFromProdToTestAndRefusesSwitchesItCannotMake) {
  // No company is loaded yet, so the switch fails on the client with its own message.
  awaitTask(notifier->switchEnvironment());
  EXPECT_EQ(notifier->state().errorMessage, u"No existe un contribuyente cargado para cambiar el ambiente."_s);

  // The blanks and the lower case are gone in the message below: the value is normalised before it
  // is checked, and DEV has no opposite to switch to.
  taxpayers->setTaxpayerField(kTenant, u"environment"_s, u" dev "_s);
  loadDemo();
  awaitTask(notifier->switchEnvironment());
  EXPECT_EQ(notifier->state().errorMessage, u"El ambiente actual \"DEV\" no es válido."_s);
  EXPECT_EQ(sandbox->hits(u"PATCH /taxpayer/environment/switch"_s), 0);

  // "PROD" targets "TEST": the server's event for "TEST" completes the switch.
  taxpayers->setTaxpayerField(kTenant, u"environment"_s, u"PROD"_s);
  // An initialized notifier would not read the company again, so the reset comes first; its new
  // subscription is the second of this test.
  awaitTask(notifier->reset());
  loadDemo(2);
  taxpayers->holdReplies(u"PATCH /taxpayer/environment/switch"_s);
  auto switching = notifier->switchEnvironment();
  // The PATCH reply is still held here, so only the event can have ended the switch.
  ASSERT_TRUE(waitFor([&] { return !notifier->state().isSwitchingEnvironment; }));
  EXPECT_EQ(taxpayer().environment, u"TEST"_s);
  taxpayers->releaseHeldReplies();
  awaitTask(std::move(switching));

  // A refused switch ends at once with the server's words.
  taxpayers->replyOnce(u"PATCH /taxpayer/environment/switch"_s,
                       sandbox::error(409, u"ENV_LOCKED"_s, u"Ambiente bloqueado"_s));
  awaitTask(notifier->switchEnvironment());
  EXPECT_FALSE(notifier->state().isSwitchingEnvironment);
  EXPECT_EQ(notifier->state().errorMessage, u"Ambiente bloqueado"_s);
  EXPECT_EQ(notifier->state().errorCode, u"ENV_LOCKED"_s);
  EXPECT_EQ(notifier->state().errorStatus, 409);
  EXPECT_FALSE(clock.pendingDelays().contains(8000ms));
}

TEST_F(TaxpayerNotifierTest, RefusesBadUploadsWithItsOwnWordsAndLearnsTheResultFromTheEvent) {
  loadDemo();
  struct Case {
    QByteArray bytes;
    QString fileName;
    QString password;
    QString message;
  };
  // Each row spoils one argument and keeps the others valid, so its message can come from one
  // check only. A password of blanks counts as missing.
  const Case signatures[] = {
      {{}, u"firma.p12"_s, u"x"_s, u"La firma electrónica está vacía."_s},
      {"p12", u"  "_s, u"x"_s, u"El nombre del archivo de firma es inválido."_s},
      {"p12", u"certificado.pfx"_s, u"x"_s, u"La firma electrónica debe ser un archivo PKCS#12 (.p12)."_s},
      {"p12", u"firma.p12"_s, u"   "_s, u"Debes ingresar la contraseña de la firma electrónica."_s},
  };
  for (const Case& c : signatures) {
    awaitTask(notifier->uploadSignature(c.bytes, c.fileName, c.password));
    EXPECT_EQ(notifier->state().errorMessage, c.message);
  }
  const Case logos[] = {
      {{}, u"logo.png"_s, {}, u"El archivo del logo está vacío."_s},
      {"img", u" "_s, {}, u"El nombre del archivo del logo es inválido."_s},
      {"img", u"logo.webp"_s, {}, u"El logo debe ser una imagen PNG, JPG o JPEG."_s},
  };
  for (const Case& c : logos) {
    awaitTask(notifier->uploadLogo(c.bytes, c.fileName));
    EXPECT_EQ(notifier->state().errorMessage, c.message);
  }
  EXPECT_EQ(sandbox->hits(u"POST /taxpayer/signature"_s) + sandbox->hits(u"POST /taxpayer/logo"_s), 0);
  EXPECT_FALSE(notifier->state().isLoading);

  awaitTask(notifier->uploadLogo("PNG-bytes", u" Logo.JPEG "_s));
  EXPECT_FALSE(notifier->state().isLoading);
  EXPECT_FALSE(notifier->state().hasError());
  ASSERT_TRUE(waitFor([&] { return taxpayer().hasLogo; }));  // through the server's event
  EXPECT_EQ(taxpayer().logoUrl, u"/taxpayer/logo/"_s + kRuc);
  EXPECT_EQ(taxpayers->logo(kRuc), "PNG-bytes");

  // A password that does not open the certificate is refused, as by the real server.
  const QByteArray signature = testing::pkcs12File(u"clave"_s);
  ASSERT_FALSE(signature.isEmpty()) << "openssl could not make a signature file";
  awaitTask(notifier->uploadSignature(signature, u"firma.p12"_s, u"otra"_s));
  EXPECT_TRUE(notifier->state().hasError());
  EXPECT_FALSE(taxpayer().hasSignature);
  EXPECT_FALSE(taxpayers->taxpayer(kTenant)->value(u"hasSignature"_s).toBool());

  // The password is sent without the outer blanks; with them the certificate would not open.
  awaitTask(notifier->uploadSignature(signature, u"firma.p12"_s, u" clave "_s));
  ASSERT_TRUE(waitFor([&] { return taxpayer().hasSignature; }));
  EXPECT_FALSE(taxpayer().configurate);
  // Logo and signature are both in place by now. The configurate flag is still false, so
  // completeness cannot rest on that flag.
  EXPECT_TRUE(notifier->state().isConfigurationComplete());
}

// A second caller (the splash while the sign-in's read runs) must judge the
// company that read brings, not the empty state before it.
TEST_F(TaxpayerNotifierTest, ASecondInitializeWaitsForTheReadUnderWay) {
  taxpayers->holdReplies(u"GET /taxpayer/"_s + kTenant);
  auto first = notifier->initialize(token, kTenant);
  // Waits until the request has reached the server, so that the second call surely meets a read
  // under way.
  ASSERT_TRUE(waitFor([&] { return taxpayers->heldReplies() == 1; }));
  bool secondDone = false;
  // The lambda captures nothing and takes its values as parameters: parameters live in the
  // coroutine frame, while captures would vanish with the temporary lambda at the end of this
  // statement, before the coroutine resumes.
  auto second = [](TaxpayerNotifier* target, QString accessToken, bool* done) -> QCoro::Task<> {
    co_await target->initialize(std::move(accessToken), kTenant);
    *done = true;
  }(notifier.get(), token, &secondDone);
  // Runs the event loop once, so a second call that did not wait would have the chance to finish.
  QCoreApplication::processEvents();
  EXPECT_FALSE(secondDone) << "returned before the company arrived";

  taxpayers->releaseHeldReplies();
  awaitTask(std::move(second));
  EXPECT_TRUE(secondDone);
  EXPECT_TRUE(notifier->hasValidTaxpayer());
  awaitTask(std::move(first));
  EXPECT_EQ(reads(), 1);
}

TEST_F(TaxpayerNotifierTest, AFailedReadKeepsPlainWordsWithItsStatus) {
  struct Case {
    const char* name;
    sandbox::SandboxResponse reply;
    QString message;
    std::optional<int> status;
    bool notFound;
  };
  // A JSON error keeps the server's own message. Without JSON, the text follows the status, 500 or
  // 403 here. A 200 whose body cannot be parsed is an error without a status, since the HTTP
  // exchange itself succeeded.
  const Case cases[] = {
      {"server error without JSON", {500, "upstream exploded", "text/plain"},
       u"El servidor tuvo un problema y no pudo atender la solicitud. Inténtalo de nuevo en unos minutos."_s, 500, false},
      {"refused without JSON", {403, "<html>Forbidden</html>", "text/html"},
       u"No tienes permiso para realizar esta acción."_s, 403, false},
      {"unreadable reply", {200, "{not json", "application/json"}, u"La respuesta del contribuyente es inválida."_s,
       std::nullopt, false},
      {"server's words", sandbox::error(503, u"MAINTENANCE"_s, u"Estamos en mantenimiento."_s),
       u"Estamos en mantenimiento."_s, 503, false},
  };
  for (const Case& c : cases) {
    // The reset clears the previous case's error and lets initialize read again.
    awaitTask(notifier->reset());
    taxpayers->replyOnce(u"GET /taxpayer/"_s + kTenant, c.reply);
    awaitTask(notifier->initialize(token, kTenant));
    const TaxpayerState& state = notifier->state();
    EXPECT_EQ(state.errorMessage, c.message) << c.name;
    EXPECT_EQ(state.errorStatus, c.status) << c.name;
    EXPECT_EQ(state.isCompanyNotFound(), c.notFound) << c.name;
    EXPECT_FALSE(state.errorMessage.value_or(QString()).contains(u"Exception"_s)) << c.name;
  }
}

TEST_F(TaxpayerNotifierTest, ALateLoadOfAReplacedCompanyIsDropped) {
  taxpayers->holdReplies(u"GET /taxpayer/"_s + kTenant);
  auto first = notifier->initialize(token, kTenant);
  ASSERT_TRUE(waitFor([&] { return taxpayers->heldReplies() == 1; }));
  awaitTask(notifier->reset());
  EXPECT_EQ(notifier->state(), TaxpayerState{});

  // The next account loads while the first reply is still on its way.
  const QString other = signIn(SandboxTaxpayers::kUnsyncedTenantId);
  // Only the demo company's route is held, so this read is answered straight away.
  awaitTask(notifier->initialize(other, SandboxTaxpayers::kUnsyncedTenantId));
  ASSERT_EQ(taxpayer().ruc, SandboxTaxpayers::kUnsyncedRuc);

  taxpayers->releaseHeldReplies();
  // The first load now gets its reply and must neither replace the newer company nor leave an
  // error.
  awaitTask(std::move(first));
  EXPECT_EQ(taxpayer().ruc, SandboxTaxpayers::kUnsyncedRuc);
  EXPECT_FALSE(notifier->state().hasError());
  // Frames reach the server in the order they were sent: once a later
  // subscription has arrived, any the dropped load sent has arrived too.
  ASSERT_NE(webSocket->watchConfig(other, u"sync"_s), nullptr);
  ASSERT_TRUE(subscribedTo(u"sync"_s));
  for (const auto& frame : stomp->received(u"SUBSCRIBE"_s)) {
    EXPECT_NE(frame.header(u"destination"_s), SandboxTaxpayers::configTopic(kRuc));
  }
}

TEST_F(TaxpayerNotifierTest, ANotifierDestroyedWhileLoadingResumesIntoNothing) {
  taxpayers->holdReplies(u"GET /taxpayer/"_s + kTenant);
  auto loading = notifier->initialize(token, kTenant);
  ASSERT_TRUE(waitFor([&] { return taxpayers->heldReplies() == 1; }));
  // This is the smart pointer's reset, which destroys the notifier, unlike notifier->reset(),
  // which empties its state.
  notifier.reset();

  taxpayers->releaseHeldReplies();
  awaitTask(std::move(loading));  // the rest runs without touching the notifier (checked under the address sanitizer)
  EXPECT_EQ(reads(), 1);
}

TEST_F(TaxpayerNotifierTest, ResetDuringTheWaitCancelsTheReconciliation) {
  loadDemo();
  taxpayers->setPublishesEvents(false);
  awaitTask(notifier->switchEnvironment());
  awaitTask(notifier->reset());
  // The timer is gone, not merely ignored, and 10 s later there is still the one read.
  EXPECT_FALSE(clock.pendingDelays().contains(8000ms));
  clock.advance(10s);
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(notifier->state(), TaxpayerState{});
}

TEST_F(TaxpayerNotifierTest, ResetAndDisposalCloseTheChannel) {
  loadDemo();
  awaitTask(notifier->reset());
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 0; }));
  EXPECT_EQ(stomp->received(u"DISCONNECT"_s).size(), 1);
  // A channel closed on purpose must not be opened again: no reconnect is waiting, and after 10 s
  // there is still the one handshake.
  EXPECT_FALSE(clock.pendingDelays().contains(TaxpayerWebSocketDataSourceImpl::kReconnectDelay));
  clock.advance(10s);
  EXPECT_EQ(stomp->handshakes().size(), 1);

  loadDemo(2);
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 1; }));
  notifier->dispose();
  ASSERT_TRUE(waitFor([&] { return stomp->connectionCount() == 0; }));
  awaitTask(notifier->initialize(token, kTenant));  // a disposed notifier does nothing
  EXPECT_EQ(reads(), 2);
}

TEST_F(TaxpayerNotifierTest, TheCertificatePasswordNeverShowsInStatesOrLogs) {
  const QString secret = u"Cl4ve-Secreta#2024"_s;
  taxpayers->setTaxpayerField(kTenant, u"signaturePass"_s, secret);
  testing::LogCapture logs;
  loadDemo();
  EXPECT_EQ(taxpayer().signaturePass, secret);  // carried as received
  awaitTask(notifier->uploadSignature(testing::pkcs12File(secret), u"firma.p12"_s, u"  "_s + secret));
  taxpayers->replyOnce(u"POST /taxpayer/signature"_s,
                       sandbox::error(400, u"BAD_PASSWORD"_s, u"La contraseña no abre el certificado."_s));
  // The second upload is refused by the server, so the error path is searched for the password as
  // well.
  awaitTask(notifier->uploadSignature("p12", u"firma.p12"_s, secret));
  ASSERT_TRUE(notifier->state().hasError());

  // The states hold the password in signaturePass, so it is toString that must leave it out.
  for (const TaxpayerState& state : states) EXPECT_FALSE(state.toString().contains(secret));
  for (const QString& line : logs.lines()) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
  EXPECT_FALSE(notifier->state().errorMessage->contains(secret));
}

}  // namespace
}  // namespace tallora
