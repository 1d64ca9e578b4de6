#pragma once

#include "features/customer/domain/entities/customer_creation_draft.h"
#include "features/customer/domain/entities/customer_creation_step.h"
#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QString>

#include <optional>

namespace tallora {

// One turn of a spoken customer creation: the draft so far, the step the
// conversation is now at and the sentence the assistant says next.
struct CustomerVoiceFlowResult {
  CustomerCreationDraft draft;
  CustomerCreationStep step = CustomerCreationStep::identificationType;
  QString prompt;
  bool hasError = false;
  std::optional<QString> error;
  // The register's answer when this turn looked a RUC up.
  std::optional<SriTaxpayerLookup> sriLookup;
  // The user confirmed a complete draft: the assistant creates the customer.
  bool shouldCreateCustomer = false;

  QString toString() const;
  bool operator==(const CustomerVoiceFlowResult&) const = default;
};

}  // namespace tallora
