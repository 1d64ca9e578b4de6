/*
 * Hands raw bytes to the Windows print spooler and lists the printers it knows. The spooler object
 * opens a printer by name and gives the handle to a job object, which closes it on destruction. A
 * job runs start, write, then finish or cancel; two flags record which parts are open, so that
 * each ending closes only what was begun.
 */
#include "host/platform/print_spooler.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace tallora::host {
namespace {

class WindowsRawJob final : public RawPrintJob {
 public:
  explicit WindowsRawJob(HANDLE printer) : printer_(printer) {}
  ~WindowsRawJob() override {
    // Covers a job dropped before finish or cancel; after either, both flags are false and only
    // the handle is closed.
    if (pageStarted_ || docStarted_) cancel();
    ClosePrinter(printer_);
  }

  bool start(const QString& documentName) override {
    std::wstring name = documentName.toStdWString();
    wchar_t dataType[] = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = name.data();
    info.pOutputFile = nullptr;
    info.pDatatype = dataType;
    jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
    // A job id of 0 means the document did not start. If only the page fails below, docStarted_
    // stays true and cancel still has a document to end.
    docStarted_ = jobId_ != 0;
    if (!docStarted_) return false;
    pageStarted_ = StartPagePrinter(printer_) != FALSE;
    return pageStarted_;
  }

  std::optional<qint64> write(const QByteArray& bytes) override {
    if (!pageStarted_) return std::nullopt;
    DWORD written = 0;
    const BOOL ok = WritePrinter(printer_, const_cast<char*>(bytes.constData()), static_cast<DWORD>(bytes.size()),
                                 &written);
    if (!ok) return std::nullopt;
    return static_cast<qint64>(written);
  }

  bool finish() override {
    const bool pageEnded = !pageStarted_ || EndPagePrinter(printer_) != FALSE;
    // Computed separately from pageEnded, so the document is ended even when ending the page
    // failed.
    const bool docEnded = !docStarted_ || EndDocPrinter(printer_) != FALSE;
    pageStarted_ = false;
    docStarted_ = false;
    return pageEnded && docEnded;
  }

  void cancel() override {
    // Deleting the job before it is ended keeps a truncated ticket off the paper.
    if (jobId_ != 0) SetJobW(printer_, jobId_, 0, nullptr, JOB_CONTROL_DELETE);
    if (pageStarted_) EndPagePrinter(printer_);
    if (docStarted_) EndDocPrinter(printer_);
    pageStarted_ = false;
    docStarted_ = false;
    jobId_ = 0;
  }

 private:
  HANDLE printer_;
  DWORD jobId_ = 0;
  bool docStarted_ = false;
  bool pageStarted_ = false;
};

class WindowsPrintSpooler final : public PrintSpooler {
 public:
  QStringList printerNames() override {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // This call passes no buffer and only learns the size in bytes; its failure is expected, so
    // the result is ignored.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    QStringList names;
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed, 0);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    const auto* records = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      // The record strings lie inside buffer, so each name is copied into a QString before buffer
      // goes.
      if (records[i].pPrinterName) names << QString::fromWCharArray(records[i].pPrinterName);
    }
    return names;
  }

  std::unique_ptr<RawPrintJob> open(const QString& printerName) override {
    std::wstring name = printerName.toStdWString();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return nullptr;
    return std::make_unique<WindowsRawJob>(printer);
  }
};

}  // namespace

std::unique_ptr<PrintSpooler> createPrintSpooler() { return std::make_unique<WindowsPrintSpooler>(); }

}  // namespace tallora::host
