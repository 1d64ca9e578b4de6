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
  // Facts the ticket's source did not carry (a reprint from a read-back
  // invoice): their lines are left off rather than printed as 0 or "N/A".
  struct Unknown {
    bool customerAddress = false;
    bool term = false;
    bool ivaSubtotal = false;
  } unknown;
};

}  // namespace tallora
