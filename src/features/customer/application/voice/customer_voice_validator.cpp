/*
 * Checks one answer at a time against the rule of its field and gives back either a valid result
 * or an invalid one with a Spanish sentence to say. validateStep picks the rule from the step; the
 * identification step also needs the type chosen earlier, because validateIdentification uses it
 * to choose between the document rules. Nothing is kept between calls and the answer itself is not
 * changed: trimming serves the checks, and the caller still holds the text it passed. Checks run
 * from missing to malformed, so the sentence names the first problem met.
 */
#include "features/customer/application/voice/customer_voice_validator.h"

#include "core/text/ecma_pattern.h"
#include "features/customer/domain/entities/customer.h"

namespace tallora {

namespace {

using namespace Qt::StringLiterals;
using Result = CustomerVoiceValidationResult;

// Turns an absent answer and a blank one into the same empty string, so a rule needs one emptiness
// check for both.
QString trimmed(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

// True for an empty text, so callers test for emptiness first. Only ASCII 0 to 9 count;
// QChar::isDigit would also let through the digits of other scripts.
bool isNumeric(const QString& text) {
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Accepts ASCII letters and digits, so "Ñ", accented letters, blanks and hyphens fail. Like
// isNumeric, it is true for an empty text.
bool isAlphanumeric(const QString& text) {
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return true;
}

// Without the emptiness test an empty text would count as all zeros, since both sides would be 0.
bool containsOnlyZeros(const QString& text) { return !text.isEmpty() && text.count(u'0') == text.size(); }

// Both limits are inclusive: with 3 and 30, sizes 3 and 30 pass while 2 and 31 do not. Size is
// counted in UTF-16 units, as QString::size() gives it.
Result lengthBetween(const QString& value, int minimum, int maximum, const QString& tooShort, const QString& tooLong) {
  if (value.size() < minimum) return Result::invalid(tooShort);
  if (value.size() > maximum) return Result::invalid(tooLong);
  return Result::valid();
}

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a type is added. finalConsumer gives an empty string, but validateIdentification refuses that
// type before it asks for a message.
QString requiredMessage(CustomerIdentificationType type) {
  switch (type) {
    case CustomerIdentificationType::ruc: return u"Debes indicar el RUC del cliente."_s;
    case CustomerIdentificationType::nationalId: return u"Debes indicar la cédula del cliente."_s;
    case CustomerIdentificationType::passport: return u"Debes indicar el número de pasaporte."_s;
    case CustomerIdentificationType::foreignIdentification: return u"Debes indicar la identificación del exterior."_s;
    case CustomerIdentificationType::finalConsumer: break;
  }
  return QString();
}

const QString kFinalConsumerRefused = u"Consumidor Final no puede crearse mediante este flujo."_s;

}  // namespace

// Both values go into one arg() call, so a "%1" inside the message is not taken for a place
// marker. An absent message prints as null.
QString CustomerVoiceValidationResult::toString() const {
  return u"CustomerVoiceValidationResult(isValid: %1, message: %2)"_s.arg(isValid ? u"true"_s : u"false"_s,
                                                                         message.value_or(u"null"_s));
}

// typeId matters for the identification step alone; the other steps ignore it. The three steps
// that collect no data fall through to a valid result.
Result CustomerVoiceValidator::validateStep(CustomerCreationStep step, const Value& typeId, const Value& value) {
  switch (step) {
    case CustomerCreationStep::identificationType: return validateIdentificationType(value);
    case CustomerCreationStep::identification: return validateIdentification(typeId, value);
    case CustomerCreationStep::name: return validateName(value);
    case CustomerCreationStep::address: return validateAddress(value);
    case CustomerCreationStep::email: return validateEmail(value);
    case CustomerCreationStep::phone: return validatePhone(value);
    case CustomerCreationStep::confirmation:
    case CustomerCreationStep::completed:
    case CustomerCreationStep::cancelled: break;
  }
  return Result::valid();
}

Result CustomerVoiceValidator::validateIdentificationType(const Value& value) {
  const QString code = trimmed(value);
  if (code.isEmpty()) return Result::invalid(u"Debes indicar el tipo de identificación."_s);
  const auto type = customer_identification::fromApiValue(code);
  if (!type) {
    return Result::invalid(
        u"No reconocí el tipo de identificación. Puedes indicar RUC, cédula, pasaporte o identificación del exterior."_s);
  }
  // The final consumer is a type fromApiValue can return, so it needs its own refusal here, apart
  // from the unknown codes above.
  if (*type == CustomerIdentificationType::finalConsumer) return Result::invalid(kFinalConsumerRefused);
  return Result::valid();
}

// The type is settled before the value is looked at: without it there is no telling which document
// rule applies, so a missing type is reported even when the value is missing too.
Result CustomerVoiceValidator::validateIdentification(const Value& typeId, const Value& value) {
  const QString code = trimmed(typeId);
  if (code.isEmpty()) return Result::invalid(u"Primero debes indicar el tipo de identificación del cliente."_s);
  const auto type = customer_identification::fromApiValue(code);
  if (!type) return Result::invalid(u"El tipo de identificación no es válido."_s);
  if (*type == CustomerIdentificationType::finalConsumer) return Result::invalid(kFinalConsumerRefused);
  // The document rules repeat this emptiness check because they are public and can be called
  // without passing through here.
  if (trimmed(value).isEmpty()) return Result::invalid(requiredMessage(*type));
  switch (*type) {
    case CustomerIdentificationType::ruc: return validateRuc(value);
    case CustomerIdentificationType::nationalId: return validateNationalId(value);
    case CustomerIdentificationType::passport: return validatePassport(value);
    case CustomerIdentificationType::foreignIdentification: return validateForeignIdentification(value);
    case CustomerIdentificationType::finalConsumer: break;
  }
  // finalConsumer has already returned above; this line gives the function a result on the path
  // that leaves the switch.
  return Result::invalid(kFinalConsumerRefused);
}

// Looks at form only: "1234567890123" passes, having 13 digits that are not all zero. The digit
// check comes before the length check, so "12345-678" is told about its characters, not its size.
Result CustomerVoiceValidator::validateRuc(const Value& value) {
  const QString ruc = trimmed(value);
  if (ruc.isEmpty()) return Result::invalid(u"Debes indicar el RUC del cliente."_s);
  if (!isNumeric(ruc)) return Result::invalid(u"El RUC debe contener únicamente números."_s);
  if (ruc.size() != 13) return Result::invalid(u"El RUC debe contener 13 dígitos."_s);
  if (containsOnlyZeros(ruc)) return Result::invalid(u"El RUC ingresado no es válido."_s);
  return Result::valid();
}

Result CustomerVoiceValidator::validateNationalId(const Value& value) {
  const QString id = trimmed(value);
  if (id.isEmpty()) return Result::invalid(u"Debes indicar la cédula del cliente."_s);
  if (!isNumeric(id)) return Result::invalid(u"La cédula debe contener únicamente números."_s);
  if (id.size() != 10) return Result::invalid(u"La cédula debe contener 10 dígitos."_s);
  // A cédula starts with its province (01 to 24, or 30 for those born
  // abroad) and a third digit below 6 (a person's): a mobile number
  // ("0991234567") is ten digits too, and never passes both.
  const int province = id.first(2).toInt();
  // first(2) and id[2] rely on the checks above having left exactly ten digits. "1712345678" gives
  // province 17 and third digit 1 and passes; "0991234567" gives province 9, which is in range,
  // but its third digit 9 refuses it. Ten zeros give province 0, so no separate all-zeros check is
  // needed.
  if (!((province >= 1 && province <= 24) || province == 30) || id[2] > u'5') {
    return Result::invalid(u"Ese número no es una cédula válida."_s);
  }
  return Result::valid();
}

Result CustomerVoiceValidator::validatePassport(const Value& value) {
  const QString passport = trimmed(value);
  if (passport.isEmpty()) return Result::invalid(u"Debes indicar el número de pasaporte."_s);
  const Result length = lengthBetween(passport, 3, 30, u"El número de pasaporte es demasiado corto."_s,
                                      u"El número de pasaporte es demasiado largo."_s);
  // Length is reported before characters: "A-" is told it is too short, and "A-123" that it may
  // hold letters and digits alone.
  if (!length.isValid) return length;
  if (!isAlphanumeric(passport)) return Result::invalid(u"El pasaporte debe contener únicamente letras y números."_s);
  return Result::valid();
}

// Same limits and order as validatePassport; the two differ in their sentences.
Result CustomerVoiceValidator::validateForeignIdentification(const Value& value) {
  const QString id = trimmed(value);
  if (id.isEmpty()) return Result::invalid(u"Debes indicar la identificación del exterior."_s);
  const Result length = lengthBetween(id, 3, 30, u"La identificación del exterior es demasiado corta."_s,
                                      u"La identificación del exterior es demasiado larga."_s);
  if (!length.isValid) return length;
  if (!isAlphanumeric(id)) {
    return Result::invalid(u"La identificación del exterior debe contener únicamente letras y números."_s);
  }
  return Result::valid();
}

// Beyond the 2 to 300 length there is no check on characters, so digits, dots and accents in a
// business name pass.
Result CustomerVoiceValidator::validateName(const Value& value) {
  const QString name = trimmed(value);
  if (name.isEmpty()) return Result::invalid(u"Debes indicar el nombre o razón social del cliente."_s);
  return lengthBetween(name, 2, 300, u"El nombre o razón social es demasiado corto."_s,
                       u"El nombre o razón social es demasiado largo."_s);
}

Result CustomerVoiceValidator::validateAddress(const Value& value) {
  const QString address = trimmed(value);
  if (address.isEmpty()) return Result::invalid(u"Debes indicar la dirección del cliente."_s);
  return lengthBetween(address, 3, 500, u"La dirección es demasiado corta."_s, u"La dirección es demasiado larga."_s);
}

Result CustomerVoiceValidator::validateEmail(const Value& value) {
  const QString email = trimmed(value);
  if (email.isEmpty()) return Result::invalid(u"Debes indicar el correo electrónico del cliente."_s);
  if (email.size() > 254) return Result::invalid(u"El correo electrónico es demasiado largo."_s);
  static const QRegularExpression pattern = EcmaPattern::compile(
      u"^[A-Za-z0-9.!#$%&*+/=?^_`{|}~\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?"
      u"(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?)+$");
  if (!pattern.match(email).hasMatch()) {
    return Result::invalid(u"No reconocí un correo electrónico válido. Por favor, vuelve a indicarlo."_s);
  }
  return Result::valid();
}

Result CustomerVoiceValidator::validatePhone(const Value& value) {
  const QString phone = trimmed(value);
  if (phone.isEmpty()) return Result::invalid(u"Debes indicar el número de teléfono del cliente."_s);
  if (!isNumeric(phone)) return Result::invalid(u"El teléfono debe contener únicamente números."_s);
  // Ecuador's numbers: a mobile is 09 and eight digits, a landline its
  // area code (02 to 07) and seven digits.
  static const QRegularExpression number = EcmaPattern::compile(u"^(?:09\\d{8}|0[2-7]\\d{7})$");
  // "0991234567" and "022345678" pass. "593991234567" is all digits but starts with 5, so it fails
  // here, as does "0812345678", whose 08 is in neither group.
  if (!number.match(phone).hasMatch()) {
    return Result::invalid(
        u"El teléfono debe ser un celular de 10 dígitos que empiece con 09 o un fijo de 9 dígitos que empiece con 02 a 07."_s);
  }
  return Result::valid();
}

}  // namespace tallora
