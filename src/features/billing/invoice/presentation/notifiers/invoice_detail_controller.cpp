/*
 * Backs the invoice detail page: it listens to the invoice and to the tax authority's answers, and
 * turns the page's actions into repository calls whose outcome is told by signals. attach() has to
 * succeed first, since it stores the notifiers and the container the other methods work from. A
 * history change can trigger a fresh read of the invoice. busyAction_ is the guard shared by run()
 * and selectDocument(). Coroutines may outlive the controller, so they hold a QPointer to it and
 * test that before using members after an await.
 */
#include "features/billing/invoice/presentation/notifiers/invoice_detail_controller.h"

#include "core/async/detached.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/taxpayer/domain/repositories/emission_point_repository.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"

#include <QRegularExpression>

namespace tallora {
namespace {

// Reads the invoice again; a failure shows on the page through its state.
QCoro::Task<> reloadDetail(std::shared_ptr<FutureNotifier<InvoiceDetail>> detail) {
  // The notifier came in as a shared pointer by value, so the coroutine frame keeps it alive while
  // the read is suspended.
  try {
    co_await detail->reload();
  } catch (...) {
  }
}

}  // namespace

InvoiceDetailController::InvoiceDetailController(QString invoiceId, QObject* parent)
    : QObject(parent), invoiceId_(std::move(invoiceId)) {}

bool InvoiceDetailController::attach(ProviderContainer& container) {
  try {
    detailSubscription_ = container.listenState(invoiceDetailProvider(invoiceId_),
                                                [this](const AsyncValue<InvoiceDetail>&) { emit detailChanged(); });
    historySubscription_ = container.listenState(sriResponseHistoryProvider(invoiceId_),
                                                 [this](const SriResponseHistoryState&) {
                                                   emit historyChanged();
                                                   followHistory();
                                                 });
    detail_ = container.read(invoiceDetailProvider(invoiceId_));
    historyNotifier_ = container.read(sriResponseHistoryProvider(invoiceId_));
  } catch (const std::exception& error) {
    qWarning("[INVOICE] %s", error.what());
    return false;
  }
  // Set last, once every read has worked: after a failed first attach repository() gives null and
  // resolveEmissionPoint() returns at once.
  container_ = &container;
  return true;
}

// Needs a successful attach(): unlike detail(), it dereferences the notifier without a test.
const AsyncValue<InvoiceDetail>& InvoiceDetailController::detailState() const { return detail_->state(); }

const InvoiceDetail* InvoiceDetailController::detail() const {
  if (!detail_ || !detail_->state().hasValue()) return nullptr;
  // Points into the notifier's own state and is no copy, so it must not be kept across an await or
  // a reload.
  return &*detail_->state().value();
}

const SriResponseHistoryState* InvoiceDetailController::history() const {
  return historyNotifier_ ? &historyNotifier_->state() : nullptr;
}

std::shared_ptr<InvoiceRepository> InvoiceDetailController::repository() const {
  return container_ ? container_->read(invoiceRepositoryProvider) : nullptr;
}

void InvoiceDetailController::reload() {
  if (detail_) runDetached(reloadDetail(detail_));
}

// The live history can settle the invoice before its detail knows: the
// detail is read again, once for each new answer, so its status pill and its
// authorisation number follow what the history shows.
void InvoiceDetailController::followHistory() {
  // The listeners are registered before the notifiers are stored, so a call that comes in between
  // must find nothing to do.
  if (!detail_ || !historyNotifier_) return;
  const SriResponseHistoryState& s = historyNotifier_->state();
  const std::optional<InvoiceDetail>& shown = detail_->state().value();
  // followedHistory_ is the item count at the last read made from here; a list no longer than that
  // brings no new answer. While the detail is loading the count stays as it is, so a later history
  // change can still start the read.
  if (!shown || s.items.size() <= followedHistory_ || detail_->state().isLoading()) return;
  const auto settled = [](InvoiceStatusTone tone) { return tone == InvoiceStatusTone::done || tone == InvoiceStatusTone::failed; };
  bool historySettled = false;
  for (const SriResponseHistoryItem& item : s.items) {
    // typeResponse stands in when sriStatus is empty. One settled answer anywhere in the list is
    // enough.
    historySettled = historySettled || settled(invoice_status::timelineTone(item.sriStatus.isEmpty() ? item.typeResponse : item.sriStatus));
  }
  if (!historySettled || settled(invoice_status::pillTone(shown->status))) return;
  // Recorded before the read starts: with 3 answers one read is made, and a further signal with
  // the same 3 stops at the size test even if that read failed.
  followedHistory_ = s.items.size();
  runDetached(reloadDetail(detail_));
}

QString InvoiceDetailController::safeFileName(const QString& stem, const QString& extension) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9-]"));
  QString safe = stem;
  // Dots, slashes, spaces and accented letters are dropped, hyphens stay: 001-003-000000152 with
  // pdf gives factura-001-003-000000152.pdf.
  safe.remove(unsafe);
  if (safe.isEmpty()) safe = QStringLiteral("documento");
  return QStringLiteral("factura-") + safe + u'.' + extension;
}

QString InvoiceDetailController::documentFileName(const QString& extension) const {
  QString number;
  if (const InvoiceDetail* d = detail()) number = InvoiceNumber::display(d->sequential, d->accessKey);
  // The invoice id stands in while the detail is not loaded or has no sequential.
  return safeFileName(number.isEmpty() ? invoiceId_ : number, extension);
}

QCoro::Task<> InvoiceDetailController::run(QString key, std::function<QCoro::Task<>()> action) {
  // A second action is dropped, not queued, while any key is held.
  if (busyAction_) co_return;
  busyAction_ = key;
  emit actionsChanged();
  const QPointer<InvoiceDetailController> self(this);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    // Kept so that success and failure share one path: test that the controller still exists,
    // report, then release the key.
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) emit toast(userMessageOr(failure, QStringLiteral("No se pudo completar la acción.")));
  // A document download for the viewer may have taken the key over meanwhile.
  if (busyAction_ == key) busyAction_.reset();
  emit actionsChanged();
}

QCoro::Task<> InvoiceDetailController::selectDocument(QString format) {
  // An empty format closes the viewer. A download still under way then finds that its format is no
  // longer the selected one and drops its result.
  if (format.isEmpty()) {
    selectedDocument_.clear();
    documentBytes_.reset();
    documentError_.reset();
    emit documentChanged();
    co_return;
  }
  const QString key = QStringLiteral("viewer") + format;
  if (busyAction_ == key) co_return;
  // Another action keeps its guard: the download runs beside it without
  // taking the key, so the running action still blocks a second one.
  const bool guarding = !busyAction_.has_value();
  selectedDocument_ = format;
  if (guarding) busyAction_ = key;
  // Cleared before the await, so the previous document is not shown under the newly chosen format.
  documentBytes_.reset();
  documentError_.reset();
  emit documentChanged();
  const std::shared_ptr<InvoiceRepository> source = repository();
  if (!source) co_return;
  const QPointer<InvoiceDetailController> self(this);
  std::optional<QByteArray> bytes;
  std::exception_ptr failure;
  try {
    bytes = co_await source->getDocument(invoiceId_, format);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Choosing XML while the PDF is on its way makes XML the selected format, and the late PDF reply
  // then changes neither bytes nor error. When there is no failure the bytes are set, which is
  // what the dereference below relies on.
  if (selectedDocument_ == format) {
    if (failure) {
      documentError_ = userMessageOr(failure, QStringLiteral("No se pudo descargar el documento."));
    } else if (bytes->isEmpty()) {
      documentError_ = QStringLiteral("El servidor no envió el documento.");
    } else {
      documentBytes_ = bytes;
    }
  }
  if (busyAction_ == key) busyAction_.reset();
  emit documentChanged();
}

QCoro::Task<> InvoiceDetailController::resend() {
  const QPointer<InvoiceDetailController> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    // The local shared pointer keeps the repository alive during the request even if the
    // controller is destroyed.
    const std::shared_ptr<InvoiceRepository> source = self ? self->repository() : nullptr;
    if (!source) co_return;
    const QString id = self->invoiceId_;
    co_await source->resendEmail(id);
    // Reached only when the request did not throw; otherwise run() catches the exception and sends
    // the failure toast.
    if (self) emit self->toast(QStringLiteral("Factura reenviada por correo correctamente."));
  };
  co_await run(QStringLiteral("email"), std::move(action));
}

// The point's code and name, read from the company's establishments; until
// then (or when it cannot be read) the page keeps the code the access key carries.
QCoro::Task<> InvoiceDetailController::resolveEmissionPoint(QString pointId, QString series) {
  if (!container_) co_return;
  const QPointer<InvoiceDetailController> self(this);
  std::shared_ptr<EstablishmentRepository> establishments;
  std::shared_ptr<EmissionPointRepository> points;
  try {
    establishments = container_->read(establishmentRepositoryProvider);
    points = container_->read(emissionPointRepositoryProvider);
  } catch (...) {
    co_return;
  }
  std::optional<EmissionPoint> found;
  try {
    const EstablishmentResult listed = co_await establishments->getEstablishments(0, 100);
    // With the series 001-003 only establishments coded 001 are asked for their points; with an
    // empty series each is tried in turn until the point is found.
    for (const Establishment& establishment : listed.establishments) {
      // The access key names the establishment: look there first and only there when it is known.
      if (!series.isEmpty() && establishment.code.trimmed() != series.left(3)) continue;
      const EmissionPointResult held = co_await points->getEmissionPointsByEstablishment(establishment.id, 0, 100);
      for (const EmissionPoint& point : held.emissionPoints) {
        // The id decides the match; the series only narrows the search.
        if (point.id == pointId) found = point;
      }
      if (found) break;
    }
  } catch (...) {
    co_return;
  }
  if (!self || !found) co_return;
  // The point's own establishment code wins and the series fills in when it is blank. Codes 001
  // and 003 with the name Caja give "001-003 · Caja", and without a name just "001-003".
  const QString code = (found->establishmentCode.trimmed().isEmpty() ? series.left(3) : found->establishmentCode.trimmed()) +
                       u'-' + found->code.trimmed();
  const QString named = found->name.trimmed();
  emit emissionPointResolved(named.isEmpty() ? code : code + QStringLiteral(" · ") + named);
}

}  // namespace tallora
