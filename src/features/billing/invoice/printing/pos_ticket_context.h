#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QString>

#include <optional>

namespace tallora {

// What a ticket prints about the parties; built by each caller. Of the
// customer it prints the name, identification and address.
struct PosTicketContext {
  std::optional<Taxpayer> taxpayer;
  std::optional<Customer> customer;
};

}  // namespace tallora
