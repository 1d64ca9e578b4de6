/*
 * Asks the updater client about the stable track and the running patch, and reports the answers as
 * plain values. Both queries test isAvailable() first and absorb whatever their awaited client
 * call throws, giving unavailable or nullopt instead. checkOnStartup() runs them one after the
 * other and writes one log line.
 */
#include "core/updater/patch_updater_service.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

namespace tallora {

QString toString(PatchUpdateStatus status) {
  switch (status) {
    case PatchUpdateStatus::available: return QStringLiteral("PatchUpdateStatus.available");
    case PatchUpdateStatus::upToDate: return QStringLiteral("PatchUpdateStatus.upToDate");
    case PatchUpdateStatus::restartRequired: return QStringLiteral("PatchUpdateStatus.restartRequired");
    case PatchUpdateStatus::unavailable: break;
  }
  return QStringLiteral("PatchUpdateStatus.unavailable");
}

namespace {

PatchUpdateStatus fromTrackStatus(UpdaterTrackStatus status) {
  // With no default label the compiler can warn when an enumerator is added; unknown and
  // unavailable both leave the switch and end as unavailable.
  switch (status) {
    case UpdaterTrackStatus::upToDate: return PatchUpdateStatus::upToDate;
    case UpdaterTrackStatus::outdated: return PatchUpdateStatus::available;
    case UpdaterTrackStatus::restartRequired: return PatchUpdateStatus::restartRequired;
    case UpdaterTrackStatus::unavailable:
    case UpdaterTrackStatus::unknown: break;
  }
  return PatchUpdateStatus::unavailable;
}

}  // namespace

// An empty answer from the client counts as not available.
bool PatchUpdaterService::isAvailable() const { return client_->isAvailable().value_or(false); }

QCoro::Task<PatchUpdateStatus> PatchUpdaterService::checkForUpdate() {
  if (!isAvailable()) co_return PatchUpdateStatus::unavailable;
  // Awaited into a local: gcc 12 never frees the frame of a coroutine that
  // switches on a co_await expression.
  const QString track = QStringLiteral("stable");
  UpdaterTrackStatus trackStatus = UpdaterTrackStatus::unavailable;
  try {
    trackStatus = co_await client_->checkForUpdate(track);
  } catch (...) {
    co_return PatchUpdateStatus::unavailable;
  }
  co_return fromTrackStatus(trackStatus);
}

QCoro::Task<std::optional<int>> PatchUpdaterService::currentPatchNumber() {
  if (!isAvailable()) co_return std::nullopt;
  try {
    // The await has to stay inside the try, because the client's exception is rethrown at this
    // point.
    co_return co_await client_->readCurrentPatch();
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<> PatchUpdaterService::checkOnStartup() {
  // The queries call isAvailable() outside their own try blocks, so a throw from it is caught only
  // here.
  try {
    const bool available = isAvailable();
    const PatchUpdateStatus status = co_await checkForUpdate();
    const std::optional<int> patch = co_await currentPatchNumber();
    debugLog(QStringLiteral("[UPDATER] available=%1 status=%2 patch=%3")
                 .arg(available ? QStringLiteral("true") : QStringLiteral("false"), toString(status),
                      patch ? QString::number(*patch) : QStringLiteral("null")));
  } catch (...) {
    debugLog(QStringLiteral("[UPDATER] checkOnStartup falló: ") + describeError(std::current_exception()));
  }
}

}  // namespace tallora
