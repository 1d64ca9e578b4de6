/*
 * Gives each step of the customer creation a fixed text, bare or with the enum's name in front.
 * The prefixed form is built from the bare one, so a new step needs only a case in name().
 */
#include "features/customer/domain/entities/customer_creation_step.h"

namespace tallora::customer_creation_step {

QString name(CustomerCreationStep step) {
  switch (step) {
    case CustomerCreationStep::identificationType: return QStringLiteral("identificationType");
    case CustomerCreationStep::identification: return QStringLiteral("identification");
    case CustomerCreationStep::name: return QStringLiteral("name");
    case CustomerCreationStep::address: return QStringLiteral("address");
    case CustomerCreationStep::email: return QStringLiteral("email");
    case CustomerCreationStep::phone: return QStringLiteral("phone");
    case CustomerCreationStep::confirmation: return QStringLiteral("confirmation");
    case CustomerCreationStep::completed: return QStringLiteral("completed");
    case CustomerCreationStep::cancelled: return QStringLiteral("cancelled");
  }
  // Only for a value outside the enumerators; toString then gives just "CustomerCreationStep.".
  return QString();
}

QString toString(CustomerCreationStep step) { return QStringLiteral("CustomerCreationStep.") + name(step); }

}  // namespace tallora::customer_creation_step
