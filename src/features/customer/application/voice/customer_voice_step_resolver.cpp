/*
 * Decides what the conversation asks next, from the draft alone. resolve finds the first gap,
 * promptForStep and retryHint word the question and the help after a bad answer, and
 * resolveAfterIdentification adds whether the register must be consulted. Nothing is stored, so
 * the same draft gives the same answer.
 */
#include "features/customer/application/voice/customer_voice_step_resolver.h"

namespace tallora {

using namespace Qt::StringLiterals;

QString CustomerVoiceIdentificationResolution::toString() const {
  return u"CustomerVoiceIdentificationResolution(nextStep: %1, requiresSriLookup: %2)"_s.arg(
      customer_creation_step::toString(nextStep), requiresSriLookup ? u"true"_s : u"false"_s);
}

// The order of the tests is the order of the questions. Type precedes identification because the
// wording and checks of the number depend on it. A draft lacking both address and phone gives
// address; one with no gaps gives confirmation.
CustomerCreationStep CustomerVoiceStepResolver::resolve(const CustomerCreationDraft& draft) {
  if (!draft.hasTypeId()) return CustomerCreationStep::identificationType;
  if (!draft.hasIdentification()) return CustomerCreationStep::identification;
  if (!draft.hasName()) return CustomerCreationStep::name;
  if (!draft.hasAddress()) return CustomerCreationStep::address;
  if (!draft.hasEmail()) return CustomerCreationStep::email;
  if (!draft.hasPhone()) return CustomerCreationStep::phone;
  return CustomerCreationStep::confirmation;
}

QString CustomerVoiceStepResolver::promptForStep(CustomerCreationStep step, const CustomerCreationDraft& draft) {
  switch (step) {
    case CustomerCreationStep::identificationType:
      return u"¿Qué tipo de identificación tiene el cliente? Puedes decir RUC, cédula, pasaporte o identificación del exterior."_s;
    case CustomerCreationStep::identification:
      // A draft whose type gives no value falls back to finalConsumer, which here only selects the
      // neutral wording.
      switch (draft.identificationType().value_or(CustomerIdentificationType::finalConsumer)) {
        case CustomerIdentificationType::ruc: return u"¿Cuál es el RUC del cliente?"_s;
        case CustomerIdentificationType::nationalId: return u"¿Cuál es la cédula del cliente?"_s;
        case CustomerIdentificationType::passport: return u"¿Cuál es el número de pasaporte del cliente?"_s;
        case CustomerIdentificationType::foreignIdentification:
          return u"¿Cuál es la identificación del exterior del cliente?"_s;
        case CustomerIdentificationType::finalConsumer: return u"¿Cuál es la identificación del cliente?"_s;
      }
      break;
    case CustomerCreationStep::name: return u"¿Cuál es el nombre o razón social del cliente?"_s;
    case CustomerCreationStep::address: return u"¿Cuál es la dirección del cliente?"_s;
    case CustomerCreationStep::email: return u"¿Cuál es el correo electrónico del cliente?"_s;
    case CustomerCreationStep::phone: return u"¿Cuál es el número de teléfono del cliente?"_s;
    case CustomerCreationStep::confirmation:
    case CustomerCreationStep::completed:
    case CustomerCreationStep::cancelled: break;
  }
  // The summary and the two final steps have no question here; CustomerVoiceFlow supplies their
  // text.
  return QString();
}

// Gives an example of a fitting answer, which CustomerVoiceFlow::process appends to the reason for
// the refusal.
QString CustomerVoiceStepResolver::retryHint(CustomerCreationStep step, const CustomerCreationDraft& draft) {
  QString expected;
  switch (step) {
    case CustomerCreationStep::identificationType:
      expected = u"Di solo el tipo, por ejemplo: cédula de identidad. También puedes decir RUC o pasaporte."_s;
      break;
    case CustomerCreationStep::identification:
      switch (draft.identificationType().value_or(CustomerIdentificationType::finalConsumer)) {
        // The example has the thirteen digits the sentence asks for; keep the two in step when
        // changing either.
        case CustomerIdentificationType::ruc:
          expected = u"Di los trece dígitos uno por uno, por ejemplo: uno siete nueve cero cero uno dos tres cuatro "
                     u"cinco cero cero uno."_s;
          break;
        case CustomerIdentificationType::nationalId:
          expected = u"Di los diez dígitos uno por uno, por ejemplo: uno siete uno cero cero tres nueve cinco nueve cinco."_s;
          break;
        case CustomerIdentificationType::passport:
        case CustomerIdentificationType::foreignIdentification:
        case CustomerIdentificationType::finalConsumer:
          expected = u"Escríbela en el chat, por ejemplo: AB123456."_s;
          break;
      }
      break;
    case CustomerCreationStep::name: expected = u"Di el nombre completo, por ejemplo: se llama María Paredes."_s; break;
    case CustomerCreationStep::address:
      expected = u"Escríbela en el chat, por ejemplo: Av. Amazonas N34-120 y Colón, Quito."_s;
      break;
    case CustomerCreationStep::email:
      expected = u"Dilo con sus palabras arroba y punto, por ejemplo: maria punto paredes arroba gmail punto com."_s;
      break;
    case CustomerCreationStep::phone:
      expected = u"Di los dígitos uno por uno, por ejemplo: cero nueve ocho siete seis cinco cuatro tres dos uno."_s;
      break;
    case CustomerCreationStep::confirmation:
    case CustomerCreationStep::completed:
    // Returns at once so that the closing words about cancelling are not added to an empty hint.
    case CustomerCreationStep::cancelled: return QString();
  }
  return expected + u" Para dejarlo, di cancelar."_s;
}

// Starts from identificationType(), not hasTypeId() as resolve does, so a type that yields no
// value leads back to the type question.
CustomerVoiceIdentificationResolution CustomerVoiceStepResolver::resolveAfterIdentification(
    const CustomerCreationDraft& draft) {
  if (!draft.identificationType()) return {CustomerCreationStep::identificationType, false};
  if (!draft.hasIdentification()) return {CustomerCreationStep::identification, false};
  // A RUC requires the lookup even when the draft already has a name, because the register's
  // answer replaces it. Other types go on to their first gap.
  if (draft.isRuc()) return {CustomerCreationStep::name, true};
  return {resolve(draft), false};
}

}  // namespace tallora
