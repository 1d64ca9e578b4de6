#pragma once

#include "platform/updater/updater_client.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

enum class PatchUpdateStatus { available, upToDate, restartRequired, unavailable };

// "PatchUpdateStatus." followed by the value's name.
QString toString(PatchUpdateStatus status);

// The start-up update probe: it only reports, it never downloads or changes anything.
class PatchUpdaterService {
 public:
  explicit PatchUpdaterService(std::shared_ptr<UpdaterClient> client) : client_(std::move(client)) {}

  bool isAvailable() const;
  QCoro::Task<PatchUpdateStatus> checkForUpdate();
  QCoro::Task<std::optional<int>> currentPatchNumber();
  QCoro::Task<> checkOnStartup();

 private:
  std::shared_ptr<UpdaterClient> client_;
};

}  // namespace tallora
