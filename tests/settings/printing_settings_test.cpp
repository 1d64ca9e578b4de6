// The printer card's state against a scripted printer channel, and what it
// stores in the preferences file.
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/settings/presentation/notifiers/printing_settings_notifier.h"
#include "invoices/printing_fakes.h"
#include "support/await_task.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;
using testing::ScriptedChannel;

// Builds one entry of the printer list as the scripted host reports it, keyed by "id" and "name".
QVariantMap printer(const QString& id, const QString& name) { return {{"id", id}, {"name", name}}; }

// The test ticket stamps the minute it was built: one built between `since` and now.
bool isTestTicket(const QByteArray& bytes, bool cut, int width, const QDateTime& since) {
  // If the clock passes a minute between `since` and this call, only one of the two builds carries
  // the ticket's minute, so either may match.
  return bytes == PosEscTicket::buildTest(cut, width, since) ||
         bytes == PosEscTicket::buildTest(cut, width, QDateTime::currentDateTime());
}

// The notifier is built without arguments and meets the scripted channel and the temporary
// preferences file through the installed PosPrinterService. SetUp therefore installs both before a
// test body runs.
class PrintingSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = std::make_shared<PreferencesServiceImpl>(file());
    channel = std::make_shared<ScriptedChannel>();
    PosPrinterService::install(preferences, channel);
  }
  // The installed service outlives the fixture, so the scripted channel is taken out of it here.
  void TearDown() override { PosPrinterService::install(preferences, nullptr); }

  QString file() const { return dir.filePath(QStringLiteral("prefs.ini")); }
  // Reads the file by its raw key instead of through the service, which pins the key names as well
  // as the values.
  QVariant stored(const QString& key) const { return QSettings(file(), QSettings::IniFormat).value(key); }
  // Stores settings behind the notifier's back; its state shows them only after the next refresh.
  void save(const QString& id, const QString& name, int width, bool cut) {
    awaitTask(PosPrinterService::instance().save({{id, name}, width, cut}));
  }

  // Declared first, so it is destroyed last and the directory outlives the members below it.
  QTemporaryDir dir;
  std::shared_ptr<PreferencesServiceImpl> preferences;
  std::shared_ptr<ScriptedChannel> channel;
  PrintingSettingsNotifier notifier;
};

// `saved` and `reported` set a case up; the fields after them are the state expected once refresh
// has ended.
struct RefreshCase {
  const char* name;
  bool saved;             // "Caja 2", 58 mm, no cut saved first
  QVariantList reported;  // what the host lists
  QString selected;       // id, empty for none
  int width;
  bool cut;
  bool verified;
};

TEST_F(PrintingSettingsTest, RefreshPicksTheSavedPrinterTheFirstOrNone) {
  const QVariantList two{printer("caja-1", "Caja 1"), printer("caja-2", "Caja 2")};
  // Paper width and cut follow what was saved even when the printer is gone: with "caja-2" saved
  // and only "caja-1" listed, "caja-1" is selected at 58 mm without a cut, unverified. With
  // nothing saved the defaults are 80 mm and a cut.
  const QList<RefreshCase> cases{
      {"nothing saved", false, two, "caja-1", 80, true, false},
      {"saved printer found", true, two, "caja-2", 58, false, true},
      {"saved printer missing", true, {printer("caja-1", "Caja 1")}, "caja-1", 58, false, false},
      {"empty list", true, {}, "", 58, false, false},
      {"entries without an id are left out", false,
       {QVariantMap{{"name", "Sin id"}}, printer("", "Vacía"), QString("texto"), printer("caja-2", "Caja 2")},
       "caja-2", 80, true, false},
  };
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file and one notifier. Without this, the last case would start with the
    // "caja-2" saved by earlier ones and expect 80 mm where 58 is stored.
    QFile::remove(file());
    if (c.saved) save(QStringLiteral("caja-2"), QStringLiteral("Caja 2"), 58, false);
    channel->printers = c.reported;
    awaitTask(notifier.refresh());
    const PrintingSettingsState& s = notifier.state();
    EXPECT_FALSE(s.loading);
    EXPECT_EQ(s.selected ? s.selected->id : QString(), c.selected);
    EXPECT_EQ(s.paperWidth, c.width);
    EXPECT_EQ(s.autoCut, c.cut);
    EXPECT_TRUE(s.autoPrint);
    EXPECT_EQ(s.verified, c.verified);
    // Without a selected printer there are no settings to save, whatever the width and cut say.
    EXPECT_EQ(s.settings().has_value(), !c.selected.isEmpty());
    EXPECT_FALSE(s.errorMessage);
  }
}

TEST_F(PrintingSettingsTest, AFailedListingShowsTheHostsMessageAndKeepsTheLastList) {
  channel->printers = QVariantList{printer("caja-1", "Caja 1")};
  awaitTask(notifier.refresh());
  // A host that answers with an error for the listing.
  class FailingList final : public PosPrinterChannel {
   public:
    QCoro::Task<QVariant> listPrinters() override {
      throw PosPrinterChannelError(QStringLiteral("PRINTER_UNAVAILABLE"), QStringLiteral("El spooler no responde."));
      // Never reached, but it makes the function a coroutine, so the error is raised where the
      // task is awaited and not by the call itself.
      co_return QVariant();
    }
    QCoro::Task<QVariant> printBytes(QString, QByteArray) override { co_return true; }
  };
  // Replaces the channel only; the list and selection from the first refresh are still in the
  // notifier.
  PosPrinterService::installChannel(std::make_shared<FailingList>());
  awaitTask(notifier.refresh());
  EXPECT_EQ(notifier.state().errorMessage, "El spooler no responde.");
  ASSERT_EQ(notifier.state().printers.size(), 1);
  EXPECT_EQ(notifier.state().selected->id, "caja-1");
  EXPECT_FALSE(notifier.state().loading);
}

TEST_F(PrintingSettingsTest, SaveAndTestStoreTheKeysThenPrintTheTestTicket) {
  channel->printers = QVariantList{printer("caja-1", "Caja 1"), printer("caja-2", "Caja 2")};
  awaitTask(notifier.refresh());
  // The refresh selected "caja-1", the first listed, so this is a real change of printer.
  notifier.selectPrinter(QStringLiteral("caja-2"));
  EXPECT_FALSE(notifier.state().verified);
  notifier.setPaperWidth(58);
  notifier.setAutoCut(false);
  // Nothing is stored by the controls themselves.
  EXPECT_FALSE(stored(QStringLiteral("pos_printer.id")).isValid());

  // Taken before the save, so that the ticket's minute cannot be earlier than it.
  const QDateTime since = QDateTime::currentDateTime();
  EXPECT_EQ(awaitTask(notifier.save(true)), "Página de prueba enviada a Caja 2.");
  EXPECT_EQ(stored(QStringLiteral("pos_printer.id")).toString(), "caja-2");
  EXPECT_EQ(stored(QStringLiteral("pos_printer.name")).toString(), "Caja 2");
  EXPECT_EQ(stored(QStringLiteral("pos_printer.paper_width")).toInt(), 58);
  EXPECT_EQ(stored(QStringLiteral("pos_printer.auto_cut")).toBool(), false);
  ASSERT_EQ(channel->jobs.size(), 1);
  EXPECT_EQ(channel->jobs[0].first, "caja-2");
  EXPECT_TRUE(isTestTicket(channel->jobs[0].second, false, 58, since));
  // Selecting the printer left it unverified; the printed test is what verifies it.
  EXPECT_TRUE(notifier.state().verified);
  EXPECT_FALSE(notifier.state().saving);

  // Automatic printing is stored at once, with or without a printer.
  awaitTask(notifier.setAutoPrint(false));
  EXPECT_EQ(stored(QStringLiteral("pos_printer.auto_print")).toBool(), false);
  EXPECT_FALSE(awaitTask(PosPrinterService::instance().loadAutoPrint()));

  // A plain save stores and prints nothing.
  EXPECT_EQ(awaitTask(notifier.save(false)), "Configuración de impresión guardada.");
  // Still the one job of the earlier test ticket.
  EXPECT_EQ(channel->jobs.size(), 1);
}

TEST_F(PrintingSettingsTest, ATestForAPrinterTheHostNoLongerReportsFailsAfterStoring) {
  channel->printers = QVariantList{printer("caja-1", "Caja 1")};
  awaitTask(notifier.refresh());
  // The notifier keeps "caja-1" selected from the refresh, so only a fresh look at the host's list
  // during the test can find it missing.
  channel->printers = QVariantList{};
  EXPECT_FALSE(awaitTask(notifier.save(true)));
  EXPECT_EQ(notifier.state().errorMessage, "La impresora seleccionada no está disponible.");
  EXPECT_FALSE(notifier.state().verified);
  // The settings are stored before the test is tried, so its failure does not undo them.
  EXPECT_EQ(stored(QStringLiteral("pos_printer.id")).toString(), "caja-1");
  EXPECT_TRUE(channel->jobs.isEmpty());
}

TEST_F(PrintingSettingsTest, WithNoPrinterSaveDoesNothing) {
  channel->printers = QVariantList{};
  awaitTask(notifier.refresh());
  // An empty result here comes without an error message, unlike a failed test print.
  EXPECT_FALSE(awaitTask(notifier.save(false)));
  EXPECT_FALSE(stored(QStringLiteral("pos_printer.id")).isValid());
  EXPECT_FALSE(notifier.state().errorMessage);
}

}  // namespace
}  // namespace tallora
