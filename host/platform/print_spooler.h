#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tallora::host {

// One printer opened for a raw job. Closed when destroyed; a job still open
// then is cancelled.
class RawPrintJob {
 public:
  virtual ~RawPrintJob() = default;
  // Starts the job (and its one page) under `documentName`, data type RAW.
  virtual bool start(const QString& documentName) = 0;
  // Writes every byte in one write; the count written, none when it failed.
  virtual std::optional<qint64> write(const QByteArray& bytes) = 0;
  // Ends the page and the job normally; false when the system refused.
  virtual bool finish() = 0;
  // Throws the started job away so nothing of it prints.
  virtual void cancel() = 0;
};

// The system's print spooler: its printers and raw jobs. Printer names go to
// the system only through its library calls.
class PrintSpooler {
 public:
  virtual ~PrintSpooler() = default;
  // The system's printers, local and connected, in its order; empty when
  // they cannot be listed.
  virtual QStringList printerNames() = 0;
  // Opens `printerName`; null when it cannot be opened.
  virtual std::unique_ptr<RawPrintJob> open(const QString& printerName) = 0;
};

// The spooler of this system (CUPS on Linux, the print spooler on Windows).
std::unique_ptr<PrintSpooler> createPrintSpooler();

}  // namespace tallora::host
