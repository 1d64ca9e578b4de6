/*
 * Answers whether a draft is ready, makes changed copies of it and prints it. Drafts are not
 * altered in place: copyWith returns a new one.
 */
#include "features/customer/domain/entities/customer_creation_draft.h"

namespace tallora {

// Tests presence only; an unknown type code still counts.
bool CustomerCreationDraft::isComplete() const {
  return hasTypeId() && hasIdentification() && hasName() && hasAddress() && hasEmail() && hasPhone();
}

CustomerCreationDraft CustomerCreationDraft::copyWith(const Patch& patch) const {
  CustomerCreationDraft next = *this;
  // Tests whether a value was given, not its content: an empty text replaces "04", and hasTypeId
  // then turns false.
  if (patch.typeId) next.typeId = patch.typeId;
  if (patch.identification) next.identification = patch.identification;
  if (patch.name) next.name = patch.name;
  if (patch.address) next.address = patch.address;
  if (patch.email) next.email = patch.email;
  if (patch.phone) next.phone = patch.phone;
  return next;
}

QString CustomerCreationDraft::toString() const {
  // Shows an absent field as null and an empty one as nothing.
  const auto show = [](const std::optional<QString>& value) { return value ? *value : QStringLiteral("null"); };
  return QStringLiteral("CustomerCreationDraft(typeId: %1, identification: %2, name: %3, address: %4, email: %5, phone: %6)")
      .arg(show(typeId), show(identification), show(name), show(address), show(email), show(phone));
}

}  // namespace tallora
