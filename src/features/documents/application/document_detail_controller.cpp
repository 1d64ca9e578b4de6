/*
 * Keeps one document's detail page current: it reads the document, polls it, loads previews and
 * wraps the user's actions, announcing new state through `changed`. `start` has to come first,
 * because it records the tenant that `api` compares on each later request. Coroutines that touch
 * members after a wait hold a QPointer to the controller and leave when it has gone. Failures to
 * be shown become text, in `previewError_` for a preview and in `error_` for a read or an action.
 */
#include "features/documents/application/document_detail_controller.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "features/documents/data/document_error.h"
#include "features/documents/domain/document_status.h"

#include <QPointer>
#include <QUrl>

namespace tallora {

DocumentDetailController::DocumentDetailController(ElectronicDocumentKind kind, QString invoiceId, QString documentId,
                                                   Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent),
      kind_(kind),
      invoiceId_(std::move(invoiceId)),
      documentId_(std::move(documentId)),
      clock_(clock),
      hooks_(std::move(hooks)) {}

void DocumentDetailController::start() {
  Q_ASSERT(tenantScope_.isEmpty());
  try {
    tenantScope_ = hooks_.api()->tenantId();
  } catch (...) {
    // No session: every read fails through `api` and shows why.
  }
  runDetached(refresh());
  schedulePoll();
}

std::shared_ptr<ElectronicDocumentsApi> DocumentDetailController::api() const {
  std::shared_ptr<ElectronicDocumentsApi> client = hooks_.api();
  // Compared at each call, since the hook may return another company's client after a switch while
  // this page's ids stay the same. If `start` found no tenant, the scope is empty and a client
  // that has one is refused.
  if (!client || client->tenantId() != tenantScope_) throw StateError(QStringLiteral("La empresa cambió."));
  return client;
}

QCoro::Task<> DocumentDetailController::refresh(bool silent) {
  if (loading_) co_return;
  loading_ = true;
  const QPointer<DocumentDetailController> self(this);
  std::optional<DocumentDetailReply> reply;
  std::exception_ptr failure;
  try {
    // Inside the try, so a changed company is reported like a failed read. The local pointer keeps
    // the client alive through the wait.
    const std::shared_ptr<ElectronicDocumentsApi> client = api();
    reply = co_await client->get(kind_, invoiceId_, documentId_);
  } catch (...) {
    failure = std::current_exception();
  }
  // Has to precede any member access: the page may have closed during the wait.
  if (!self) co_return;
  loading_ = false;
  if (reply) {
    document_ = reply->document;
    details_ = reply->details;
    error_.reset();
    emit changed();
  } else if (!silent) {
    // A failed silent read changes nothing and emits nothing; the next tick tries again.
    error_ = documentError(failure);
    emit changed();
  }
}

QCoro::Task<> DocumentDetailController::selectDocument(QString format, MobileOpener mobile) {
  if (format.isEmpty()) {
    // With the selection empty, a load still waiting no longer matches its format and drops its
    // bytes. It lowers `previewLoads_` itself, so the count is left alone here.
    selectedFormat_.clear();
    previewBytes_.reset();
    previewError_.reset();
    emit changed();
    co_return;
  }
  selectedFormat_ = format;
  previewBytes_.reset();
  previewError_.reset();
  // A count rather than a flag: choosing PDF and then XML before the first returns gives 2, and
  // `busy` holds until both are back.
  ++previewLoads_;
  emit changed();
  const QPointer<DocumentDetailController> self(this);
  std::optional<QByteArray> bytes;
  std::exception_ptr failure;
  try {
    bytes = co_await loadDocument(format);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  --previewLoads_;
  // A later choice overtook this one: its result is dropped.
  const bool current = selectedFormat_ == format;
  if (current && bytes) {
    previewBytes_ = bytes;
    if (mobile) {
      // Keeps `busy` true until the narrow preview closes, so the poll makes no read beneath it.
      mobileOpen_ = true;
      emit changed();
      co_await mobile(format, *bytes);
      if (!self) co_return;
      mobileOpen_ = false;
    }
  } else if (current) {
    previewError_ = documentError(failure);
    if (mobile) emit toast(*previewError_);
  }
  emit changed();
}

QCoro::Task<QByteArray> DocumentDetailController::ridePdf() {
  // Each choice resets the bytes, so bytes held under "PDF" are the PDF's.
  if (selectedFormat_ == QLatin1String("PDF") && previewBytes_) {
    const QByteArray shown = *previewBytes_;
    co_return shown;
  }
  const QByteArray read = co_await loadDocument(QStringLiteral("PDF"));
  co_return read;
}

QCoro::Task<QByteArray> DocumentDetailController::loadDocument(QString format) {
  const std::shared_ptr<ElectronicDocumentsApi> client = api();
  if (format == QLatin1String("PDF")) {
    const QByteArray pdf = co_await client->pdf(kind_, invoiceId_, documentId_);
    co_return pdf;
  }
  const QJsonValue data = co_await client->action(kind_, invoiceId_, documentId_,
                                                  QStringLiteral("xml?stage=authorized"), std::nullopt,
                                                  QStringLiteral("GET"));
  // Null, an object or blank text all count as not yet authorised. The exception reaches
  // `selectDocument`, which shows it as the preview's error.
  if (!data.isString() || data.toString().trimmed().isEmpty()) {
    throw FormatException(QStringLiteral("El XML autorizado aún no está disponible."));
  }
  const QByteArray xml = data.toString().toUtf8();
  co_return xml;
}

QCoro::Task<QList<DocumentSriResponse>> DocumentDetailController::sriHistory() {
  const std::shared_ptr<ElectronicDocumentsApi> client = api();
  QList<DocumentSriResponse> responses = co_await client->sriHistory(kind_, invoiceId_, documentId_);
  co_return responses;
}

QCoro::Task<QList<DocumentEmailRecord>> DocumentDetailController::emailHistory() {
  const std::shared_ptr<ElectronicDocumentsApi> client = api();
  QList<DocumentEmailRecord> emails = co_await client->emailHistory(kind_, invoiceId_, documentId_);
  co_return emails;
}

QCoro::Task<> DocumentDetailController::act(QString suffix) {
  const QPointer<DocumentDetailController> self(this);
  const std::shared_ptr<ElectronicDocumentsApi> client = api();
  co_await client->action(kind_, invoiceId_, documentId_, suffix);
  // A failed request has already thrown to the caller by now. A failure of this second read does
  // not throw: `refresh` puts it in `error_`.
  if (self) co_await self->refresh();
}

QCoro::Task<> DocumentDetailController::retryEmail(QString emailId) {
  // The id is one segment of the path, so its reserved characters are encoded: "a/b" becomes
  // "a%2Fb".
  return act(QStringLiteral("emails/") + QString::fromUtf8(QUrl::toPercentEncoding(emailId)) +
             QStringLiteral("/retry"));
}

QCoro::Task<> DocumentDetailController::changeRecipient(QString email) {
  const QPointer<DocumentDetailController> self(this);
  const std::shared_ptr<ElectronicDocumentsApi> client = api();
  co_await client->changeRecipient(kind_, invoiceId_, documentId_, email);
  if (self) co_await self->refresh();
}

QCoro::Task<> DocumentDetailController::run(std::function<QCoro::Task<>()> action) {
  // Narrower than `busy`: an open narrow preview does not stop an action.
  if (actionRunning_ || previewLoads_ > 0) co_return;
  actionRunning_ = true;
  error_.reset();
  emit changed();
  const QPointer<DocumentDetailController> self(this);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) error_ = documentError(failure);
  actionRunning_ = false;
  emit changed();
}

void DocumentDetailController::setForeground(bool foreground) { foreground_ = foreground; }

void DocumentDetailController::poll() {
  if (!foreground_ || busy() || !hooks_.isCurrentRoute()) return;
  // Without a document yet the poll goes on, so a page whose first read failed can still fill
  // itself.
  if (document_ && documentStatusFinal(document_->status)) return;
  runDetached(refresh(true));
}

void DocumentDetailController::schedulePoll() {
  const QPointer<DocumentDetailController> self(this);
  // The callback arms the next tick before it polls, so the chain goes on through ticks that make
  // no read.
  pollTimer_ = clock_.startTimer(kPollInterval, [self] {
    if (!self) return;
    self->schedulePoll();
    self->poll();
  });
}

}  // namespace tallora
