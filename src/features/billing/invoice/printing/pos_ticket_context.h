#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"

#include <QString>

#include <optional>

namespace tallora {

// The buyer as a ticket prints it (the customer's name, identification and
// address).
struct PosTicketCustomer {
  QString name;
  QString identification;
  QString address;
};

// What a ticket prints about the parties; built by each caller.
struct PosTicketContext {
  std::optional<Taxpayer> taxpayer;
  std::optional<PosTicketCustomer> customer;
};

}  // namespace tallora
