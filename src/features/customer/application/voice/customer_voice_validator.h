#pragma once

#include "features/customer/domain/entities/customer_creation_step.h"

#include <QString>

#include <optional>

namespace tallora {

struct CustomerVoiceValidationResult {
  bool isValid = true;
  std::optional<QString> message;

  static CustomerVoiceValidationResult valid() { return {}; }
  static CustomerVoiceValidationResult invalid(const QString& message) { return {false, message}; }
  QString toString() const;
  bool operator==(const CustomerVoiceValidationResult&) const = default;
};

// Whether a normalised spoken answer is acceptable for its field, and the
// sentence the assistant says back when it is not. Each rule trims first; the
// first failing check gives the message. No check digit is computed; a
// cédula's province and third digit and a phone's prefix and length are.
class CustomerVoiceValidator {
 public:
  using Value = std::optional<QString>;

  static CustomerVoiceValidationResult validateStep(CustomerCreationStep step, const Value& typeId, const Value& value);
  static CustomerVoiceValidationResult validateIdentificationType(const Value& value);
  static CustomerVoiceValidationResult validateIdentification(const Value& typeId, const Value& value);
  static CustomerVoiceValidationResult validateRuc(const Value& value);
  static CustomerVoiceValidationResult validateNationalId(const Value& value);
  static CustomerVoiceValidationResult validatePassport(const Value& value);
  static CustomerVoiceValidationResult validateForeignIdentification(const Value& value);
  static CustomerVoiceValidationResult validateName(const Value& value);
  static CustomerVoiceValidationResult validateAddress(const Value& value);
  static CustomerVoiceValidationResult validateEmail(const Value& value);
  static CustomerVoiceValidationResult validatePhone(const Value& value);
};

}  // namespace tallora
