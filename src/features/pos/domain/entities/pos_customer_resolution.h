#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QString>

#include <optional>

namespace tallora {

enum class PosCustomerResolutionType { found, notFound, error };

// "PosCustomerResolutionType.found" and so on.
QString toString(PosCustomerResolutionType type);

// The answer of a customer lookup by identification: the customer only when
// found, the message only on error.
struct PosCustomerResolution {
  PosCustomerResolutionType type = PosCustomerResolutionType::notFound;
  std::optional<Customer> customer;
  std::optional<QString> message;

  static PosCustomerResolution found(Customer customer) {
    return {PosCustomerResolutionType::found, std::move(customer), std::nullopt};
  }
  static PosCustomerResolution notFound() { return {PosCustomerResolutionType::notFound, std::nullopt, std::nullopt}; }
  static PosCustomerResolution error(QString message) {
    return {PosCustomerResolutionType::error, std::nullopt, std::move(message)};
  }

  bool operator==(const PosCustomerResolution&) const = default;
};

}  // namespace tallora
