#pragma once

#include <QString>

namespace tallora {

// Where a spoken customer creation stands: the six data steps in the order
// they are asked, the summary, and the two endings.
enum class CustomerCreationStep { identificationType, identification, name, address, email, phone, confirmation, completed, cancelled };

namespace customer_creation_step {
// The value's name ("identificationType", …).
QString name(CustomerCreationStep step);
// "CustomerCreationStep." and the name.
QString toString(CustomerCreationStep step);
}  // namespace customer_creation_step

}  // namespace tallora
