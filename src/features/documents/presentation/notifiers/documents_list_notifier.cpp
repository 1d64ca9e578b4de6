/*
 * Loads pages of documents into a published state and keeps overlapping requests apart. Typing,
 * searching and restarting all end in load(), which marks the list busy, awaits the reply and
 * publishes either the new page or an error. A generation counter, raised by each load and
 * keystroke, decides whether a reply still counts. The create flow shares the loading flag and the
 * error without raising the counter.
 */
#include "features/documents/presentation/notifiers/documents_list_notifier.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/json/page_reader.h"
#include "features/documents/data/document_error.h"
#include "features/documents/data/document_reader.h"
#include "features/documents/domain/document_envelope.h"

#include <QJsonArray>
#include <QPointer>


namespace tallora {
namespace {

const QString kInvalidDocumentsReply = QStringLiteral("La respuesta del servidor no es válida.");

// A total: missing or null is 0, anything but a whole number fails.
int totalOf(const QJsonObject& reply, const QString& key) {
  return json::pageWholeInt(reply, key, kInvalidDocumentsReply).value_or(0);
}

// One unreadable row throws and so rejects the whole page, rather than showing a list with gaps.
QList<ElectronicDocument> rowsOf(const QJsonObject& reply) {
  QList<ElectronicDocument> rows;
  for (const QJsonValue& row : json::pageContent(reply, kInvalidDocumentsReply)) {
    rows << readDocumentRow(row);
  }
  return rows;
}

}  // namespace

DocumentsListNotifier::DocumentsListNotifier(ElectronicDocumentKind kind, std::optional<QString> invoiceId,
                                             ApiSource api, Clock& clock, QObject* parent)
    : StateNotifier<DocumentsListState>(DocumentsListState{}, parent),
      kind_(kind),
      invoiceId_(std::move(invoiceId)),
      api_(std::move(api)),
      clock_(clock) {}

DocumentsListNotifier::~DocumentsListNotifier() { debounce_.reset(); }

void DocumentsListNotifier::onDisposed() { debounce_.reset(); }

QCoro::Task<> DocumentsListNotifier::load(int page) {
  if (isDisposed()) co_return;
  // Drops a search still waiting for its delay, since this load already reads the search text from
  // the state.
  debounce_.reset();
  const quint64 generation = ++generation_;
  DocumentsListState start = state();
  start.loading = true;
  start.error.reset();
  publish(std::move(start));

  // The notifier may be destroyed while the request is suspended. The guard detects that, and the
  // copies below live in the coroutine, so the request needs nothing from the object.
  const QPointer<DocumentsListNotifier> self(this);
  const ElectronicDocumentKind kind = kind_;
  const std::optional<QString> invoiceId = invoiceId_;
  const QString text = state().search.trimmed();
  std::optional<QJsonObject> reply;
  std::exception_ptr failure;
  try {
    // Fetched inside the try so that a failure to obtain the client ends as a list error too; the
    // local pointer keeps that client alive during the wait.
    const std::shared_ptr<ElectronicDocumentsApi> api = api_();
    failure = co_await settle(api->search(kind, invoiceId, page, text), reply);
  } catch (...) {
    failure = std::current_exception();
  }
  // The order matters: the guard is tested before any member is read. An overtaken load leaves the
  // loading flag alone because the newer one now owns it.
  if (!self || self->isDisposed() || generation != self->generation_) co_return;

  // Taken afresh after the wait, so changes published meanwhile aren't overwritten by the earlier
  // copy.
  DocumentsListState next = state();
  next.loading = false;
  if (reply) {
    try {
      next.documents = rowsOf(*reply);
      next.totalPages = totalOf(*reply, QStringLiteral("totalPages"));
      next.totalElements = totalOf(*reply, QStringLiteral("totalElements"));
      next.page = page;
    } catch (...) {
      // The rows may already be replaced when a total fails to parse. Starting again from the
      // current state keeps rows, totals and page number of the same reply together.
      next = state();
      next.loading = false;
      failure = std::current_exception();
    }
  }
  if (failure) next.error = documentError(failure);
  publish(std::move(next));
}

void DocumentsListNotifier::changed(const QString& text) {
  if (isDisposed()) return;
  debounce_.reset();
  // Raised now rather than when the delay ends, so a reply for the old text can't land while the
  // user types.
  ++generation_;
  DocumentsListState next = state();
  next.search = text;
  // Tests the text untrimmed: a single blank still waits for the delay and then searches with an
  // empty text.
  if (text.isEmpty()) {
    publish(std::move(next));
    runDetached(load(0));
    return;
  }
  // Covers the delay as well; the load that follows clears it.
  next.loading = true;
  publish(std::move(next));
  const QPointer<DocumentsListNotifier> self(this);
  debounce_ = clock_.startTimer(kSearchDelay, [self] {
    if (self) runDetached(self->load(0));
  });
}

void DocumentsListNotifier::searchNow(const std::optional<QString>& text) {
  if (isDisposed()) return;
  DocumentsListState next = state();
  next.search = text.value_or(QString());
  publish(std::move(next));
  runDetached(load(0));
}

// Clears the rows before loading so that those of the former selection don't stay visible; the
// page number changes only once page 0 arrives.
void DocumentsListNotifier::restart() {
  if (isDisposed()) return;
  debounce_.reset();
  DocumentsListState next = state();
  next.search.clear();
  next.documents.clear();
  next.totalPages = 0;
  next.totalElements = 0;
  publish(std::move(next));
  runDetached(load(0));
}

void DocumentsListNotifier::beginWork() {
  DocumentsListState next = state();
  next.loading = true;
  next.error.reset();
  publish(std::move(next));
}

// Leaves the loading flag as it is, so a create flow that fails must still call endWork().
void DocumentsListNotifier::setError(const QString& message) {
  DocumentsListState next = state();
  next.error = message;
  publish(std::move(next));
}

void DocumentsListNotifier::endWork() {
  DocumentsListState next = state();
  next.loading = false;
  publish(std::move(next));
}


}  // namespace tallora
