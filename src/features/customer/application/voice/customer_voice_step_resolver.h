#pragma once

#include "features/customer/domain/entities/customer_creation_draft.h"
#include "features/customer/domain/entities/customer_creation_step.h"

#include <QString>

namespace tallora {

struct CustomerVoiceIdentificationResolution {
  CustomerCreationStep nextStep = CustomerCreationStep::identificationType;
  bool requiresSriLookup = false;

  QString toString() const;
  bool operator==(const CustomerVoiceIdentificationResolution&) const = default;
};

// Which field a spoken customer creation asks for next, and how it asks.
class CustomerVoiceStepResolver {
 public:
  // The first empty field's step, or `confirmation` when all six are there.
  static CustomerCreationStep resolve(const CustomerCreationDraft& draft);
  // The question of a data step ("" for the others).
  static QString promptForStep(CustomerCreationStep step, const CustomerCreationDraft& draft);
  // What a data step expects, in plain words with an example, and the way
  // out: said after an answer that does not fit ("" for the other steps).
  static QString retryHint(CustomerCreationStep step, const CustomerCreationDraft& draft);
  // After an identification: a RUC goes to the tax authority first.
  static CustomerVoiceIdentificationResolution resolveAfterIdentification(const CustomerCreationDraft& draft);
};

}  // namespace tallora
