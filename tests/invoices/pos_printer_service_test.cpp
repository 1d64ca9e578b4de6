/*
 * Runs PosPrinterService and its entry points against a scripted channel and checks three results:
 * the settings stored, the bytes sent and the Spanish text the user reads. Settings go through
 * real preferences in a temporary file, or through a typed in-memory map where the stored type
 * matters. Each service coroutine is finished with awaitTask before the next statement, so the
 * order of saves, prints and switches in a test is part of what it checks. The auto-print gate
 * shares its memory between instances, so the tests that use it reset it first. The last tests
 * cover error text cleaning and printer name matching with small tables.
 */
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pdf_printer_match.h"
#include "features/billing/invoice/application/printing/pos_auto_print.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_error_text.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "invoices/printing_fakes.h"
#include "support/await_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;
using testing::RecordingFeedback;
using testing::ScriptedChannel;

// Preferences that keep each value's type, as a typed store does.
class TypedPreferences final : public PreferencesService {
 public:
  QCoro::Task<std::optional<bool>> getBool(QString key) override { co_return typed<bool>(key, QMetaType::Bool); }
  QCoro::Task<> setBool(QString key, bool value) override {
    values.insert(key, value);
    co_return;
  }
  QCoro::Task<std::optional<QString>> getString(QString key) override {
    co_return typed<QString>(key, QMetaType::QString);
  }
  QCoro::Task<> setString(QString key, QString value) override {
    values.insert(key, value);
    co_return;
  }
  QCoro::Task<std::optional<int>> getInt(QString key) override { co_return typed<int>(key, QMetaType::Int); }
  QCoro::Task<> setInt(QString key, int value) override {
    values.insert(key, value);
    co_return;
  }

  // Public so that a test can plant a value of another type behind the service's back and then
  // look at the type that was written.
  QVariantMap values;

 private:
  template <class T>
  std::optional<T> typed(const QString& key, QMetaType::Type type) const {
    // An absent key gives an invalid QVariant, whose type matches no request, so it reads as
    // nullopt just like a value of another type. The type check must come before value<T>(), which
    // would otherwise convert: the text " 58 " has to be invisible to getInt and reachable only
    // through getString.
    const QVariant value = values.value(key);
    if (value.typeId() != type) return std::nullopt;
    return value.value<T>();
  }
};

TEST(PosPrinterPaperWidth, IsStoredAsAnIntegerAndAnOldTextIsConvertedOnce) {
  auto preferences = std::make_shared<TypedPreferences>();
  PosPrinterService service(preferences, std::make_shared<ScriptedChannel>());
  awaitTask(service.save({{QStringLiteral("POS-58"), QStringLiteral("Caja 2")}, 58, true}));
  EXPECT_EQ(preferences->values.value(PosPrinterKeys::paperWidth), QVariant(58));
  EXPECT_EQ(preferences->values.value(PosPrinterKeys::paperWidth).typeId(), QMetaType::Int);
  EXPECT_EQ(awaitTask(service.load())->paperWidth, 58);

  // As earlier versions stored it.
  preferences->values.insert(PosPrinterKeys::paperWidth, QStringLiteral(" 58 "));
  // The load trims and parses the text, and also writes it back as an integer, which the next two
  // checks read straight from the map.
  EXPECT_EQ(awaitTask(service.load())->paperWidth, 58);
  EXPECT_EQ(preferences->values.value(PosPrinterKeys::paperWidth).typeId(), QMetaType::Int);
  EXPECT_EQ(preferences->values.value(PosPrinterKeys::paperWidth), QVariant(58));

  // Text that holds no number cannot be converted, so the load falls back to the default width of
  // 80 instead of failing.
  preferences->values.insert(PosPrinterKeys::paperWidth, QStringLiteral("ancho"));
  EXPECT_EQ(awaitTask(service.load())->paperWidth, 80);
}

class PosPrinterServiceTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests use service without
  // checking it for null.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<PreferencesServiceImpl>(dir.filePath(QStringLiteral("prefs.ini")));
    channel = std::make_shared<ScriptedChannel>();
    service = std::make_unique<PosPrinterService>(preferences, channel);
  }

  // An exception thrown inside the coroutine surfaces at awaitTask, so the task must be awaited
  // inside the try. The result is the text a user would read, or "ok" when nothing was thrown.
  QString failureOf(QCoro::Task<> task) {
    try {
      awaitTask(std::move(task));
      return QStringLiteral("ok");
    } catch (...) {
      return cleanPosPrinterError(std::current_exception());
    }
  }

  // Width 58 and no cut are the opposite of the defaults, 80 and cut, so a test that sees them
  // knows they came from these settings.
  static PosPrinterSettings settings() { return {{QStringLiteral("POS-80"), QStringLiteral("Caja 1")}, 58, false}; }

  // Declared first and so destroyed last: the preferences file keeps its folder until the service
  // and the preferences are gone.
  QTemporaryDir dir;
  std::shared_ptr<PreferencesServiceImpl> preferences;
  std::shared_ptr<ScriptedChannel> channel;
  std::unique_ptr<PosPrinterService> service;
};

TEST_F(PosPrinterServiceTest, LoadsTheSavedPrinterWithItsDefaults) {
  EXPECT_FALSE(awaitTask(service->load()).has_value());
  // A blank id counts as no printer, the same as an id that was never stored.
  awaitTask(preferences->setString(PosPrinterKeys::id, QStringLiteral("   ")));
  EXPECT_FALSE(awaitTask(service->load()).has_value());
  // Only the id is stored here, so everything else must come from defaults: the name "Impresora
  // POS", width 80, cutting on and auto print on. The id itself comes back trimmed.
  awaitTask(preferences->setString(PosPrinterKeys::id, QStringLiteral(" POS-80 ")));
  const auto defaults = awaitTask(service->load());
  ASSERT_TRUE(defaults.has_value());
  EXPECT_EQ(defaults->device, (PosPrinterDevice{QStringLiteral("POS-80"), QStringLiteral("Impresora POS")}));
  EXPECT_EQ(defaults->paperWidth, 80);
  EXPECT_TRUE(defaults->autoCut);
  EXPECT_TRUE(awaitTask(service->loadAutoPrint()));

  awaitTask(service->save(settings()));
  awaitTask(service->saveAutoPrint(false));
  const auto saved = awaitTask(service->load());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->device.name, "Caja 1");
  EXPECT_EQ(saved->paperWidth, 58);
  EXPECT_FALSE(saved->autoCut);
  EXPECT_FALSE(awaitTask(service->loadAutoPrint()));
}

TEST_F(PosPrinterServiceTest, DiscoveryKeepsMapsWithAnId) {
  // Five entries give three devices. The plain string and the map without an id are dropped, the
  // number 7 becomes the text "7", and a missing name is replaced by "Impresora POS". The id of
  // one space is kept as it is.
  channel->printers = QVariantList{QVariantMap{{"id", "A"}, {"name", "A"}}, QStringLiteral("not a map"),
                                   QVariantMap{{"name", "sin id"}}, QVariantMap{{"id", " "}}, QVariantMap{{"id", 7}}};
  const QList<PosPrinterDevice> devices = awaitTask(service->discover());
  EXPECT_EQ(devices, (QList<PosPrinterDevice>{{"A", "A"}, {" ", "Impresora POS"}, {"7", "Impresora POS"}}));
}

TEST_F(PosPrinterServiceTest, PrintsTheInvoiceTicketAndReadsTheHostsAnswer) {
  Invoice invoice;
  invoice.sequential = QStringLiteral("001-001-000000009");
  const QList<PosItem> lines{{QStringLiteral("p1"), QStringLiteral("Pan"), {}, {}, 1, 0.5}};
  awaitTask(service->printInvoice(invoice, lines, settings(), {}));
  ASSERT_EQ(channel->jobs.size(), 1);
  EXPECT_EQ(channel->jobs[0].first, "POS-80");
  // The expected ticket is built with width 58, the width in settings(), and must equal the job
  // byte for byte, so the service adds nothing around it.
  EXPECT_EQ(channel->jobs[0].second, PosEscTicket::build(false, invoice, lines, 58, {}));

  // Anything but an explicit true is a failure the user sees.
  const PosPrinterSettings configured = settings();
  channel->answer = false;
  EXPECT_EQ(failureOf(service->printDocument(QByteArrayLiteral("x"), configured)), "La impresora no confirmó el trabajo de impresión.");
  channel->answer = QVariant();
  EXPECT_EQ(failureOf(service->printDocument(QByteArrayLiteral("x"), configured)), "La impresora no confirmó el trabajo de impresión.");

  // An error raised by the channel keeps its own message, and its code PRINT_FAILED does not reach
  // the user.
  channel->failure = PosPrinterChannelError(QStringLiteral("PRINT_FAILED"), QStringLiteral("No se pudo imprimir."));
  EXPECT_EQ(failureOf(service->printDocument(QByteArrayLiteral("x"), configured)), "No se pudo imprimir.");
}

TEST_F(PosPrinterServiceTest, AnUnlistedPrinterSendsNothing) {
  PosPrinterSettings renamed = settings();
  // Ids are compared with case: "pos-80" is not the "POS-80" that the other tests print to. The
  // check comes before sending, so no job is recorded.
  renamed.device.id = QStringLiteral("pos-80");
  EXPECT_EQ(failureOf(service->printInvoice({}, {}, renamed, {})), "La impresora configurada no está disponible.");
  EXPECT_EQ(failureOf(service->printTest(renamed)), "La impresora seleccionada no está disponible.");
  EXPECT_TRUE(channel->jobs.isEmpty());
}


TEST_F(PosPrinterServiceTest, TheEntryPointsTellTheUserWhatHappened) {
  auto feedback = std::make_shared<RecordingFeedback>();
  // Nothing is saved yet, so this call stops before any progress bar. "behind" in the recorded
  // text marks a message that waits for the bar on screen instead of replacing it.
  awaitTask(printConfiguredPosInvoice(feedback, *service, {}, {}, {}));
  awaitTask(service->save(settings()));
  awaitTask(printConfiguredPosInvoice(feedback, *service, {}, {}, {}));
  awaitTask(printConfiguredPosDocument(
      feedback, *service, [](int width, bool cut) { return QByteArray::number(width) + (cut ? "c" : "n"); },
      QStringLiteral("Ticket de Nota de crédito")));
  // With the list emptied, the saved printer is still configured but no longer found. That shows
  // up only after the progress bar is up, so this attention comes without "behind".
  channel->printers = QVariantList{};
  awaitTask(printConfiguredPosInvoice(feedback, *service, {}, {}, {}));
  EXPECT_EQ(feedback->shownBars,
            QStringList({"attention behind Configura una impresora antes de imprimir.",
                         "progress Enviando ticket a Caja 1…", "success Ticket enviado a Caja 1.",
                         "progress Enviando Ticket de Nota de crédito a Caja 1…",
                         "success Ticket de Nota de crédito enviado a Caja 1.",
                         "progress Enviando ticket a Caja 1…",
                         "attention La impresora configurada no está disponible."}));
  // Four calls, two jobs: the unconfigured and the unlisted call sent nothing. The second job is
  // "58n" because the builder was given the saved width 58 and cut off.
  ASSERT_EQ(channel->jobs.size(), 2);
  EXPECT_EQ(channel->jobs[1].second, "58n");
}

TEST_F(PosPrinterServiceTest, AutoPrintRunsOncePerInvoiceAndOnlyWhenOn) {
  // "inv-1" and "inv-2" are also used by another test of the gate. Without the reset, ids
  // remembered from it in the same process would be refused here.
  PosAutoPrintGate::resetShared();
  awaitTask(service->save(settings()));
  auto feedback = std::make_shared<RecordingFeedback>();
  PosAutoPrintGate desktop;
  PosAutoPrintGate narrow;
  Invoice first;
  first.id = QStringLiteral("inv-1");
  awaitTask(autoPrintPosInvoice(feedback, *service, desktop, first, {}, {}));
  // A second gate object, yet the same invoice is refused, because the ids already seen are shared
  // by both.
  awaitTask(autoPrintPosInvoice(feedback, *service, narrow, first, {}, {}));
  EXPECT_EQ(channel->jobs.size(), 1);

  awaitTask(service->saveAutoPrint(false));
  Invoice second;
  second.id = QStringLiteral("inv-2");
  // Nothing is sent while the switch is off, but the call still uses up "inv-2". That is why the
  // next call, with the switch on again and another gate, leaves the count at 1.
  awaitTask(autoPrintPosInvoice(feedback, *service, desktop, second, {}, {}));
  awaitTask(service->saveAutoPrint(true));
  awaitTask(autoPrintPosInvoice(feedback, *service, narrow, second, {}, {}));
  EXPECT_EQ(channel->jobs.size(), 1);  // shown while off: never prints by itself

  // Switched on later, the next new invoice prints by itself.
  Invoice third;
  third.id = QStringLiteral("inv-3");
  awaitTask(autoPrintPosInvoice(feedback, *service, desktop, third, {}, {}));
  EXPECT_EQ(channel->jobs.size(), 2);
}

TEST(CleanPosPrinterError, ShowsTheMessageAlone) {
  // A "Bad state: " prefix is removed, and a PlatformException is reduced to its message. That
  // message may contain commas, so it cannot end at the first one: "Fallo, con coma." must survive
  // whole. Text in another form passes unchanged.
  const QList<std::pair<QString, QString>> rows{
      {"Bad state: La impresora configurada no está disponible.", "La impresora configurada no está disponible."},
      {"PlatformException(PRINTER_UNAVAILABLE, La impresora no esta disponible., null, null)",
       "La impresora no esta disponible."},
      {"PlatformException(PRINT_FAILED, Fallo, con coma., null, null)", "Fallo, con coma."},
      {"FormatException: algo", "FormatException: algo"},
  };
  for (const auto& [text, shown] : rows) EXPECT_EQ(cleanPosPrinterErrorText(text), shown) << text.toStdString();
}

TEST(PosAutoPrint, PrintsEachInvoiceOncePerRunAcrossScreens) {
  PosAutoPrintGate::resetShared();
  PosAutoPrintGate desktop;
  PosAutoPrintGate narrow;
  // An invoice without an id cannot be told apart from another, so it is never scheduled.
  EXPECT_FALSE(desktop.schedule(QString()));
  EXPECT_TRUE(desktop.schedule(QStringLiteral("inv-1")));
  EXPECT_FALSE(desktop.schedule(QStringLiteral("inv-1")));  // rebuilt with the same invoice
  EXPECT_FALSE(narrow.schedule(QStringLiteral("inv-1")));   // the other success screen
  EXPECT_TRUE(narrow.schedule(QStringLiteral("inv-2")));
}

TEST(PdfPrinterMatch, PrefersTheExactNameThenTheFirstOverlap) {
  const QList<SystemPrinter> printers{{"EPSON TM-T20 Caja", "usb://1"}, {"epson tm-t20", "usb://2"},
                                      {"Oficina", "ipp://oficina.local/EPSON"}};
  // Names are compared trimmed and without case. The second printer wins by its exact name
  // although the first, which contains the same text, comes earlier in the list.
  EXPECT_EQ(matchSystemPrinter(printers, QStringLiteral(" EPSON TM-T20 "))->address, "usb://2");
  EXPECT_EQ(matchSystemPrinter(printers, QStringLiteral("tm-t20 caja principal")), std::nullopt);
  // No exact name here, so list order decides: "T20" is part of both EPSON names and the first is
  // taken. The next check shows that the address is searched too.
  EXPECT_EQ(matchSystemPrinter(printers, QStringLiteral("T20"))->address, "usb://1");
  EXPECT_EQ(matchSystemPrinter(printers, QStringLiteral("oficina.local"))->name, "Oficina");
  EXPECT_EQ(matchSystemPrinter(printers, QStringLiteral("  ")), std::nullopt);

  // A raw queue passes the PDF's source to the device: never chosen, even by its exact name.
  const QList<SystemPrinter> withRaw{{"Ticketera80", "usb://3", true}, {"Ticketera80 PDF", "ipp://4"}};
  // The raw queue is skipped before names are compared, so the partial match "Ticketera80 PDF"
  // wins over an exact one.
  EXPECT_EQ(matchSystemPrinter(withRaw, QStringLiteral("ticketera80"))->address, "ipp://4");
  EXPECT_EQ(matchSystemPrinter({{"Ticketera80", "usb://3", true}}, QStringLiteral("Ticketera80")), std::nullopt);
}

}  // namespace
}  // namespace tallora
