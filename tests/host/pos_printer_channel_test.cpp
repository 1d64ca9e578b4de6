/*
 * Tests the printer calls of the app from arguments to final answer, first against a scripted
 * spooler and then, outside Windows, against a CUPS queue. The helper call() runs
 * HandlePrinterMethodCall and folds its reply into one line of text, so a case can be written as
 * one row of a table. FakeSpooler and the FakeJob it opens share one script, which decides the
 * step that fails, and one log, which records the steps in order. Each row checks both the answer
 * and the log, because a failed print must also leave the job cancelled or closed as expected.
 */
#include "host/engine/method_result.h"
#include "host/engine/standard_method_codec.h"
#include "host/platform/print_spooler.h"
#include "host/printer/pos_printer_channel.h"

#include <QTest>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "host/platform/linux/cups_print_spooler.h"
#include "support/cups_raw_queue.h"
#endif

namespace tallora::host {
namespace {

// The answer to one call, as one line: "ok <value>", "error CODE message" or
// "not implemented".
QString call(PrintSpooler& spooler, const QString& method, const QVariant& arguments) {
  // Two variables are needed, because a reply may arrive without a value: answered tells that
  // apart from no reply at all. The callback refers to both, so the reply has to come before this
  // function returns.
  std::optional<QByteArray> answer;
  bool answered = false;
  const StandardMethodCodec& codec = StandardMethodCodec::instance();
  HandlePrinterMethodCall(spooler, MethodCall{method, arguments},
                          std::make_unique<MethodResult>(kPosPrinterChannel, method, codec,
                                                         [&](std::optional<QByteArray> reply) {
                                                           answered = true;
                                                           answer = std::move(reply);
                                                         }));
  if (!answered) return QStringLiteral("unanswered");
  // An empty reply counts as "not implemented" as well, which also keeps it away from
  // decodeEnvelope, where empty bytes throw.
  if (!answer || answer->isEmpty()) return QStringLiteral("not implemented");
  const MethodEnvelope envelope = codec.decodeEnvelope(*answer);
  if (!envelope.isSuccess) return QStringLiteral("error ") + envelope.errorCode + u' ' + envelope.errorMessage;
  if (envelope.value.typeId() == QMetaType::Bool) {
    return envelope.value.toBool() ? QStringLiteral("ok true") : QStringLiteral("ok false");
  }
  // Any value other than a bool is read as a list of printers, so a value that toList() cannot
  // convert shows as "ok []", the same as an empty list.
  QStringList printers;
  for (const QVariant& entry : envelope.value.toList()) {
    const QVariantMap map = entry.toMap();
    printers << map.value("id").toString() + u'=' + map.value("name").toString();
  }
  return QStringLiteral("ok [") + printers.join(u',') + u']';
}

// A spooler whose every step a test scripts, and that records what was done.
class FakeSpooler final : public PrintSpooler {
 public:
  // By default every step succeeds. The table fills this struct by position, so the order of the
  // fields matters: {true, false} opens the printer but refuses to start, and {true, true, {},
  // true, false} fails only at finish.
  struct Script {
    bool opens = true;
    bool starts = true;
    std::optional<qint64> written;  // none: the write fails; unset below: all bytes
    bool writeAll = true;
    bool finishes = true;
  };

  QStringList printerNames() override { return printers; }
  // Defined below FakeJob, because make_unique needs the complete type.
  std::unique_ptr<RawPrintJob> open(const QString& name) override;

  QStringList printers;
  Script script;
  // Written by the spooler and by its jobs, so the order of steps across both can be compared.
  QStringList log;
};

class FakeJob final : public RawPrintJob {
 public:
  FakeJob(FakeSpooler& spooler) : spooler_(spooler) {}
  // Logging from the destructor shows when the handler lets go of the job, and that it does so
  // after finish or cancel.
  ~FakeJob() override { spooler_.log << QStringLiteral("close"); }
  bool start(const QString& name) override {
    spooler_.log << QStringLiteral("start ") + name;
    return spooler_.script.starts;
  }
  std::optional<qint64> write(const QByteArray& bytes) override {
    spooler_.log << QStringLiteral("write ") + QString::fromLatin1(bytes);
    // While writeAll is true, written is ignored. With it false, an empty written is a failed
    // write and a number is the count of bytes accepted.
    return spooler_.script.writeAll ? std::optional<qint64>(bytes.size()) : spooler_.script.written;
  }
  bool finish() override {
    spooler_.log << QStringLiteral("finish");
    return spooler_.script.finishes;
  }
  void cancel() override { spooler_.log << QStringLiteral("cancel"); }

 private:
  FakeSpooler& spooler_;
};

std::unique_ptr<RawPrintJob> FakeSpooler::open(const QString& name) {
  log << QStringLiteral("open ") + name;
  // The attempt is logged before it fails, so a refused open still leaves one "open" entry and no
  // "close".
  if (!script.opens) return nullptr;
  return std::make_unique<FakeJob>(*this);
}

TEST(PosPrinterChannel, AnswersEveryCaseOfTheTable) {
  // The name has letters outside ASCII, so the match against the listed names and the call to open
  // are tested with them too.
  const QVariantMap ticket{{"printerId", QStringLiteral("Caja Ñandú")}, {"bytes", QByteArray("TICKET")}};
  const QString failed = QStringLiteral("error PRINT_FAILED Windows no pudo enviar el ticket a la impresora.");
  struct Row {
    const char* name;
    QStringList printers;
    FakeSpooler::Script script;
    QString method;
    QVariant arguments;
    QString answer;
    QStringList log;
  };
  const QStringList listed{QStringLiteral("Caja Ñandú"), QStringLiteral("Oficina")};
  FakeSpooler::Script writeFails;
  writeFails.writeAll = false;
  FakeSpooler::Script shortWrite;
  shortWrite.writeAll = false;
  // TICKET has 6 bytes and the job reports 3, so the handler must compare the count with the size
  // and not just look for a failure.
  shortWrite.written = 3;
  // A job that fails to start or to write is cancelled before it is closed; one whose finish fails
  // is closed without a cancel. Rows with an empty log prove that the call was settled before a
  // printer was opened.
  const QList<Row> rows{
      {"no printers", {}, {}, "listPrinters", {}, "ok []", {}},
      {"printers by name", listed, {}, "listPrinters", {}, "ok [Caja Ñandú=Caja Ñandú,Oficina=Oficina]", {}},
      {"arguments a list", listed, {}, "printBytes", QVariantList{1}, "error INVALID_ARGUMENTS Ticket invalido.", {}},
      {"arguments null", listed, {}, "printBytes", QVariant(), "error INVALID_ARGUMENTS Ticket invalido.", {}},
      {"bytes missing", listed, {}, "printBytes", QVariantMap{{"printerId", "Oficina"}},
       "error INVALID_ARGUMENTS Impresora o ticket invalido.", {}},
      {"bytes as a list of integers", listed, {}, "printBytes",
       QVariantMap{{"printerId", "Oficina"}, {"bytes", QVariantList{65, 66}}},
       "error INVALID_ARGUMENTS Impresora o ticket invalido.", {}},
      {"printer id not text", listed, {}, "printBytes", QVariantMap{{"printerId", 7}, {"bytes", QByteArray("x")}},
       "error INVALID_ARGUMENTS Impresora o ticket invalido.", {}},
      {"printer not listed is never opened", listed, {}, "printBytes",
       QVariantMap{{"printerId", "-o ../../etc"}, {"bytes", QByteArray("x")}},
       "error PRINTER_UNAVAILABLE La impresora no esta disponible.", {}},
      {"printer cannot be opened", listed, {false}, "printBytes", ticket,
       "error PRINTER_UNAVAILABLE La impresora no esta disponible.", {"open Caja Ñandú"}},
      {"job cannot start", listed, {true, false}, "printBytes", ticket, failed,
       {"open Caja Ñandú", "start Factura Tallora", "cancel", "close"}},
      {"write fails: cancelled", listed, writeFails, "printBytes", ticket, failed,
       {"open Caja Ñandú", "start Factura Tallora", "write TICKET", "cancel", "close"}},
      {"short write: cancelled", listed, shortWrite, "printBytes", ticket, failed,
       {"open Caja Ñandú", "start Factura Tallora", "write TICKET", "cancel", "close"}},
      {"job cannot end", listed, {true, true, {}, true, false}, "printBytes", ticket, failed,
       {"open Caja Ñandú", "start Factura Tallora", "write TICKET", "finish", "close"}},
      {"printed", listed, {}, "printBytes", ticket, "ok true",
       {"open Caja Ñandú", "start Factura Tallora", "write TICKET", "finish", "close"}},
      {"other method", listed, {}, "printPdf", ticket, "not implemented", {}},
  };
  for (const Row& row : rows) {
    // A new spooler for each row, since the log only grows and would carry steps into the next
    // row.
    FakeSpooler spooler;
    spooler.printers = row.printers;
    spooler.script = row.script;
    EXPECT_EQ(call(spooler, row.method, row.arguments), row.answer) << row.name;
    EXPECT_EQ(spooler.log, row.log) << row.name;
  }
}

#if !defined(_WIN32)
// Printing through a private CUPS daemon (tests/host/run_with_cups.sh) to a
// raw queue whose device is a socket this test listens on.
using tallora::testing::CupsRawPrinting;

TEST_F(CupsRawPrinting, ATicketReachesTheDeviceByteForByte) {
  CupsPrintSpooler spooler;
  EXPECT_TRUE(call(spooler, "listPrinters", {}).contains(kQueue + u'=' + kQueue));

  // The explicit lengths keep the zero bytes, at which a plain literal would end. The ticket has 5
  // + 256 + 32 = 293 bytes.
  QByteArray ticket("\x1b@\x1bt\x00", 5);
  for (int i = 0; i < 256; ++i) ticket += static_cast<char>(i);  // every byte value, unchanged
  ticket += QByteArray("Factura 001-001-000000007\n\n\n\x1dV\x42\x00", 32);
  EXPECT_EQ(call(spooler, "printBytes", QVariantMap{{"printerId", kQueue}, {"bytes", ticket}}), "ok true");
  // The "ok true" above does not wait for the device, so the bytes can be compared only once the
  // queue has sent the job.
  ASSERT_TRUE(waitForJob()) << "the queue never sent the job";
  // Compared as hex so that a difference in control bytes can be read in the failure message.
  EXPECT_EQ(received().toHex(' '), ticket.toHex(' '));
}

TEST_F(CupsRawPrinting, AMissingQueueIsUnavailable) {
  CupsPrintSpooler spooler;
  EXPECT_EQ(call(spooler, "printBytes", QVariantMap{{"printerId", "sin-cola"}, {"bytes", QByteArray("x")}}),
            "error PRINTER_UNAVAILABLE La impresora no esta disponible.");
  EXPECT_EQ(closed(), 0);
}

#endif

}  // namespace
}  // namespace tallora::host
