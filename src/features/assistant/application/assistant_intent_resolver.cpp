/*
 * Reads a typed or heard Spanish sentence into a command, and describes such sentences to a speech
 * recogniser. Reading normalizes the sentence, takes the first matching module and the first
 * matching action from two ordered tables, then cuts customer fields or a search term out of the
 * sentence as written. The recogniser's phrases, rival words and sentence patterns are built from
 * the same tables and label lists, so a word added for reading can also change what is offered for
 * listening. Compiled patterns are shared between calls through a cache.
 */
#include "features/assistant/application/assistant_intent_resolver.h"

#include "core/text/ecma_pattern.h"
#include "features/customer/application/voice/customer_voice_value_normalizer.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <QRegularExpression>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// A list of pairs and not a map, because the order of the entries is their priority.
template <typename T>
using KeywordTable = QList<std::pair<T, QStringList>>;

// Order decides when a sentence names several modules: "nota de credito de la factura" is a credit
// note, and a sentence with both "factura" and "cliente" goes to the customer. Keywords are
// compared with normalized text, so a new one needs lower case and plain vowels to be found there;
// ñ stays.
const KeywordTable<AssistantModule>& moduleKeywords() {
  static const KeywordTable<AssistantModule> table{
      {AssistantModule::creditNote, {u"nota de credito"_s, u"notas de credito"_s}},
      {AssistantModule::debitNote, {u"nota de debito"_s, u"notas de debito"_s}},
      {AssistantModule::purchaseSettlement, {u"liquidacion de compra"_s, u"liquidaciones de compra"_s}},
      {AssistantModule::withholding,
       {u"retencion"_s, u"retenciones"_s, u"comprobante de retencion"_s, u"comprobantes de retencion"_s}},
      {AssistantModule::remissionGuide, {u"guia de remision"_s, u"guias de remision"_s}},
      {AssistantModule::customer, {u"cliente"_s, u"clientes"_s}},
      {AssistantModule::invoice, {u"factura"_s, u"facturas"_s, u"facturacion"_s, u"facturar"_s}},
      {AssistantModule::category, {u"categoria"_s, u"categorias"_s}},
      {AssistantModule::product, {u"producto"_s, u"productos"_s, u"servicio"_s, u"servicios"_s}},
      {AssistantModule::inventory,
       {u"inventario"_s, u"stock"_s, u"existencia"_s, u"existencias"_s, u"kardex"_s, u"movimiento de inventario"_s,
        u"movimientos de inventario"_s}},
      {AssistantModule::tax, {u"impuesto"_s, u"impuestos"_s, u"iva"_s, u"ice"_s, u"irbpnr"_s}},
      {AssistantModule::company, {u"empresa"_s, u"mi empresa"_s, u"compania"_s, u"negocio"_s}},
      {AssistantModule::analytics,
       {u"reporte"_s, u"reportes"_s, u"analitica"_s, u"estadistica"_s, u"estadisticas"_s, u"ventas del dia"_s,
        u"ventas de hoy"_s, u"ventas del mes"_s, u"cuanto vendimos"_s, u"cuanto he vendido"_s,
        u"resumen de ventas"_s}}};
  return table;
}

const KeywordTable<AssistantAction>& actionKeywords() {
  static const KeywordTable<AssistantAction> table{
      {AssistantAction::remove, {u"eliminar"_s, u"elimina"_s, u"borrar"_s, u"borra"_s, u"quitar"_s, u"quita"_s}},
      {AssistantAction::update,
       {u"editar"_s, u"edita"_s, u"modificar"_s, u"modifica"_s, u"cambiar"_s, u"cambia"_s, u"actualizar"_s,
        u"actualiza"_s}},
      {AssistantAction::create,
       {u"crear"_s, u"crea"_s, u"nuevo"_s, u"nueva"_s, u"registrar"_s, u"registra"_s, u"agregar"_s, u"agrega"_s,
        u"anadir"_s, u"añadir"_s, u"genera"_s, u"generar"_s, u"emitir"_s, u"emite"_s, u"hacer"_s, u"haz"_s}},
      {AssistantAction::refresh,
       {u"refrescar"_s, u"refresca"_s, u"recargar"_s, u"recarga"_s, u"volver a cargar"_s, u"sincronizar"_s,
        u"sincroniza"_s}},
      {AssistantAction::search,
       {u"buscar"_s, u"busca"_s, u"encontrar"_s, u"encuentra"_s, u"localizar"_s, u"localiza"_s}},
      {AssistantAction::list,
       {u"listar"_s, u"lista"_s, u"listame"_s, u"muéstrame todos"_s, u"muestrame todos"_s, u"mostrar todos"_s,
        u"ver todos"_s}},
      {AssistantAction::navigate, {u"abrir"_s, u"abre"_s, u"ir a"_s, u"ve a"_s, u"entrar a"_s, u"entra a"_s}},
      {AssistantAction::query,
       {u"consultar"_s, u"consulta"_s, u"cuanto"_s, u"cuantos"_s, u"cuanta"_s, u"cuantas"_s, u"cual"_s, u"cuales"_s,
        u"dime"_s, u"informacion"_s, u"stock"_s, u"existencia"_s, u"existencias"_s, u"ventas del dia"_s,
        u"ventas de hoy"_s, u"ventas del mes"_s}},
      {AssistantAction::find, {u"mostrar"_s, u"muestra"_s, u"muestrame"_s, u"ver"_s, u"dame"_s}}};
  return table;
}

// Words that open a module when they are the whole sentence. The table is narrower than
// moduleKeywords: "iva" alone still gives the tax module, but no action. Its order has no effect
// in resolve, which looks for the module already chosen.
const KeywordTable<AssistantModule>& bareReferences() {
  static const KeywordTable<AssistantModule> table{
      {AssistantModule::customer, {u"cliente"_s, u"clientes"_s}},
      {AssistantModule::invoice, {u"factura"_s, u"facturas"_s, u"facturacion"_s}},
      {AssistantModule::inventory, {u"inventario"_s, u"stock"_s, u"kardex"_s}},
      {AssistantModule::product, {u"producto"_s, u"productos"_s, u"servicio"_s, u"servicios"_s}},
      {AssistantModule::category, {u"categoria"_s, u"categorias"_s}},
      {AssistantModule::tax, {u"impuesto"_s, u"impuestos"_s}},
      {AssistantModule::creditNote, {u"nota de credito"_s, u"notas de credito"_s}},
      {AssistantModule::debitNote, {u"nota de debito"_s, u"notas de debito"_s}},
      {AssistantModule::purchaseSettlement, {u"liquidacion de compra"_s, u"liquidaciones de compra"_s}},
      {AssistantModule::withholding, {u"retencion"_s, u"retenciones"_s}},
      {AssistantModule::remissionGuide, {u"guia de remision"_s, u"guias de remision"_s}},
      {AssistantModule::company, {u"empresa"_s, u"mi empresa"_s}},
      {AssistantModule::analytics, {u"reporte"_s, u"reportes"_s, u"analitica"_s}}};
  return table;
}

// Field labels are searched for in the sentence as written, where accents remain, so both
// spellings are listed. Order within a list is free: extractField prefers the earliest label, and
// the longest of those starting at the same place.
const QStringList kNameLabels{u"nombre o razon social"_s, u"nombre o razón social"_s, u"razon social"_s,
                              u"razón social"_s,          u"nombre del cliente"_s,    u"nombre es"_s,
                              u"se llama"_s,              u"llamado"_s,               u"llamada"_s,
                              u"nombre"_s};
const QStringList kAddressLabels{u"direccion del cliente"_s, u"dirección del cliente"_s, u"direccion es"_s,
                                 u"dirección es"_s,          u"direccion"_s,             u"dirección"_s,
                                 u"domicilio"_s,             u"vive en"_s,               u"ubicado en"_s,
                                 u"ubicada en"_s};
const QStringList kPhoneLabels{u"numero de telefono"_s, u"número de teléfono"_s, u"numero de celular"_s,
                               u"número de celular"_s,  u"telefono es"_s,        u"teléfono es"_s,
                               u"celular es"_s,         u"telefono"_s,           u"teléfono"_s,
                               u"celular"_s,            u"movil"_s,              u"móvil"_s};
const QStringList kEmailLabels{u"correo electronico"_s, u"correo electrónico"_s, u"correo es"_s, u"email es"_s,
                               u"e-mail"_s,             u"correo"_s,             u"email"_s};
const QStringList kRucLabels{u"ruc"_s};
const QStringList kNationalIdLabels{u"cedula de identidad"_s, u"cédula de identidad"_s, u"cedula"_s, u"cédula"_s};
const QStringList kPassportLabels{u"pasaporte"_s, u"passport"_s};
const QStringList kForeignLabels{u"identificacion del exterior"_s,  u"identificación del exterior"_s,
                                 u"identificacion exterior"_s,      u"identificación exterior"_s,
                                 u"identificacion extranjera"_s,    u"identificación extranjera"_s,
                                 u"identificacion de extranjero"_s, u"identificación de extranjero"_s};

// Labels that end the value before them: in "nombre Ana teléfono 099" the name stops at
// "teléfono". The general ones, such as "tipo de identificación", end a value without starting a
// field of their own. A new field label belongs here as well, or the preceding value would swallow
// it.
const QStringList& stopLabels() {
  static const QStringList labels = [] {
    QStringList all{u"tipo de identificacion"_s, u"tipo de identificación"_s, u"cedula de identidad"_s,
                    u"cédula de identidad"_s};
    all << kForeignLabels;
    all << QStringList{u"numero de identificacion"_s, u"número de identificación"_s, u"identificacion"_s,
                       u"identificación"_s, u"pasaporte"_s, u"passport"_s, u"cedula"_s, u"cédula"_s, u"ruc"_s};
    all << kNameLabels << kAddressLabels << kEmailLabels << kPhoneLabels;
    return all;
  }();
  return labels;
}

// Compiled once per text: the keyword and label lists are fixed.
const QRegularExpression& cachedPattern(const QString& key, const QString& pattern) {
  // The returned reference points into this hash, and a later insertion may move its entries. Use
  // the pattern at once, as the callers do, and do not hold it while asking for another.
  static QHash<QString, QRegularExpression> cache;
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.insert(key, EcmaPattern::compile(pattern, true));
  return *found;
}

// Blanks or the ends of the text must enclose the keyword, so "ver" is not found in "verde".
// Punctuation does not count as an edge, which is why resolve normalizes first. The "k:" prefix
// keeps this pattern apart from a label's pattern for the same word, such as "cedula".
const QRegularExpression& keywordPattern(const QString& keyword) {
  return cachedPattern(u"k:"_s + keyword, u"(^|\\s)"_s + EcmaPattern::escape(keyword) + u"(?=\\s|$)"_s);
}

// Commas, semicolons and colons also bound a label, since it is sought in text that still has its
// punctuation. Group 1 is the separator and group 2 the label itself; extractField measures from
// group 2, so the separator never counts as part of the label.
const QRegularExpression& labelPattern(const QString& label) {
  return cachedPattern(u"l:"_s + label,
                       u"(^|\\s|[,;:])("_s + EcmaPattern::escape(label.toLower()) + u")(?=\\s|[,;:]|$)"_s);
}

bool listMatches(const QStringList& keywords, const QString& text) {
  for (const QString& keyword : keywords) {
    if (AssistantIntentResolver::keywordMatches(keyword, text)) return true;
  }
  return false;
}

// Expects normalized text, hence the plain spellings. When several kinds are named the first test
// wins, so a sentence with both "ruc" and "cedula" gives "04". The word boundary also finds "ruc"
// beside a hyphen, which normalize leaves in place.
std::optional<QString> identificationTypeOf(const QString& normalized) {
  static const QRegularExpression ruc = EcmaPattern::compile(u"\\bruc\\b", true);
  if (ruc.match(normalized).hasMatch()) return u"04"_s;
  if (listMatches({u"cedula"_s, u"cedula de identidad"_s}, normalized)) return u"05"_s;
  if (listMatches({u"pasaporte"_s, u"passport"_s}, normalized)) return u"06"_s;
  if (listMatches({u"identificacion del exterior"_s, u"identificacion exterior"_s, u"identificacion extranjera"_s,
                   u"identificacion de extranjero"_s},
                  normalized)) {
    return u"08"_s;
  }
  return std::nullopt;
}

// A separate run of exactly `count` digits wins, even with other numbers around it. Failing that,
// all digits are joined and accepted if their total is exact: for 10, "17 1003 4065" gives
// "1710034065", while one digit more or fewer gives nothing.
std::optional<QString> takeDigits(const QString& text, int count) {
  const QRegularExpression standing = EcmaPattern::compile(u"\\b\\d{%1}\\b"_s.arg(count));
  const QRegularExpressionMatch match = standing.match(text);
  if (match.hasMatch()) return match.captured(0);
  static const QRegularExpression runs = EcmaPattern::compile(u"\\d+");
  QString joined;
  for (const QRegularExpressionMatch& run : runs.globalMatch(text)) joined += run.captured(0);
  if (joined.size() == count) return joined;
  return std::nullopt;
}

// Handles identifications without a fixed length. For "pasaporte número es ab-123", extractField
// drops "número", `lead` drops "es", the hyphen goes and the result is "AB123". Fewer than three
// characters left is taken as no answer.
std::optional<QString> alphanumericIdentification(const QStringList& labels, const QString& text) {
  const auto field = AssistantIntentResolver::extractField(labels, text);
  if (!field) return std::nullopt;
  static const QRegularExpression lead = EcmaPattern::compile(u"^(numero|número|es|con)\\s+", true);
  static const QRegularExpression other = EcmaPattern::compile(u"[^a-zA-Z0-9]");
  QString value = *field;
  value.replace(lead, QString());
  value.replace(other, QString());
  value = value.trimmed();
  if (value.size() < 3) return std::nullopt;
  return value.toUpper();
}

// The `count` digits after a label, written or said as number words, as the
// conversation's answer would take them.
std::optional<QString> identificationDigits(const QStringList& labels, const QString& text, int count) {
  // With no value after a label the whole text is searched, which covers a number said before its
  // label, as in "1710034065 cédula", and a bare number given as an answer.
  const QString field = AssistantIntentResolver::extractField(labels, text).value_or(text);
  if (auto written = takeDigits(field, count)) return written;
  // Number words are tried after written digits, and a result of the wrong length is dropped
  // instead of being cut or padded.
  const QString said = CustomerVoiceValueNormalizer::normalizeNumericValue(field);
  if (said.size() == count) return said;
  return std::nullopt;
}

// Expects a code from identificationTypeOf, and the two must change together: a code added there
// without a branch here yields a type with no identification.
std::optional<QString> identificationOf(const QString& text, const QString& typeId) {
  if (typeId == u"04"_s) return identificationDigits(kRucLabels, text, 13);
  if (typeId == u"05"_s) return identificationDigits(kNationalIdLabels, text, 10);
  if (typeId == u"06"_s) return alphanumericIdentification(kPassportLabels, text);
  if (typeId == u"08"_s) return alphanumericIdentification(kForeignLabels, text);
  return std::nullopt;
}

// Serves both to find a written address and to check one put together from spoken words. The
// classes list capitals alone and depend on the case-insensitive flag.
const QRegularExpression& emailPattern() {
  static const QRegularExpression pattern = EcmaPattern::compile(u"[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}", true);
  return pattern;
}

// A written address is taken from anywhere in the text, label or not. A spoken one needs a label,
// since its words could not otherwise be told from the rest of the sentence. Both come back in
// lower case.
std::optional<QString> emailOf(const QString& text) {
  const QRegularExpressionMatch written = emailPattern().match(text);
  if (written.hasMatch()) {
    const QString email = written.captured(0).trimmed().toLower();
    if (!email.isEmpty()) return email;
  }
  const auto field = AssistantIntentResolver::extractField(kEmailLabels, text);
  if (!field) return std::nullopt;
  static const QRegularExpression lead = EcmaPattern::compile(u"^(es|es el|es la)\\s+", true);
  // Applied in this order: "guion bajo" must come before "guion", or "a guion bajo b" would become
  // "a-bajo b" instead of "a_b".
  static const QList<std::pair<QRegularExpression, QString>> spoken{
      {EcmaPattern::compile(u"\\s+arroba\\s+", true), u"@"_s},
      {EcmaPattern::compile(u"\\s+at\\s+", true), u"@"_s},
      {EcmaPattern::compile(u"\\s+punto\\s+", true), u"."_s},
      {EcmaPattern::compile(u"\\s+dot\\s+", true), u"."_s},
      {EcmaPattern::compile(u"\\s+guion bajo\\s+", true), u"_"_s},
      {EcmaPattern::compile(u"\\s+guion\\s+", true), u"-"_s}};
  QString value = field->toLower().trimmed();
  value.replace(lead, QString());
  for (const auto& [pattern, replacement] : spoken) value.replace(pattern, replacement);
  // Blanks go last, because the replacements above need them around each spoken word.
  value.remove(u' ');
  if (emailPattern().match(value).hasMatch()) return value;
  return std::nullopt;
}

// Keeps the digits of the labelled value and drops signs, blanks and words: "teléfono 099 12-34"
// gives "0991234". Length is not checked, and a value without digits gives nothing.
std::optional<QString> phoneOf(const QString& text) {
  const auto field = AssistantIntentResolver::extractField(kPhoneLabels, text);
  if (!field) return std::nullopt;
  static const QRegularExpression nonDigit = EcmaPattern::compile(u"\\D");
  const QString digits = QString(*field).remove(nonDigit);
  if (digits.isEmpty()) return std::nullopt;
  return digits;
}

// Everything after the leftmost lead word is the term: "existencias de arroz" gives "arroz".
// Products and inventory share one pattern, customers have their own, and other modules have no
// search term.
std::optional<QString> searchTermOf(AssistantModule module, const QString& text) {
  static const QRegularExpression catalogue =
      EcmaPattern::compile(u"\\b(?:de|del|producto|productos|stock|inventario)\\s+(.+)$", true);
  static const QRegularExpression customers = EcmaPattern::compile(u"\\b(?:cliente|clientes)\\s+(.+)$", true);
  const QRegularExpression* pattern = nullptr;
  if (module == AssistantModule::product || module == AssistantModule::inventory) pattern = &catalogue;
  if (module == AssistantModule::customer) pattern = &customers;
  if (!pattern) return std::nullopt;
  const QRegularExpressionMatch match = pattern->match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QString term = match.captured(1).trimmed();
  if (term.isEmpty()) return std::nullopt;
  return term;
}

// Takes both forms of the sentence: `normalized` to recognise the identification type, `text` to
// cut out values as written. "registra un cliente con cédula 1710034065 nombre Ana" yields typeId
// "05", that identification and the name "Ana". Customer fields are read whatever the action.
AssistantCommand::Parameters parametersOf(AssistantModule module, AssistantAction action, const QString& normalized,
                                          const QString& text) {
  AssistantCommand::Parameters parameters;
  // Leaves out missing and empty values, so a key that is present has a value.
  const auto add = [&parameters](const QString& key, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) parameters.append({key, *value});
  };
  if (module == AssistantModule::customer) {
    const auto typeId = identificationTypeOf(normalized);
    add(u"typeId"_s, typeId);
    // The type selects the labels and the expected length, so without a type no identification is
    // read.
    if (typeId) add(u"identification"_s, identificationOf(text, *typeId));
    add(u"email"_s, emailOf(text));
    add(u"phone"_s, phoneOf(text));
    add(u"name"_s, AssistantIntentResolver::extractField(kNameLabels, text));
    add(u"address"_s, AssistantIntentResolver::extractField(kAddressLabels, text));
  }
  if (action == AssistantAction::search || action == AssistantAction::find || action == AssistantAction::query) {
    const bool hasQuery = std::any_of(parameters.begin(), parameters.end(),
                                      [](const auto& pair) { return pair.first == u"query"_s; });
    if (!hasQuery) add(u"query"_s, searchTermOf(module, text));
  }
  return parameters;
}

}  // namespace

// Lower case comes first because the vowel table holds small letters. Punctuation becomes a blank
// and is not just removed, so "factura,cliente" stays two words; the blanks this leaves are then
// merged and trimmed. "¿Cuántos clientes?" ends as "cuantos clientes".
QString AssistantIntentResolver::normalize(const QString& text) {
  QString normalized = text.trimmed().toLower();
  static const QHash<QChar, QChar> plain{{u'á', u'a'}, {u'é', u'e'}, {u'í', u'i'},
                                         {u'ó', u'o'}, {u'ú', u'u'}, {u'ü', u'u'}};
  for (QChar& c : normalized) c = plain.value(c, c);
  static const QRegularExpression punctuation = EcmaPattern::compile(u"[¿?¡!.,;:]");
  static const QRegularExpression spaces = EcmaPattern::compile(u"\\s+");
  normalized.replace(punctuation, u" "_s);
  normalized.replace(spaces, u" "_s);
  return normalized.trimmed();
}

bool AssistantIntentResolver::keywordMatches(const QString& keyword, const QString& text) {
  const QString trimmedKeyword = keyword.trimmed();
  // A blank keyword would leave a pattern of bare edges that could match stray blanks.
  if (trimmedKeyword.isEmpty() || text.trimmed().isEmpty()) return false;
  return keywordPattern(trimmedKeyword).match(text).hasMatch();
}

// Finds the label, drops a linking word after it, cuts at the next stop label and trims what
// joined the two. Returns nothing when no label is found or when no value remains.
std::optional<QString> AssistantIntentResolver::extractField(const QStringList& labels, const QString& text) {
  qsizetype start = -1;
  qsizetype end = -1;
  for (const QString& label : labels) {
    const QRegularExpressionMatch match = labelPattern(label).match(text);
    if (!match.hasMatch()) continue;
    const qsizetype position = match.capturedStart(2);
    const qsizetype length = match.capturedLength(2);
    // The longer label wins at the same position: in "nombre o razón social Ana", stopping at
    // "nombre" would leave "o razón social Ana" as the value.
    if (start < 0 || position < start || (position == start && length > end - start)) {
      start = position;
      end = match.capturedEnd(2);
    }
  }
  if (start < 0 || end >= text.size()) return std::nullopt;
  QString remainder = text.mid(end);

  // Drops at most one linking word, colon or hyphen. The lookahead demands a whole word, so
  // "nombre Esteban" does not lose its "Es".
  static const QRegularExpression filler = EcmaPattern::compile(
      u"^\\s*(?:(?:es|es el|es la|del cliente es|del cliente|de cliente|numero|número)(?=\\s|$)|:|-)?\\s*", true);
  remainder.remove(filler);

  // Positions found in the lower-case copy are used to cut the original, which keeps its case.
  const QString lower = remainder.toLower();
  qsizetype cut = -1;
  for (const QString& label : stopLabels()) {
    const QRegularExpressionMatch match = labelPattern(label).match(lower);
    if (!match.hasMatch()) continue;
    const qsizetype position = match.capturedStart(2);
    // A stop label at the very start is skipped, since cutting there would leave an empty value.
    // Of the others the leftmost counts, whatever its place in the list.
    if (position > 0 && (cut < 0 || position < cut)) cut = position;
  }
  if (cut >= 0) remainder.truncate(cut);

  // The order matters: "Ana con teléfono 099" is cut to "Ana con ", the trailing blank goes first,
  // and then the joiner finds "con" at the end and leaves "Ana".
  static const QRegularExpression leading = EcmaPattern::compile(u"^[\\s,:;\\-]+");
  static const QRegularExpression trailing = EcmaPattern::compile(u"[\\s,;.\\-]+$");
  static const QRegularExpression joiner = EcmaPattern::compile(u"\\s+(?:y|con)$", true);
  remainder.remove(leading);
  remainder.remove(trailing);
  remainder.remove(joiner);
  remainder = remainder.trimmed();
  if (remainder.isEmpty()) return std::nullopt;
  return remainder;
}

// Alone, a module's name asks for something ("clientes") and an
// identification's label answers the type. A verb or another label said
// alone means nothing, and offered alone they stood in for the answers that
// do ("celular" heard for "cédula" where the type is asked): they are heard
// within requests and answers only.
QStringList AssistantIntentResolver::spokenPhrases() {
  // The two module tables share words, so the result contains duplicates.
  QStringList phrases = kRucLabels + kNationalIdLabels + kPassportLabels + kForeignLabels;
  for (const auto& [module, keywords] : moduleKeywords()) phrases << keywords;
  for (const auto& [module, keywords] : bareReferences()) phrases << keywords;
  return phrases;
}

// Keywords of one action form a single meaning, so synonyms such as "crea" and "registra" are not
// set against each other, while "crea" and "borra" are. The identification and telephone labels
// form a second group in the same way.
QList<SpeechRivalGroup> AssistantIntentResolver::spokenRivals() {
  QList<QStringList> verbs;
  for (const auto& [action, keywords] : actionKeywords()) verbs << keywords;
  return {{.meanings = verbs}, {.meanings = {kNationalIdLabels, kRucLabels, kPassportLabels, kPhoneLabels}}};
}

QStringList AssistantIntentResolver::spokenSentences() {
  // Writes alternatives as "( un | el )". Duplicates are removed because joined lists may repeat a
  // word. Callers must not pass an empty list, which would give a group with nothing in it.
  const auto anyOf = [](const QStringList& words) {
    QStringList unique = words;
    unique.removeDuplicates();
    return u"( "_s + unique.join(u" | "_s) + u" )"_s;
  };
  // Only a request to create reads a customer's fields: with any verb, one
  // the assistant cannot act on stood for the one it can ("edita un cliente
  // con cédula" heard for "registra un cliente con cédula").
  // Nor are the query's question words and nouns ("cuánta", "stock") verbs
  // of a request: offered as verbs they stood for the summary's "guardar"
  // ("cuanta cliente"). They are read in typed requests.
  static const QStringList notVerbs{u"cuanto"_s, u"cuantos"_s, u"cuanta"_s, u"cuantas"_s, u"cual"_s,
                                    u"cuales"_s, u"informacion"_s, u"stock"_s, u"existencia"_s, u"existencias"_s,
                                    u"ventas del dia"_s, u"ventas de hoy"_s, u"ventas del mes"_s};
  // The two things the assistant creates, customers and invoices, are not
  // offered with the verbs that change or remove a record: said, those are
  // only answered that it cannot yet, and heard they stood as surely for the
  // verbs that create ("edita un cliente" for "registra un cliente", "cambia
  // una factura" for "genera una factura"). Typed, they are read as ever.
  QStringList creating;
  QStringList changing;
  QStringList others;
  // Sorts the verbs into three sets, one for each kind of request below. Of the query's words,
  // "consultar", "consulta" and "dime" remain. A new action falls into `others` unless it is named
  // here.
  for (const auto& [action, keywords] : actionKeywords()) {
    const bool changes = action == AssistantAction::update || action == AssistantAction::remove;
    for (const QString& keyword : keywords) {
      if (notVerbs.contains(keyword)) continue;
      (action == AssistantAction::create ? creating : changes ? changing : others) << keyword;
    }
  }
  // Indexed by gender plus twice the number, the same sum that files the keywords below; the two
  // must stay in step.
  const QStringList articles[4]{{u"un"_s, u"el"_s, u"mi"_s},
                                {u"una"_s, u"la"_s, u"mi"_s},
                                {u"los"_s, u"mis"_s, u"todos los"_s},
                                {u"las"_s, u"mis"_s, u"todas las"_s}};
  const auto modulesWhere = [&](const std::function<bool(AssistantModule)>& offered) {
    // Each module's words with only the articles that agree with them: "los"
    // and "las" differ by one vowel, and "lista las clientes" is nothing one says.
    QStringList modulesByAgreement[4];  // masculine, feminine; singular, plural
    for (const auto& [module, keywords] : moduleKeywords()) {
      if (!offered(module)) continue;
      for (const QString& keyword : keywords) {
        // The first word decides for the whole keyword: "notas de credito" counts as "notas".
        // Taking "es" off "retenciones" gives "retencion", feminine by its "ion"; "clientes" loses
        // just the "s" and stays masculine. "iva" is excepted because it ends in "a" but is
        // masculine.
        const QString first = keyword.section(u' ', 0, 0);
        const bool plural = first.endsWith(u's');
        const QString stem = plural ? first.chopped(first.endsWith(u"iones"_s) ? 2 : 1) : first;
        const bool feminine = first != u"iva"_s && (stem.endsWith(u'a') || stem.endsWith(u"ion"_s));
        modulesByAgreement[(feminine ? 1 : 0) + (plural ? 2 : 0)] << keyword;
      }
    }
    QStringList agreeing;
    for (int i = 0; i < 4; ++i) {
      // The article is optional. A group left empty by the filter is skipped, since it would
      // produce an empty alternative.
      if (!modulesByAgreement[i].isEmpty()) agreeing << u"[ "_s + anyOf(articles[i]) + u" ] "_s + anyOf(modulesByAgreement[i]);
    }
    return u"( "_s + agreeing.join(u" | "_s) + u" )"_s;
  };
  const QString modules = modulesWhere([](AssistantModule) { return true; });
  const QString notCreated = modulesWhere([](AssistantModule module) {
    return module != AssistantModule::customer && module != AssistantModule::invoice;
  });
  const QString joined = u"[ ( con | y | su ) ] "_s;
  // The digits are optional here, so a label may be said alone, while name and telephone need at
  // least one value word. Address, e-mail and foreign identification have no field in these
  // sentences.
  const QString identification = joined + anyOf(kRucLabels + kNationalIdLabels + kPassportLabels) +
                                 u" [ [ ( número | es ) ] <number> + ]"_s;
  const QString name = joined + anyOf(kNameLabels) + u" [ es ] <name> +"_s;
  const auto phone = [&](const QStringList& labels) { return joined + anyOf(labels) + u" [ es ] <number> +"_s; };
  const auto fields = [&](const QString& phoneField) {
    return u"( "_s + identification + u" | "_s + name + u" | "_s + phoneField + u" )"_s;
  };
  // Within a request "celular" stood for "cédula" ("con celular" heard for
  // "con cédula": the digits became a telephone), so a request's telephone
  // goes by "teléfono". Answering a question, either label gives the digits.
  QStringList requestPhoneLabels = kPhoneLabels;
  // Removes the compound labels such as "número de celular" too. The list is a copy, so
  // kPhoneLabels stays whole for the answers below and for phoneOf.
  requestPhoneLabels.removeIf([](const QString& label) { return label.contains(u"celular"_s); });
  // In order: a request to create with any number of fields, other requests with an optional name,
  // requests to change or remove, and an answer made of one or more fields without a verb.
  return {
      u"[ por favor ] "_s + anyOf(creating) + u" "_s + modules + u" "_s + fields(phone(requestPhoneLabels)) + u" *"_s,
      u"[ por favor ] "_s + anyOf(others) + u" "_s + modules + u" [ ( de | del ) <name> + ]"_s,
      u"[ por favor ] "_s + anyOf(changing) + u" "_s + notCreated + u" [ ( de | del ) <name> + ]"_s,
      fields(phone(kPhoneLabels)) + u" +"_s,
  };
}

// Module and action are looked for independently, so either may stay unknown while the other is
// found. The command carries the trimmed sentence, not its normalized form.
AssistantCommand AssistantIntentResolver::resolve(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return AssistantCommand::unknown(QString());
  const QString normalized = normalize(trimmed);

  AssistantModule module = AssistantModule::unknown;
  for (const auto& [candidate, keywords] : moduleKeywords()) {
    if (listMatches(keywords, normalized)) {
      module = candidate;
      break;
    }
  }
  AssistantAction action = AssistantAction::unknown;
  for (const auto& [candidate, keywords] : actionKeywords()) {
    if (listMatches(keywords, normalized)) {
      action = candidate;
      break;
    }
  }
  // Reached when no verb was found. The whole sentence must equal a phrase of the chosen module:
  // "clientes" opens the customers, while "clientes frecuentes" keeps an unknown action.
  if (action == AssistantAction::unknown && assistant_module::isKnown(module)) {
    for (const auto& [candidate, phrases] : bareReferences()) {
      if (candidate == module && phrases.contains(normalized.trimmed())) action = AssistantAction::navigate;
    }
  }
  // Parameters come last because they depend on both the final module and the final action.
  return AssistantCommand(module, action, trimmed, parametersOf(module, action, normalized, trimmed));
}

}  // namespace tallora
