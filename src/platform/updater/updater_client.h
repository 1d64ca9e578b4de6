#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// What the over-the-air updater says of a release track, in its own order.
enum class UpdaterTrackStatus { upToDate, outdated, restartRequired, unavailable, unknown };

// The over-the-air patch updater client.
class UpdaterClient {
 public:
  virtual ~UpdaterClient() = default;
  // Whether updating is active in this build; empty while it cannot tell yet.
  virtual std::optional<bool> isAvailable() const = 0;
  virtual QCoro::Task<UpdaterTrackStatus> checkForUpdate(const QString& track) = 0;
  // The number of the installed patch, or empty when none is installed.
  virtual QCoro::Task<std::optional<int>> readCurrentPatch() = 0;
};

// The desktop build ships whole releases; patching is never active here.
class DesktopUpdaterClient final : public UpdaterClient {
 public:
  std::optional<bool> isAvailable() const override { return false; }
  QCoro::Task<UpdaterTrackStatus> checkForUpdate(const QString&) override {
    co_return UpdaterTrackStatus::unavailable;
  }
  QCoro::Task<std::optional<int>> readCurrentPatch() override { co_return std::nullopt; }
};

}  // namespace tallora
