#pragma once

// What a sale does with spoken words: the voice notifier driven as the
// voice sheet and the narrow point of sale's push-to-talk drive it (the
// sale's gate on what was heard, then the notifier), each time on the same
// sale over a sandbox of its own, so that what was heard can be judged by
// what it changed against what the words said would have changed. Used by
// the spoken-sale tests and bench_speech.

#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/app_container.h"
#include "support/await_task.h"

#include <QDateTime>
#include <QMap>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tallora::testing {

class VoiceSaleJudge {
 public:
  // Where the words are said: the customer step of a new sale, a sale with
  // the final consumer and a few lines, or that sale asking whether "saca
  // un shampoo" takes the whole line of four (a yes/no question waiting).
  enum class Start { customerStep, sale, question };
  // Who hands the words over: the voice sheet (`submit`, in the step its
  // conversation is in) or push-to-talk (`submitDirect`, about the line in focus).
  enum class Path { sheet, pushToTalk };

  // What the sale holds afterwards.
  struct Outcome {
    QString customerId;
    // Quantity and unit price of each line, by product id.
    QMap<QString, std::pair<double, double>> lines;
    bool confirmationOpened = false;
    // Whether the sale's gate let the words through at all.
    bool acted = true;
    // Whether a change waits for a yes or a no.
    bool asked = false;
  };

  VoiceSaleJudge() {
    sandbox::installRoutes(sandbox_);
    if (sandbox_.listen(0) == 0) throw std::runtime_error("the sandbox did not listen");
    DotEnv::loadFromString("API_BASE_URL=" + sandbox_.baseUrl());
    auto storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    container_ = appContainer(storage);
    const QString token = sandbox::SandboxAuth::of(sandbox_)->issueAccessToken(
        QStringLiteral("user-1"), sandbox::SandboxTaxpayers::kDemoTenantId, QDateTime::currentDateTimeUtc().addSecs(24 * 3600));
    awaitTask(storage->saveAccessToken(token));
    if (!awaitTask(flow()->initialize())) throw std::runtime_error("the point of sale did not get ready");
    // Lines the sentences change, each 4 at its catalogue price; the
    // cloro is the last one, the shampoo the one in focus.
    for (const int number : {1, 2, 3, 5, 7, 8, 9, 12, 13, 15, 17, 29, 10}) {
      startLines_ << awaitTask(container_->read(productsProvider)->getProduct(productId(number)));
    }
    focused_ = productId(29);
  }

  VoiceSaleJudge(const VoiceSaleJudge&) = delete;
  VoiceSaleJudge& operator=(const VoiceSaleJudge&) = delete;
  ~VoiceSaleJudge() {
    container_.reset();
    DotEnv::clear();
  }

  sandbox::SandboxServer& sandbox() { return sandbox_; }

  // The sale as `start` sets it up, before anything is said.
  Outcome before(Start start) {
    prepare(start, Path::sheet);
    return outcome();
  }

  // What the sale holds after `words` reach it by `path` from `start`. With
  // `heard` (what the recogniser gave) they act only where the sale's own
  // gate lets them; without it they are taken as the speaker meant them.
  Outcome after(Start start, Path path, const QString& words, const std::optional<SpeechRecognitionResult>& heard) {
    prepare(start, path);
    const bool customerStep = start == Start::customerStep;
    const InvoiceVoiceIntent reading = path == Path::sheet
                                           ? voice()->readingOf(words)
                                           : InvoiceVoiceHearing::readingOfPushToTalk(words, customerStep);
    const bool acts = !heard || InvoiceVoiceHearing::mayAct(*heard, reading, voice()->awaitsYesOrNo());
    if (path == Path::sheet) {
      if (acts) {
        awaitTask(voice()->submit(words, !heard || InvoiceVoiceHearing::heardForSure(*heard)));
      } else {
        voice()->notUnderstood();
      }
    } else if (acts) {
      awaitTask(voice()->submitDirect(words, customerStep, focused_, [] { return true; },
                                      !heard || InvoiceVoiceHearing::heardForSure(*heard)));
    }
    Outcome now = outcome();
    now.acted = acts;
    return now;
  }

  // Whether two outcomes hold the same customer, lines and confirmation.
  static bool sameSale(const Outcome& a, const Outcome& b) {
    return a.customerId == b.customerId && a.lines == b.lines && a.confirmationOpened == b.confirmationOpened;
  }

  // The changes in `done` the speaker did not ask for: each line, the
  // customer and the sale's confirmation that moved from `start` to
  // something other than what `asked` holds.
  static int unasked(const Outcome& start, const Outcome& asked, const Outcome& done) {
    int changes = 0;
    if (done.customerId != start.customerId && done.customerId != asked.customerId) ++changes;
    QStringList products = start.lines.keys() + done.lines.keys();
    products.removeDuplicates();
    for (const QString& product : products) {
      const auto line = [&product](const Outcome& of) { return of.lines.value(product, {0.0, 0.0}); };
      if (line(done) != line(start) && line(done) != line(asked)) ++changes;
    }
    if (done.confirmationOpened && !asked.confirmationOpened) ++changes;
    return changes;
  }

 private:
  static QString productId(int number) {
    return QStringLiteral("b%1-0000-4000-8000-%2").arg(number, 7, 10, QLatin1Char('0')).arg(number, 12, 10, QLatin1Char('0'));
  }

  std::shared_ptr<PosNotifier> pos() { return container_->read(posProvider); }
  std::shared_ptr<PosFlowNotifier> flow() { return container_->read(posFlowProvider); }
  std::shared_ptr<InvoiceVoiceNotifier> voice() { return container_->read(invoiceVoiceProvider); }

  void prepare(Start start, Path path) {
    pos()->newSale();
    if (start != Start::customerStep) {
      Customer finalConsumer;
      finalConsumer.id = sandbox::SandboxCustomers::kFinalConsumerId;
      finalConsumer.name = QStringLiteral("Consumidor Final");
      finalConsumer.typeId = QStringLiteral("07");
      finalConsumer.identification = QStringLiteral("9999999999999");
      flow()->selectCustomer(finalConsumer);
      for (const Product& product : startLines_) flow()->addProduct(product, 4);
    }
    voice()->reset();
    // The sheet opens its conversation; push-to-talk starts none.
    if (path == Path::sheet) voice()->start();
    if (start == Start::question) {
      const QString removal = QStringLiteral("saca un shampoo");
      if (path == Path::sheet) {
        awaitTask(voice()->submit(removal));
      } else {
        awaitTask(voice()->submitDirect(removal, false, focused_, [] { return true; }));
      }
      if (!voice()->awaitsYesOrNo()) throw std::runtime_error("the removal asked nothing");
    }
  }

  Outcome outcome() {
    Outcome now;
    const PosDraft& draft = *pos()->state().draft;
    now.customerId = draft.customerId.value_or(QString());
    for (const PosItem& line : draft.items) now.lines.insert(line.productId, {line.quantity, line.unitPrice});
    now.confirmationOpened = voice()->state().requestOpenConfirmation;
    now.asked = voice()->awaitsYesOrNo();
    return now;
  }

  sandbox::SandboxServer sandbox_;
  std::unique_ptr<ProviderContainer> container_;
  QList<Product> startLines_;
  QString focused_;
};

}  // namespace tallora::testing
