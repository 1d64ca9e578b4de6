/*
 * Keeps the list of one establishment's emission points, with its paging, busy flags and error
 * messages, in step with the server. Each operation first tests its guards, then raises its busy
 * flag, awaits the repository through `settle`, and publishes either the result or a message. The
 * notifier can be disposed or deleted during that wait, so what follows goes through a guarded
 * pointer. Loading, creating and updating have separate flags and messages, while the field errors
 * are shared by create and update.
 */
#include "features/taxpayer/presentation/notifiers/emission_points_notifier.h"

#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/api_exception.h"
#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {
namespace {

const QString kInvalidEstablishment = QStringLiteral("El identificador del establecimiento no es válido.");
const QString kRule = QString(60, u'=');

void logEmissionPoints(const QString& line) { debugLog(QStringLiteral("[EMISSION PROVIDER] ") + line); }

// The object's address in hexadecimal, which lets log lines of two notifiers for the same
// establishment be told apart.
QString identity(const void* notifier) { return QString::number(reinterpret_cast<quintptr>(notifier), 16); }

// Shows a page read from the server: `points` with the page's numbers, no
// error, no more loading of further pages.
EmissionPointsState::Patch pageShown(QList<EmissionPoint> points, const EmissionPointResult& result) {
  // `isLoading` is left out on purpose of the shared patch: `load` lowers it on its own copy, and
  // `loadMore` did not raise it.
  return {.emissionPoints = std::move(points),
          .isLoadingMore = false,
          .page = result.page,
          .size = result.size,
          .totalElements = result.totalElements,
          .totalPages = result.totalPages,
          .first = result.first,
          .last = result.last,
          .clearError = true};
}

// What a failed save shows: the failure in words, and the field errors a
// refusal brings.
struct SaveFailure {
  QString message;
  QMap<QString, QString> fieldErrors;
};

// A failure that is not an ApiException yields an empty map, so publishing the result also removes
// field errors from an earlier attempt.
SaveFailure saveFailure(std::exception_ptr failure, const QString& fallback) {
  const auto api = ApiException::from(failure);
  return {userMessageOr(failure, fallback), api ? api->fieldErrors() : QMap<QString, QString>()};
}

}  // namespace

// The id is kept trimmed, and a blank one is accepted here; the operations that reach the server
// test for it and report it in the state. The log line shows the id as it was given.
EmissionPointsNotifier::EmissionPointsNotifier(QString establishmentId,
                                               std::shared_ptr<EmissionPointRepository> repository, QObject* parent)
    : StateNotifier<EmissionPointsState>(EmissionPointsState{}, parent),
      establishmentId_(establishmentId.trimmed()),
      repository_(std::move(repository)) {
  logEmissionPoints(QStringLiteral("build() establishmentId=") + establishmentId + QStringLiteral(" hashCode=") + identity(this));
}

// Reads page 0 and replaces the list. The guards run in a fixed order: blank id, load under way,
// points already present. `force` lifts just the last one, so even a refresh does not start a
// second load beside a running one.
QCoro::Task<> EmissionPointsNotifier::load(bool force) {
  debugLog(kRule);
  logEmissionPoints(QStringLiteral("INICIANDO LOAD"));
  logEmissionPoints(QStringLiteral("establishmentId: ") + establishmentId_ + QStringLiteral(" hashCode=") + identity(this));
  logEmissionPoints(QStringLiteral("puntos actuales: ") + QString::number(state().emissionPoints.size()));
  logEmissionPoints(QStringLiteral("force: ") + (force ? QStringLiteral("true") : QStringLiteral("false")));
  if (establishmentId_.isEmpty()) {
    logEmissionPoints(QStringLiteral("ERROR: establishmentId vacío."));
    setState(state().copyWith({.isLoading = false, .isLoadingMore = false, .errorMessage = kInvalidEstablishment}));
    co_return;
  }
  if (state().isLoading) {
    logEmissionPoints(QStringLiteral("load ignorado: ya existe una carga en progreso."));
    co_return;
  }
  if (!force && !state().emissionPoints.isEmpty()) {
    logEmissionPoints(QStringLiteral("load ignorado: ya existen %1 puntos.").arg(state().emissionPoints.size()));
    co_return;
  }
  setState(state().copyWith({.isLoading = true, .isLoadingMore = false, .clearError = true}));
  // The wait below may outlive this object. The guarded pointer turns null if the notifier is
  // deleted, and the local copies of the repository and the id do not depend on its members.
  const QPointer<EmissionPointsNotifier> self(this);
  const std::shared_ptr<EmissionPointRepository> repository = repository_;
  const QString id = establishmentId_;
  std::optional<EmissionPointResult> result;
  // `settle` hands a failure back as a value instead of throwing it; `result` is filled when the
  // returned pointer is null, which is why it is read only after the failure check.
  const std::exception_ptr failure = co_await settle(repository->getEmissionPointsByEstablishment(id, 0, state().size), result);
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    logEmissionPoints(QStringLiteral("ERROR EN LOAD ") + describeError(failure));
    debugLog(kRule);
    // The patch names no points and no page numbers, so a failed refresh leaves the earlier list
    // on screen beside the message.
    self->setState(self->state().copyWith(
        {.isLoading = false,
         .isLoadingMore = false,
         .errorMessage = userMessageOr(failure, QStringLiteral("No se pudieron cargar los puntos de emisión."))}));
    co_return;
  }
  logEmissionPoints(QStringLiteral("page=%1 size=%2 totalElements=%3 totalPages=%4 first=%5 last=%6")
          .arg(result->page)
          .arg(result->size)
          .arg(result->totalElements)
          .arg(result->totalPages)
          .arg(result->first)
          .arg(result->last));
  // An empty page is a success, not an error. Since the list then stays empty, a later `load`
  // without `force` asks the server again.
  if (result->emissionPoints.isEmpty()) logEmissionPoints(QStringLiteral("ATENCIÓN: repository devolvió 0 puntos."));
  for (qsizetype i = 0; i < result->emissionPoints.size(); ++i) {
    const EmissionPoint& point = result->emissionPoints[i];
    logEmissionPoints(QStringLiteral("#%1 id=%2 code=%3 name=%4 status=%5 isOnline=%6")
            .arg(i + 1)
            .arg(point.id, point.code, point.name, point.status,
                 point.isOnline() ? QStringLiteral("true") : QStringLiteral("false")));
  }
  EmissionPointsState::Patch shown = pageShown(result->emissionPoints, *result);
  shown.isLoading = false;
  self->setState(self->state().copyWith(shown));
  logEmissionPoints(QStringLiteral("estado: %1 puntos, isLoading=false").arg(self->state().emissionPoints.size()));
  debugLog(kRule);
}

// Fetches the page after the current one and appends it. It returns without touching the state
// when a load of either kind is running or no page is left.
QCoro::Task<> EmissionPointsNotifier::loadMore() {
  const EmissionPointsState& current = state();
  // Pages count from zero: with `totalPages` 3, page 1 allows a request for page 2, while page 2
  // gives 2 + 1 >= 3 and stops.
  if (establishmentId_.isEmpty() || current.isLoading || current.isLoadingMore || current.last ||
      current.page + 1 >= current.totalPages) {
    co_return;
  }
  // Both numbers are taken before `setState` below replaces the state that `current` was read
  // from.
  const int next = current.page + 1;
  const int size = current.size;
  setState(current.copyWith({.isLoadingMore = true, .clearError = true}));
  const QPointer<EmissionPointsNotifier> self(this);
  const std::shared_ptr<EmissionPointRepository> repository = repository_;
  const QString id = establishmentId_;
  std::optional<EmissionPointResult> result;
  const std::exception_ptr failure = co_await settle(repository->getEmissionPointsByEstablishment(id, next, size), result);
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    self->setState(self->state().copyWith(
        {.isLoadingMore = false,
         .errorMessage = userMessageOr(failure, QStringLiteral("No se pudieron cargar más puntos de emisión."))}));
    co_return;
  }
  // The list is read again after the wait, so a point created or updated in the meantime is kept
  // ahead of the new page.
  QList<EmissionPoint> points = self->state().emissionPoints;
  points.append(result->emissionPoints);
  self->setState(self->state().copyWith(pageShown(std::move(points), *result)));
}

// Turns form values into what the repository sends. The sequences come out with one entry per key
// of `emissionPointSequenceKeys()`, in that order: a key missing from the values gets an empty
// string, and a key not in the list is dropped. A status of " active " becomes "ACTIVE".
EmissionPointDraft EmissionPointsNotifier::draftOf(const Values& values) const {
  EmissionPointDraft draft{establishmentId_, values.name.trimmed(), values.status.trimmed().toUpper(),
                           values.code.trimmed(), {}};
  for (const QString& key : emissionPointSequenceKeys()) {
    QString value;
    for (const auto& [name, given] : values.sequences) {
      // There is no break, so if a key was given twice, the last value wins.
      if (name == key) value = given.trimmed();
    }
    draft.sequences.append({key, value});
  }
  return draft;
}

QCoro::Task<bool> EmissionPointsNotifier::createEmissionPoint(Values values) {
  if (establishmentId_.isEmpty()) {
    setState(state().copyWith({.creationErrorMessage = kInvalidEstablishment}));
    co_return false;
  }
  // A second call during a running create returns false without changing the state, so false alone
  // does not mean that the server refused.
  if (state().isCreating) co_return false;
  setState(state().copyWith({.isCreating = true, .fieldErrors = QMap<QString, QString>(), .clearCreationError = true}));
  const QPointer<EmissionPointsNotifier> self(this);
  const std::shared_ptr<EmissionPointRepository> repository = repository_;
  const EmissionPointDraft draft = draftOf(values);
  std::optional<EmissionPoint> created;
  const std::exception_ptr failure = co_await settle(repository->createEmissionPoint(draft), created);
  if (!self || self->isDisposed()) co_return false;
  if (failure) {
    // A refusal, as an envelope or as an error reply, brings its field errors.
    const SaveFailure shown = saveFailure(failure, QStringLiteral("No se pudo crear el punto de emisión."));
    self->setState(self->state().copyWith(
        {.isCreating = false, .creationErrorMessage = shown.message, .fieldErrors = shown.fieldErrors}));
    co_return false;
  }
  // The new point is added locally instead of reading the page again. The total rises by one with
  // it, while the page numbers stay as the last read left them.
  QList<EmissionPoint> points = self->state().emissionPoints;
  points.append(*created);
  self->setState(self->state().copyWith({.emissionPoints = points,
                                         .isCreating = false,
                                         .fieldErrors = QMap<QString, QString>(),
                                         .totalElements = self->state().totalElements + 1,
                                         .clearCreationError = true}));
  co_return true;
}

QCoro::Task<bool> EmissionPointsNotifier::updateEmissionPoint(QString emissionPointId, Values values) {
  if (establishmentId_.isEmpty()) {
    setState(state().copyWith({.updateErrorMessage = kInvalidEstablishment}));
    co_return false;
  }
  const QString id = emissionPointId.trimmed();
  if (id.isEmpty()) {
    setState(state().copyWith({.updateErrorMessage = QStringLiteral("El identificador del punto de emisión no es válido.")}));
    co_return false;
  }
  if (state().isUpdating) co_return false;
  // Starting an update also clears field errors left by a failed create, because both operations
  // use the same map.
  setState(state().copyWith({.isUpdating = true, .fieldErrors = QMap<QString, QString>(), .clearUpdateError = true}));
  const QPointer<EmissionPointsNotifier> self(this);
  const std::shared_ptr<EmissionPointRepository> repository = repository_;
  const EmissionPointDraft draft = draftOf(values);
  std::optional<EmissionPoint> updated;
  const std::exception_ptr failure = co_await settle(repository->updateEmissionPoint(draft, id), updated);
  if (!self || self->isDisposed()) co_return false;
  if (failure) {
    const SaveFailure shown = saveFailure(failure, QStringLiteral("No se pudo actualizar el punto de emisión."));
    self->setState(self->state().copyWith(
        {.isUpdating = false, .updateErrorMessage = shown.message, .fieldErrors = shown.fieldErrors}));
    co_return false;
  }
  QList<EmissionPoint> points = self->state().emissionPoints;
  // The entry is found by the id that was sent, not by the one in the reply. If no loaded entry
  // has it, the list stays as it was and the call still returns true.
  for (EmissionPoint& point : points) {
    if (point.id == id) point = *updated;
  }
  self->setState(self->state().copyWith({.emissionPoints = points,
                                         .isUpdating = false,
                                         .fieldErrors = QMap<QString, QString>(),
                                         .clearUpdateError = true}));
  co_return true;
}

// Drops the error of one field and leaves the others. A field without an error returns early, so
// no state is published for nothing.
void EmissionPointsNotifier::clearFieldError(const QString& field) {
  if (!state().fieldErrors.contains(field)) return;
  QMap<QString, QString> errors = state().fieldErrors;
  errors.remove(field);
  setState(state().copyWith({.fieldErrors = errors}));
}

}  // namespace tallora
