#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/taxpayer/domain/entities/emission_point.h"
#include "features/taxpayer/domain/entities/establishment.h"

#include <QString>

#include <optional>

namespace tallora {

// Where and to whom the sale is made: the establishment, its emission point,
// the whole customer (the draft keeps only its id), the two busy flags, the
// flow's last error, and the establishment picked last while the sale is
// being moved there (none once the flow is no longer busy).
struct PosFlowState {
  std::optional<Establishment> establishment;
  std::optional<EmissionPoint> emissionPoint;
  std::optional<Customer> customer;
  bool isInitializing = false;
  bool isResolvingCustomer = false;
  std::optional<QString> errorMessage;
  std::optional<Establishment> pendingEstablishment;

  struct Patch {
    std::optional<Establishment> establishment;
    std::optional<EmissionPoint> emissionPoint;
    std::optional<Customer> customer;
    std::optional<bool> isInitializing;
    std::optional<bool> isResolvingCustomer;
    std::optional<QString> errorMessage;
    bool clearCustomer = false;
    bool clearError = false;
    std::optional<Establishment> pendingEstablishment;
  };
  // Members not given are kept, except the error (none unless passed).
  // Establishment and emission point can be replaced, never cleared.
  PosFlowState copyWith(const Patch& patch) const;

  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  // Establishment and emission point chosen and no initialisation running.
  bool isReady() const { return establishment && emissionPoint && !isInitializing; }

  bool operator==(const PosFlowState&) const = default;
};

}  // namespace tallora
