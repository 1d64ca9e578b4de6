/*
 * Turns each spoken answer into a new draft, step and prompt. A value step runs through
 * fieldValue, which refuses commands, normalises and validates; applyValue then stores the value
 * and nextQuestion picks the following step from what the draft still lacks. A RUC takes a detour
 * through processSriLookup, which fills name and address from the register. At the summary,
 * processConfirmation matches phrases instead of reading a value. processParameters applies
 * several values in one call with the same helpers, so typed commands and spoken answers obey the
 * same rules.
 */
#include "features/customer/application/voice/customer_voice_flow.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "core/text/ecma_pattern.h"
#include "features/customer/application/voice/customer_voice_step_resolver.h"
#include "features/customer/application/voice/customer_voice_validator.h"
#include "features/customer/application/voice/customer_voice_value_normalizer.h"

#include <variant>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;
using Step = CustomerCreationStep;
using Normalizer = CustomerVoiceValueNormalizer;

const QString kCompleted = u"El cliente fue creado correctamente."_s;
const QString kCancelled = u"La creación del cliente fue cancelada."_s;

// Uses one text as both prompt and error. Callers whose prompt says more than the bare reason
// overwrite `error` afterwards.
CustomerVoiceFlowResult failed(const CustomerCreationDraft& draft, Step step, const QString& message,
                               std::optional<SriTaxpayerLookup> lookup = std::nullopt) {
  return {.draft = draft, .step = step, .prompt = message, .hasError = true, .error = message, .sriLookup = std::move(lookup)};
}

// Gives the first non-blank value under `key`, trimmed. A blank entry counts as absent and the
// search goes on: "name" given as " " and then as "Ana " yields "Ana".
std::optional<QString> parameter(const CustomerVoiceFlow::Parameters& parameters, const QString& key) {
  for (const auto& [name, value] : parameters) {
    if (name == key && !value.trimmed().isEmpty()) return value.trimmed();
  }
  return std::nullopt;
}

QString normalizeValue(Step step, const std::optional<QString>& typeId, const QString& text) {
  switch (step) {
    // A type said among other words ("con cédula") is taken too.
    case Step::identificationType:
      // The text as a whole is tried first, then a type found among its words. When neither is
      // recognised the result is an empty string, and fieldValue passes that to the validator like
      // any other value.
      return Normalizer::normalizeIdentificationType(text).value_or(
          Normalizer::findIdentificationType(text).value_or(QString()));
    case Step::identification: return Normalizer::normalizeIdentification(typeId, text);
    case Step::name: return Normalizer::normalizeName(text);
    case Step::address: return Normalizer::normalizeSpaces(text);
    case Step::email: return Normalizer::normalizeEmail(text);
    case Step::phone: return Normalizer::normalizeNumericValue(text);
    case Step::confirmation:
    case Step::completed:
    case Step::cancelled: break;
  }
  return text;
}

// Returns a new draft with the step's field set. The last three steps own no field, so they give
// the draft back as it came.
CustomerCreationDraft applyValue(const CustomerCreationDraft& draft, Step step, const QString& value) {
  switch (step) {
    case Step::identificationType: return draft.copyWith({.typeId = value});
    case Step::identification: return draft.copyWith({.identification = value});
    case Step::name: return draft.copyWith({.name = value});
    case Step::address: return draft.copyWith({.address = value});
    case Step::email: return draft.copyWith({.email = value});
    case Step::phone: return draft.copyWith({.phone = value});
    case Step::confirmation:
    case Step::completed:
    case Step::cancelled: break;
  }
  return draft;
}

// Lower case, plain vowels and n, only letters, digits, "_", "@", "." and "-" between single blanks.
QString normalizeCommand(const QString& text) {
  // Case and accents have to go before the pattern runs, because it keeps only a-z and would turn
  // "é" or "C" into a blank. "¡Sí, créalo!" becomes "¡si, crealo!", then "si crealo", which is one
  // of the creation phrases.
  QString command = Normalizer::removeDiacritics(text.trimmed().toLower());
  static const QRegularExpression other = EcmaPattern::compile(u"[^a-z0-9_\\s@.\\-]");
  command.replace(other, u" "_s);
  return Normalizer::normalizeSpaces(command);
}

// Looks for each phrase anywhere inside the command, so "por favor guardar cliente" matches
// "guardar". The phrases must be written the way normalizeCommand leaves text, in lower case and
// without accents, or they can't match.
bool containsAny(const QString& command, const QStringList& phrases) {
  for (const QString& phrase : phrases) {
    if (command.contains(phrase)) return true;
  }
  return false;
}

// One field the user can reopen at the summary: the phrases that ask for it, in normalizeCommand
// form, and the question that follows.
struct Correction {
  Step step;
  QStringList phrases;
  QString question;
};

// Built on first use and shared afterwards. processConfirmation takes the first entry that
// matches, so the order decides when a sentence names two fields: "cambiar nombre y cambiar
// correo" reopens the name.
const QList<Correction>& corrections() {
  static const QList<Correction> table{
      {Step::identificationType,
       {u"modificar tipo de identificacion"_s, u"cambiar tipo de identificacion"_s, u"editar tipo de identificacion"_s,
        u"corregir tipo de identificacion"_s, u"modificar tipo identificacion"_s, u"cambiar tipo identificacion"_s,
        u"editar tipo identificacion"_s},
       u"Perfecto. ¿Cuál es el nuevo tipo de identificación? Puedes decir RUC, cédula, pasaporte o identificación del exterior."_s},
      {Step::identification,
       {u"modificar identificacion"_s, u"cambiar identificacion"_s, u"editar identificacion"_s,
        u"corregir identificacion"_s, u"modificar cedula"_s, u"cambiar cedula"_s, u"editar cedula"_s,
        u"corregir cedula"_s, u"modificar ruc"_s, u"cambiar ruc"_s, u"editar ruc"_s, u"corregir ruc"_s,
        u"modificar pasaporte"_s, u"cambiar pasaporte"_s, u"editar pasaporte"_s, u"corregir pasaporte"_s},
       u"Perfecto. Indica nuevamente la identificación del cliente."_s},
      {Step::name,
       {u"modificar nombre"_s, u"cambiar nombre"_s, u"editar nombre"_s, u"corregir nombre"_s,
        u"modificar razon social"_s, u"cambiar razon social"_s, u"editar razon social"_s, u"corregir razon social"_s},
       u"Perfecto. ¿Cuál es el nuevo nombre o razón social del cliente?"_s},
      {Step::address,
       {u"modificar direccion"_s, u"cambiar direccion"_s, u"editar direccion"_s, u"corregir direccion"_s,
        u"modificar domicilio"_s, u"cambiar domicilio"_s},
       u"Perfecto. ¿Cuál es la nueva dirección del cliente?"_s},
      {Step::email,
       {u"modificar correo"_s, u"cambiar correo"_s, u"editar correo"_s, u"corregir correo"_s, u"modificar email"_s,
        u"cambiar email"_s, u"editar email"_s, u"corregir email"_s},
       u"Perfecto. ¿Cuál es el nuevo correo electrónico del cliente?"_s},
      {Step::phone,
       {u"modificar telefono"_s, u"cambiar telefono"_s, u"editar telefono"_s, u"corregir telefono"_s,
        u"modificar celular"_s, u"cambiar celular"_s, u"editar celular"_s, u"corregir celular"_s},
       u"Perfecto. ¿Cuál es el nuevo número de teléfono del cliente?"_s}};
  return table;
}

// Works on its own copy of the draft. Emptying the field matters because
// CustomerVoiceStepResolver::resolve looks for the first missing one. A new type also drops the
// identification, which was normalised and validated for the old type; name, address, email and
// phone are left alone here.
CustomerCreationDraft clearFieldForEdit(CustomerCreationDraft draft, Step step) {
  switch (step) {
    case Step::identificationType:
      draft.typeId.reset();
      draft.identification.reset();
      break;
    case Step::identification: draft.identification.reset(); break;
    case Step::name: draft.name.reset(); break;
    case Step::address: draft.address.reset(); break;
    case Step::email: draft.email.reset(); break;
    case Step::phone: draft.phone.reset(); break;
    case Step::confirmation:
    case Step::completed:
    case Step::cancelled: break;
  }
  return draft;
}

// Read in two ways: processConfirmation finds an entry anywhere in the command, while
// isCommandNotValue compares the whole command. For the first use "crear" already covers "crear
// cliente"; the longer entries serve the exact comparison and spokenPhrases.
const QStringList kCreationPhrases{
    u"crear"_s,          u"crear cliente"_s,      u"crea"_s,             u"crea el cliente"_s, u"crear el cliente"_s,
    u"si crear"_s,       u"si crear cliente"_s,   u"si crea"_s,          u"si crealo"_s,       u"si crear el cliente"_s,
    u"confirmar"_s,      u"confirmar cliente"_s,  u"confirmar creacion"_s, u"guardar"_s,       u"guardar cliente"_s,
    u"guardar el cliente"_s, u"si guardar"_s,     u"si guardar cliente"_s, u"correcto crear"_s, u"correcto guardar"_s,
    u"esta correcto"_s,  u"todo correcto"_s,      u"datos correctos"_s,  u"confirmo"_s,        u"confirmado"_s,
    u"adelante"_s,       u"procede"_s,            u"proceder"_s};

const QStringList kReviewPhrases{u"revisar"_s, u"revisar datos"_s, u"mostrar"_s,      u"mostrar datos"_s,
                                 u"mostrar informacion"_s, u"ver"_s, u"ver datos"_s,  u"ver informacion"_s,
                                 u"leer"_s,    u"leer datos"_s,     u"repetir"_s,      u"repite"_s,
                                 u"que datos tienes"_s,     u"cuales son los datos"_s};

QString displayValue(const std::optional<QString>& value) {
  return CustomerCreationDraft::hasValue(value) ? value->trimmed() : u"No especificado"_s;
}

// Maps the stored code to its spoken name, so "05" reads "Cédula". A code outside the four is
// shown through displayValue, and a missing one reads "No especificado".
QString displayIdentificationType(const std::optional<QString>& typeId) {
  const QString code = typeId ? typeId->trimmed() : QString();
  if (code == u"04"_s) return u"RUC"_s;
  if (code == u"05"_s) return u"Cédula"_s;
  if (code == u"06"_s) return u"Pasaporte"_s;
  if (code == u"08"_s) return u"Identificación del exterior"_s;
  return displayValue(typeId);
}

// Compares exactly, without trimming; processParameters passes a value that parameter() has
// already trimmed.
bool isSupportedTypeId(const QString& code) {
  return code == u"04"_s || code == u"05"_s || code == u"06"_s || code == u"08"_s;
}

// The register's address: the first main establishment's, else the first one's.
QString sriAddress(const SriTaxpayerLookup& lookup) {
  // Needed before first() below, which must not be called on an empty list.
  if (lookup.establishments.isEmpty()) return QString();
  for (const SriEstablishment& establishment : lookup.establishments) {
    if (establishment.isMain) return establishment.address.trimmed();
  }
  return lookup.establishments.first().address.trimmed();
}

// Whether a name or an address is rather one of the conversation's own
// answers or a command to the assistant ("todo correcto", "buscar cliente
// Ana"): those words are never taken as the value.
bool isCommandNotValue(const QString& text) {
  const QString command = normalizeCommand(text);
  // The lists are compared with the whole command here, not searched inside it as containsAny
  // does. Otherwise the review phrase "ver" would match within a name such as "Verónica".
  if (Normalizer::isAffirmative(text) || kCreationPhrases.contains(command) || kReviewPhrases.contains(command)) {
    return true;
  }
  for (const Correction& correction : corrections()) {
    if (correction.phrases.contains(command)) return true;
  }
  static const QStringList verbs{
      u"busca"_s,    u"buscar"_s,   u"buscame"_s,   u"registra"_s, u"registrar"_s, u"crea"_s,      u"crear"_s,
      u"factura"_s,  u"facturar"_s, u"agrega"_s,    u"agregar"_s,  u"muestra"_s,   u"mostrar"_s,   u"muestrame"_s,
      u"abre"_s,     u"abrir"_s,    u"consulta"_s,  u"consultar"_s, u"guarda"_s,   u"guardar"_s,   u"elimina"_s,
      u"eliminar"_s, u"borra"_s,    u"borrar"_s,    u"modifica"_s, u"modificar"_s, u"edita"_s,     u"editar"_s,
      u"corrige"_s,  u"corregir"_s, u"revisa"_s,    u"revisar"_s,  u"confirma"_s,  u"confirmar"_s, u"ir"_s};
  // Only the first word is tested: "buscar cliente ana" is refused for "buscar", while the same
  // verb later in the text does not count. A command of one word is its own first word.
  return verbs.contains(command.section(u' ', 0, 0));
}

// The value `text` gives `step`, or why it does not fit there.
std::variant<QString, QString> fieldValue(Step step, const std::optional<QString>& typeId, const QString& text) {
  // Names and addresses are free text, so a command could pass for one. This check comes before
  // normalising and applies to these two steps only.
  if ((step == Step::name || step == Step::address) && isCommandNotValue(text)) {
    // Both alternatives are QString, so the index has to be named to say which one is meant: 0
    // holds the value, 1 the reason for refusing it. Callers test index() before they read.
    return std::variant<QString, QString>(std::in_place_index<1>,
                                          step == Step::name ? u"Eso no parece un nombre."_s : u"Eso no parece una dirección."_s);
  }
  // Normalised first, so that the validator judges exactly the text the draft will store.
  const QString value = normalizeValue(step, typeId, text);
  const CustomerVoiceValidationResult validation = CustomerVoiceValidator::validateStep(step, typeId, value);
  if (!validation.isValid) return std::variant<QString, QString>(std::in_place_index<1>, validation.message.value_or(QString()));
  return std::variant<QString, QString>(std::in_place_index<0>, value);
}

// Ties a parameter key to the step whose rules its value must meet.
struct CommandField {
  QString key;
  Step step;
};

// The command's values after the identification, in the order they apply.
const QList<CommandField>& commandFields() {
  // "typeId" and "identification" are not listed because processParameters handles them earlier,
  // each with its own rules.
  static const QList<CommandField> fields{
      {u"name"_s, Step::name}, {u"address"_s, Step::address}, {u"email"_s, Step::email}, {u"phone"_s, Step::phone}};
  return fields;
}

}  // namespace

CustomerVoiceFlowResult CustomerVoiceFlow::start() const {
  const CustomerCreationDraft empty;
  return {.draft = empty,
          .step = Step::identificationType,
          .prompt = CustomerVoiceStepResolver::promptForStep(Step::identificationType, empty)};
}

// Collects the same lists the matching uses, so a phrase added to one of them reaches the
// recogniser too. They come in normalizeCommand form, without accents.
QStringList CustomerVoiceFlow::spokenPhrases() {
  QStringList phrases = kCreationPhrases + kReviewPhrases;
  for (const Correction& correction : corrections()) phrases << correction.phrases;
  phrases << CustomerVoiceValueNormalizer::spokenPhrases();
  return phrases;
}

// Each list entry becomes a line and the empty strings become blank lines around the data. The
// type's name labels the number, as in "Pasaporte: AB123456", and missing fields read "No
// especificado".
QString CustomerVoiceFlow::confirmationPrompt(const CustomerCreationDraft& draft) {
  return QStringList{u"Los datos del cliente a registrar son:"_s,
                     QString(),
                     displayIdentificationType(draft.typeId) + u": "_s + displayValue(draft.identification),
                     u"A nombre de: "_s + displayValue(draft.name),
                     u"Dirección: "_s + displayValue(draft.address),
                     u"Email: "_s + displayValue(draft.email),
                     u"Teléfono: "_s + displayValue(draft.phone),
                     QString(),
                     u"Si todo está bien debes decir \"guardar cliente\"."_s}
      .join(u'\n');
}

// `lead` is put before a question only. When nothing is missing the summary is returned without
// it.
CustomerVoiceFlowResult CustomerVoiceFlow::nextQuestion(const CustomerCreationDraft& draft, const QString& lead) {
  const Step next = CustomerVoiceStepResolver::resolve(draft);
  if (next == Step::confirmation) return {.draft = draft, .step = next, .prompt = confirmationPrompt(draft)};
  return {.draft = draft, .step = next, .prompt = lead + CustomerVoiceStepResolver::promptForStep(next, draft)};
}

// The arguments are taken by value so that the coroutine owns them while it waits for the lookup.
// The checks run in a fixed order: finished steps, then the summary, then cancellation, and only
// then is the text read as a value.
QCoro::Task<CustomerVoiceFlowResult> CustomerVoiceFlow::process(CustomerCreationDraft draft, CustomerCreationStep step,
                                                                QString text) const {
  // Both final steps repeat their closing sentence and ignore the text, so a late call changes
  // nothing.
  if (step == Step::completed) co_return CustomerVoiceFlowResult{.draft = draft, .step = step, .prompt = kCompleted};
  if (step == Step::cancelled) co_return CustomerVoiceFlowResult{.draft = draft, .step = step, .prompt = kCancelled};
  if (step == Step::confirmation) co_return processConfirmation(draft, text);
  // Whatever the step, the words that end the creation at its summary end it
  // here too: they are no value ("cancelar cliente" is no name).
  if (Normalizer::isCancellation(text)) co_return CustomerVoiceFlowResult{.draft = draft, .step = Step::cancelled, .prompt = kCancelled};

  const std::variant<QString, QString> value = fieldValue(step, draft.typeId, text);
  if (value.index() == 1) {
    // Said again in plain words: what the step expects, with an example.
    const QString message = std::get<1>(value);
    CustomerVoiceFlowResult result =
        failed(draft, step, message + u" "_s + CustomerVoiceStepResolver::retryHint(step, draft));
    result.error = message;
    co_return result;
  }
  draft = applyValue(draft, step, std::get<0>(value));
  // Tested after applyValue because the resolver reads the identification from the draft. When a
  // lookup is required, its result replaces the usual next question, whether it succeeded or not.
  if (step == Step::identification && CustomerVoiceStepResolver::resolveAfterIdentification(draft).requiresSriLookup) {
    CustomerVoiceFlowResult looked = co_await processSriLookup(draft);
    co_return looked;
  }
  co_return nextQuestion(draft);
}

// Expects a draft that already holds the RUC. Every failure returns to the identification step
// with the number still in the draft, so the caller must go by the returned step: resolve() would
// see an identification and move on.
QCoro::Task<CustomerVoiceFlowResult> CustomerVoiceFlow::processSriLookup(CustomerCreationDraft draft) const {
  const QString ruc = draft.identification.value_or(QString()).trimmed();
  if (ruc.isEmpty()) {
    CustomerVoiceFlowResult result = failed(draft, Step::identification, u"No pude obtener el RUC. Por favor, vuelve a indicarlo."_s);
    result.error = u"RUC vacío."_s;
    co_return result;
  }
  std::optional<SriTaxpayerLookup> lookup;
  QString failure;
  // Any exception ends here and becomes a result. `lookup` is filled only once the call has
  // succeeded, so an empty one below means failure. Both texts are made inside the handler because
  // std::current_exception() refers to the error only while it is being handled.
  try {
    SriTaxpayerLookup answer = co_await lookup_->call(ruc);
    lookup = std::move(answer);
  } catch (...) {
    // The result's error may reach a screen; its technical form goes to the log only.
    debugLog(u"[ASSISTANT] Consulta del RUC fallida: "_s + describeError(std::current_exception()));
    failure = userMessageOf(std::current_exception());
  }
  if (!lookup) {
    CustomerVoiceFlowResult result = failed(
        draft, Step::identification, u"No pude consultar el RUC en el SRI. Verifica el número e inténtalo nuevamente."_s);
    result.error = failure;
    co_return result;
  }
  // Spaces and case don't matter, so " activo " passes. Any other status, an empty one included,
  // stops the conversation at the identification, with the register's answer attached to the
  // result.
  if (lookup->status.trimmed().toUpper() != u"ACTIVO"_s) {
    CustomerVoiceFlowResult result = failed(
        draft, Step::identification,
        u"El contribuyente consultado figura como "_s + lookup->status + u". Por favor, revisa el RUC antes de continuar."_s,
        lookup);
    result.error = u"Contribuyente "_s + lookup->status + u"."_s;
    co_return result;
  }
  // Without a business name there is nothing to register the customer under, so an active taxpayer
  // is also sent back to the identification.
  const QString name = lookup->businessName.trimmed();
  if (name.isEmpty()) {
    CustomerVoiceFlowResult result = failed(
        draft, Step::identification, u"Encontré el contribuyente en el SRI, pero no pude obtener su nombre o razón social."_s,
        lookup);
    result.error = u"El SRI no devolvió razón social."_s;
    co_return result;
  }
  // The register's name and address are put in the draft before nextQuestion runs, so the resolver
  // takes them into account when it picks the step.
  draft = draft.copyWith({.name = name, .address = sriAddress(*lookup)});
  CustomerVoiceFlowResult result = nextQuestion(draft, u"Encontré a "_s + name + u" en el SRI. "_s);
  result.sriLookup = lookup;
  co_return result;
}

// The order of the tests settles mixed sentences: cancelling wins over correcting, correcting over
// creating, creating over reviewing. Text that fits none of them is an error that repeats the
// summary and stays at this step.
CustomerVoiceFlowResult CustomerVoiceFlow::processConfirmation(const CustomerCreationDraft& draft, const QString& text) {
  if (Normalizer::isCancellation(text)) return {.draft = draft, .step = Step::cancelled, .prompt = kCancelled};
  const QString command = normalizeCommand(text);
  // Corrections come before the creation phrases: "cambiar correo y guardar" contains "guardar"
  // too, yet it must reopen the email rather than create the customer.
  for (const Correction& correction : corrections()) {
    if (containsAny(command, correction.phrases)) {
      return {.draft = clearFieldForEdit(draft, correction.step), .step = correction.step, .prompt = correction.question};
    }
  }
  if (Normalizer::isAffirmative(text) || containsAny(command, kCreationPhrases)) {
    // Agreement alone is not enough. With a field missing, the conversation goes back to the first
    // gap and shouldCreateCustomer stays false.
    if (draft.isComplete()) {
      return {.draft = draft, .step = Step::completed, .prompt = u"Perfecto. Voy a crear el cliente."_s, .shouldCreateCustomer = true};
    }
    const Step missing = CustomerVoiceStepResolver::resolve(draft);
    CustomerVoiceFlowResult result =
        failed(draft, missing,
               u"Todavía falta información antes de crear el cliente. "_s +
                   CustomerVoiceStepResolver::promptForStep(missing, draft));
    result.error = u"El borrador del cliente está incompleto."_s;
    return result;
  }
  if (containsAny(command, kReviewPhrases)) return {.draft = draft, .step = Step::confirmation, .prompt = confirmationPrompt(draft)};
  CustomerVoiceFlowResult result =
      failed(draft, Step::confirmation, u"No pude reconocer la acción. "_s + confirmationPrompt(draft));
  result.error = u"Confirmación no reconocida."_s;
  return result;
}

// Type and identification come first because the later checks depend on them. An error further on
// returns the draft with the values already accepted, so they need not be given again.
QCoro::Task<CustomerVoiceFlowResult> CustomerVoiceFlow::processParameters(CustomerCreationDraft draft,
                                                                          Parameters parameters) const {
  if (const auto given = parameter(parameters, u"typeId"_s)) {
    // The value may be a code such as "05" or a spoken name. `*code` below is read only after
    // validation, which therefore has to refuse an empty optional.
    const std::optional<QString> code =
        isSupportedTypeId(*given) ? given : Normalizer::normalizeIdentificationType(*given);
    const auto validation = CustomerVoiceValidator::validateIdentificationType(code);
    if (!validation.isValid) co_return failed(draft, Step::identificationType, validation.message.value_or(QString()));
    // A number kept from another type would not fit the new one, so going from "05" to "04" clears
    // the identification data. Repeating the same type leaves it alone.
    if (draft.hasTypeId() && draft.typeId->trimmed() != *code) draft = draft.clearIdentificationData();
    draft = draft.copyWith({.typeId = code});
  }
  const auto identification = parameter(parameters, u"identification"_s);
  if (identification) {
    // Normalising and validating both need the type. This is a question rather than a failure, so
    // hasError stays false.
    if (!draft.hasTypeId()) {
      co_return CustomerVoiceFlowResult{
          .draft = draft,
          .step = Step::identificationType,
          .prompt = u"Tengo la identificación, pero necesito saber qué tipo es. Puedes indicar RUC, cédula, pasaporte o identificación del exterior."_s};
    }
    const QString value = Normalizer::normalizeIdentification(draft.typeId, *identification);
    const auto validation = CustomerVoiceValidator::validateIdentification(draft.typeId, value);
    if (!validation.isValid) co_return failed(draft, Step::identification, validation.message.value_or(QString()));
    draft = draft.copyWith({.identification = value});
  }
  std::optional<SriTaxpayerLookup> lookup;
  bool registryStands = false;
  // `identification` limits the lookup to a RUC given in this call; one already in the draft is
  // not looked up again.
  if (draft.isRuc() && draft.hasIdentification() && identification &&
      CustomerVoiceStepResolver::resolveAfterIdentification(draft).requiresSriLookup) {
    CustomerVoiceFlowResult looked = co_await processSriLookup(draft);
    if (looked.hasError) co_return looked;
    draft = looked.draft;
    lookup = looked.sriLookup;
    registryStands = true;
  }
  for (const CommandField& field : commandFields()) {
    const auto given = parameter(parameters, field.key);
    if (!given) continue;
    // After a lookup the register's name and address win over those in the command, which are
    // skipped without being validated. Email and phone are still taken.
    if (registryStands && (field.step == Step::name || field.step == Step::address)) continue;
    const std::variant<QString, QString> value = fieldValue(field.step, draft.typeId, *given);
    // The lookup goes along with the error, so a bad email after a good RUC does not lose the
    // register's answer.
    if (value.index() == 1) co_return failed(draft, field.step, std::get<1>(value), lookup);
    draft = applyValue(draft, field.step, std::get<0>(value));
  }
  CustomerVoiceFlowResult result = nextQuestion(draft);
  result.sriLookup = lookup;
  co_return result;
}

}  // namespace tallora
