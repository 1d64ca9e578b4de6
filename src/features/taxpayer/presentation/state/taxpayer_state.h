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
  // What a person reads about the last failure: the server's message or plain Spanish.
  std::optional<QString> errorMessage;
  // The HTTP status and server code of the failure behind `errorMessage`, when it had them.
  std::optional<int> errorStatus;
  QString errorCode;

  struct Patch {
    std::optional<bool> isInitialized;
    std::optional<bool> isLoading;
    std::optional<bool> isSyncing;
    std::optional<bool> isConnected;
    std::optional<bool> isSwitchingEnvironment;
    std::optional<Taxpayer> taxpayer;
    std::optional<QString> errorMessage;
    // Taken with `errorMessage` (a new message without them has none).
    std::optional<int> errorStatus;
    QString errorCode;
    bool clearError = false;
  };
  // The error message survives every update until `clearError`.
  TaxpayerState copyWith(const Patch& patch) const;

  bool requiresConfiguration() const;
  bool isConfigurationComplete() const;
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  // The server answered that it does not know the company (after the sync):
  // the failure will not pass on a retry.
  bool isCompanyNotFound() const;

  QString toString() const;

  bool operator==(const TaxpayerState&) const = default;
};

}  // namespace tallora
