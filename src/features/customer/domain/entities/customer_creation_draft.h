#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QString>

#include <optional>

namespace tallora {

// The customer gathered so far by a spoken creation. Every field is optional;
// a field "has a value" when it is present and not blank.
struct CustomerCreationDraft {
  std::optional<QString> typeId;
  std::optional<QString> identification;
  std::optional<QString> name;
  std::optional<QString> address;
  std::optional<QString> email;
  std::optional<QString> phone;

  static bool hasValue(const std::optional<QString>& value) { return value && !value->trimmed().isEmpty(); }

  bool hasTypeId() const { return hasValue(typeId); }
  bool hasIdentification() const { return hasValue(identification); }
  bool hasName() const { return hasValue(name); }
  bool hasAddress() const { return hasValue(address); }
  bool hasEmail() const { return hasValue(email); }
  bool hasPhone() const { return hasValue(phone); }
  bool isComplete() const;
  std::optional<CustomerIdentificationType> identificationType() const {
    return customer_identification::fromApiValue(typeId);
  }
  bool isRuc() const { return identificationType() == CustomerIdentificationType::ruc; }

  // Given values replace fields (an empty text too); a field cannot be cleared here.
  struct Patch {
    std::optional<QString> typeId;
    std::optional<QString> identification;
    std::optional<QString> name;
    std::optional<QString> address;
    std::optional<QString> email;
    std::optional<QString> phone;
  };
  CustomerCreationDraft copyWith(const Patch& patch) const;
  // Only the type stays.
  CustomerCreationDraft clearIdentificationData() const { return {.typeId = typeId}; }

  QString toString() const;
  bool operator==(const CustomerCreationDraft&) const = default;
};

}  // namespace tallora
