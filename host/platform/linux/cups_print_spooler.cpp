/*
 * Lists the CUPS queues and sends raw bytes to one of them as a job with a single document. open()
 * checks that the queue exists and returns a job bound to its name; the caller then runs start(),
 * write() and finish(), or cancel(). The job id and the two flags decide which of these calls
 * still act. CUPS keeps its default connection per thread, so one job's calls belong on one
 * thread.
 */
#include "host/platform/linux/cups_print_spooler.h"

#include "host/platform/linux/cups_library.h"

namespace tallora::host {
namespace {

class CupsRawJob final : public RawPrintJob {
 public:
  CupsRawJob(const CupsLibrary& cups, QByteArray printer) : cups_(cups), printer_(std::move(printer)) {}
  // Covers a job whose start() or finish() failed after it was created. cancel() sets the id to 0,
  // so a job already cancelled is not cancelled again.
  ~CupsRawJob() override {
    if (jobId_ > 0 && !finished_) cancel();
  }

  bool start(const QString& documentName) override {
    const QByteArray title = documentName.toUtf8();
    jobId_ = cups_.createJob(CUPS_HTTP_DEFAULT, printer_.constData(), title.constData(), 0, nullptr);
    if (jobId_ <= 0) return false;
    // CONTINUE means that the server is waiting for the document's bytes. On any other status the
    // job exists without a document, and its id is kept so that it can still be cancelled.
    const http_status_t status = cups_.startDocument(CUPS_HTTP_DEFAULT, printer_.constData(), jobId_, title.constData(),
                                                     CUPS_FORMAT_RAW, 1);
    documentOpen_ = status == HTTP_STATUS_CONTINUE;
    return documentOpen_;
  }

  std::optional<qint64> write(const QByteArray& bytes) override {
    if (!documentOpen_) return std::nullopt;
    if (cups_.writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
      return std::nullopt;
    }
    return bytes.size();
  }

  bool finish() override {
    if (!documentOpen_) return false;
    // Cleared before the request, so a later write() or a second finish() is refused whatever the
    // server answers.
    documentOpen_ = false;
    finished_ = cups_.finishDocument(CUPS_HTTP_DEFAULT, printer_.constData()) == IPP_STATUS_OK;
    return finished_;
  }

  void cancel() override {
    if (jobId_ <= 0) return;
    // The half-sent document is dropped with the job.
    cups_.cancelJob2(CUPS_HTTP_DEFAULT, printer_.constData(), jobId_, 1);
    jobId_ = 0;
    documentOpen_ = false;
  }

 private:
  const CupsLibrary& cups_;
  QByteArray printer_;
  int jobId_ = 0;
  bool documentOpen_ = false;
  bool finished_ = false;
};

}  // namespace

QStringList CupsPrintSpooler::printerNames() {
  const CupsLibrary* cups = CupsLibrary::get();
  if (cups == nullptr) return {};
  cups_dest_t* dests = nullptr;
  const int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
  QStringList names;
  for (int i = 0; i < count; ++i) {
    // Instances ("queue/copies") are settings of a queue, not printers.
    if (dests[i].instance == nullptr) names << QString::fromUtf8(dests[i].name);
  }
  cups->freeDests(count, dests);
  return names;
}

std::unique_ptr<RawPrintJob> CupsPrintSpooler::open(const QString& printerName) {
  const CupsLibrary* cups = CupsLibrary::get();
  if (cups == nullptr) return nullptr;
  const QByteArray name = printerName.toUtf8();
  cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr) return nullptr;
  // The record only proves that the queue exists; the job works with the name alone.
  cups->freeDests(1, dest);
  return std::make_unique<CupsRawJob>(*cups, name);
}

std::unique_ptr<PrintSpooler> createPrintSpooler() { return std::make_unique<CupsPrintSpooler>(); }

}  // namespace tallora::host
