#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QString>

#include <optional>

namespace tallora {

// The app's one view of the signed-in company.
struct TaxpayerState {
  bool isInitialized = false;
  bool isLoading = false;
  bool isSyncing = false;
  bool isConnected = false;
  bool isSwitchingEnvironment = false;
  std::optional<Taxpayer> taxpayer;
  std::optional<QString> errorMessage;

  struct Patch {
    std::optional<bool> isInitialized;
    std::optional<bool> isLoading;
    std::optional<bool> isSyncing;
    std::optional<bool> isConnected;
    std::optional<bool> isSwitchingEnvironment;
    std::optional<Taxpayer> taxpayer;
    std::optional<QString> errorMessage;
    bool clearError = false;
  };
  // The error message survives every update until `clearError`.
  TaxpayerState copyWith(const Patch& patch) const;

  bool requiresConfiguration() const;
  bool isConfigurationComplete() const;
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }

  QString toString() const;

  bool operator==(const TaxpayerState&) const = default;
};

}  // namespace tallora
