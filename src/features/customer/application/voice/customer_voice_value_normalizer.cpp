/*
 * Turns recognised speech into field values with lookup tables of Spanish words and a few regular
 * expressions. Most readers first pass the answer through normalizeText, which lowers case and
 * strips accents, so table entries have to be written in that folded form or they never match.
 * Numbers are read word by word and joined as text, with parseSpokenNumberGroup handling those
 * that span several words. Emails go through an ordered list of replacements, and types and yes/no
 * answers are compared with phrase lists. The only shared state is the constant tables, which
 * spokenPhrases also draws on.
 */
#include "features/customer/application/voice/customer_voice_value_normalizer.h"

#include "core/text/ecma_pattern.h"

#include <QHash>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// Each of these words adds one digit to the result. "cero" is here but not in units(), because it
// never completes a larger number.
const QHash<QString, int>& singleDigits() {
  static const QHash<QString, int> table{{u"cero"_s, 0}, {u"uno"_s, 1},  {u"una"_s, 1},   {u"un"_s, 1},
                                         {u"dos"_s, 2},  {u"tres"_s, 3}, {u"cuatro"_s, 4}, {u"cinco"_s, 5},
                                         {u"seis"_s, 6}, {u"siete"_s, 7}, {u"ocho"_s, 8},  {u"nueve"_s, 9}};
  return table;
}

// Hundreds come in both genders, and "cien" and "ciento" are both 100. A hundreds word opens a
// group that a ten, a teen or a unit may complete.
const QHash<QString, int>& hundreds() {
  static const QHash<QString, int> table{
      {u"cien"_s, 100},         {u"ciento"_s, 100},       {u"doscientos"_s, 200},    {u"doscientas"_s, 200},
      {u"trescientos"_s, 300},  {u"trescientas"_s, 300},  {u"cuatrocientos"_s, 400}, {u"cuatrocientas"_s, 400},
      {u"quinientos"_s, 500},   {u"quinientas"_s, 500},   {u"seiscientos"_s, 600},   {u"seiscientas"_s, 600},
      {u"setecientos"_s, 700},  {u"setecientas"_s, 700},  {u"ochocientos"_s, 800},   {u"ochocientas"_s, 800},
      {u"novecientos"_s, 900},  {u"novecientas"_s, 900}};
  return table;
}

// Numbers said as one word, which close their group at once. "veinte" therefore takes no "y" unit:
// "veinte y uno" reads as 20, a skipped "y" and 1, giving "201", while "veintiuno" gives "21".
const QHash<QString, int>& tenToTwentyNine() {
  static const QHash<QString, int> table{
      {u"diez"_s, 10},        {u"once"_s, 11},         {u"doce"_s, 12},         {u"trece"_s, 13},
      {u"catorce"_s, 14},     {u"quince"_s, 15},       {u"dieciseis"_s, 16},    {u"diecisiete"_s, 17},
      {u"dieciocho"_s, 18},   {u"diecinueve"_s, 19},   {u"veinte"_s, 20},       {u"veintiuno"_s, 21},
      {u"veintiun"_s, 21},    {u"veintidos"_s, 22},    {u"veintitres"_s, 23},   {u"veinticuatro"_s, 24},
      {u"veinticinco"_s, 25}, {u"veintiseis"_s, 26},   {u"veintisiete"_s, 27},  {u"veintiocho"_s, 28},
      {u"veintinueve"_s, 29}};
  return table;
}

// Unlike the table above, these can be followed by "y" and a unit: "treinta y dos" is 32.
const QHash<QString, int>& tens() {
  static const QHash<QString, int> table{{u"treinta"_s, 30}, {u"cuarenta"_s, 40}, {u"cincuenta"_s, 50},
                                         {u"sesenta"_s, 60}, {u"setenta"_s, 70},  {u"ochenta"_s, 80},
                                         {u"noventa"_s, 90}};
  return table;
}

// The units a tens word takes after "y", and a hundreds word directly: no "cero".
const QHash<QString, int>& units() {
  static const QHash<QString, int> table{{u"uno"_s, 1},    {u"una"_s, 1},  {u"un"_s, 1},    {u"dos"_s, 2},
                                         {u"tres"_s, 3},   {u"cuatro"_s, 4}, {u"cinco"_s, 5}, {u"seis"_s, 6},
                                         {u"siete"_s, 7},  {u"ocho"_s, 8}, {u"nueve"_s, 9}};
  return table;
}

// False for an empty word, so a caller never takes nothing for a number.
bool isDigits(const QString& word) {
  if (word.isEmpty()) return false;
  for (const QChar c : word) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Each row pairs a code with the answers that stand for it, the code itself among them.
// normalizeIdentificationType accepts that code as an answer, while findIdentificationType and
// spokenPhrases skip it by comparing the answer with the code.
const QList<std::pair<QString, QStringList>>& typeNames() {
  static const QList<std::pair<QString, QStringList>> table{
      {u"04"_s,
       {u"04"_s, u"ruc"_s, u"r u c"_s, u"registro unico de contribuyentes"_s, u"registro unico contribuyente"_s,
        u"registro unico de contribuyente"_s}},
      {u"05"_s,
       {u"05"_s, u"cedula"_s, u"cedula de identidad"_s, u"cedula identidad"_s, u"documento de identidad"_s,
        u"identidad"_s}},
      {u"06"_s, {u"06"_s, u"pasaporte"_s, u"passport"_s}},
      {u"08"_s,
       {u"08"_s, u"exterior"_s, u"identificacion exterior"_s, u"identificacion del exterior"_s,
        u"identificacion de exterior"_s, u"identificacion extranjera"_s, u"documento extranjero"_s,
        u"documento del exterior"_s}}};
  return table;
}

// These count only as the entire answer, since words as short as "si" or "crear" turn up in
// sentences that confirm nothing.
const QStringList& affirmativeWhole() {
  static const QStringList phrases{u"si"_s,        u"correcto"_s,  u"correcta"_s, u"confirmar"_s, u"confirmo"_s,
                                 u"confirmado"_s, u"guardar"_s,  u"guardalo"_s, u"guardala"_s,  u"crear"_s,
                                 u"crealo"_s,    u"creala"_s,    u"aceptar"_s,  u"acepto"_s,    u"de acuerdo"_s,
                                 u"esta bien"_s, u"adelante"_s,  u"continuar"_s, u"continua"_s};
  return phrases;
}

// These are looked for anywhere in the answer, so they are longer phrases: "bueno si guardar"
// confirms through "si guardar".
const QStringList& affirmativeContained() {
  static const QStringList phrases{u"si guardar"_s,          u"si guardalo"_s,          u"si guardala"_s,
                                     u"si crear"_s,            u"si crealo"_s,            u"si creala"_s,
                                     u"si confirmar"_s,        u"si confirmo"_s,          u"esta correcto"_s,
                                     u"esta correcta"_s,       u"esta todo correcto"_s,   u"los datos estan correctos"_s,
                                     u"los datos estan bien"_s, u"confirmo los datos"_s,  u"guardar cliente"_s,
                                     u"crear cliente"_s};
  return phrases;
}

// "no" has to stand alone to cancel: "no se" matches neither this list nor the next.
const QStringList& cancellationWhole() {
  static const QStringList phrases{u"no"_s,       u"cancelar"_s, u"cancela"_s,  u"cancelalo"_s, u"cancelala"_s, u"salir"_s,
                                 u"detener"_s,  u"deten"_s,    u"terminar"_s, u"olvidalo"_s,  u"olvidala"_s};
  return phrases;
}

const QStringList& cancellationContained() {
  static const QStringList phrases{u"no guardar"_s,       u"no guardarlo"_s,         u"no crear"_s,
                                     u"no crearlo"_s,       u"no confirmar"_s,         u"quiero cancelar"_s,
                                     u"cancela la operacion"_s, u"cancelar operacion"_s, u"cancelar cliente"_s,
                                     u"no esta correcto"_s, u"los datos estan mal"_s};
  return phrases;
}

// The words an address is spelt with (see normalizeEmail).
const QStringList kEmailWords{u"correo arroba"_s, u"arroba"_s, u"guion bajo"_s, u"guion"_s, u"punto"_s,
                              u"gmail"_s, u"hotmail"_s, u"outlook"_s, u"yahoo"_s, u"com"_s};

}  // namespace

// Lowering comes before removeDiacritics because that table holds lower-case letters only; an "Á"
// would otherwise keep its accent. "  Cédula   de IDENTIDAD " becomes "cedula de identidad".
QString CustomerVoiceValueNormalizer::normalizeText(const QString& text) {
  const QString lower = text.trimmed().toLower();
  if (lower.isEmpty()) return QString();
  return normalizeSpaces(removeDiacritics(lower));
}

QString CustomerVoiceValueNormalizer::removeDiacritics(const QString& lowerCaseText) {
  static const QHash<QChar, QChar> plain{
      {u'á', u'a'}, {u'à', u'a'}, {u'ä', u'a'}, {u'â', u'a'}, {u'ã', u'a'}, {u'é', u'e'}, {u'è', u'e'},
      {u'ë', u'e'}, {u'ê', u'e'}, {u'í', u'i'}, {u'ì', u'i'}, {u'ï', u'i'}, {u'î', u'i'}, {u'ó', u'o'},
      {u'ò', u'o'}, {u'ö', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ú', u'u'}, {u'ù', u'u'}, {u'ü', u'u'},
      {u'û', u'u'}, {u'ñ', u'n'}};
  QString out = lowerCaseText;
  // The second argument of value() is the fallback, so a character outside the table stays as it
  // is. The swap is one for one and the length does not change.
  for (QChar& c : out) c = plain.value(c, c);
  return out;
}

QString CustomerVoiceValueNormalizer::normalizeSpaces(const QString& text) {
  static const QRegularExpression spaces = EcmaPattern::compile(u"\\s+");
  // The copy is needed because replace() edits in place. Tabs and line breaks become blanks too,
  // and the trim afterwards removes the one left at either end.
  return QString(text).replace(spaces, u" "_s).trimmed();
}

QString CustomerVoiceValueNormalizer::normalizeName(const QString& text) {
  QString name = normalizeSpaces(text);
  // Only first letters change: "McArthur" or "S.A." typed stay as written.
  for (qsizetype i = 0; i < name.size(); ++i) {
    // Looking at the previous character is enough because normalizeSpaces left single blanks and
    // none in front. A hyphen does not start a word: "ana-maría" becomes "Ana-maría".
    if (i == 0 || name.at(i - 1) == u' ') name[i] = name.at(i).toUpper();
  }
  return name;
}

// Takes one of two routes: text made of digits and separators is stripped to its digits, and
// anything else is read word by word. Results are text, so leading zeros survive. An answer with
// no number in it gives an empty string.
QString CustomerVoiceValueNormalizer::normalizeNumericValue(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  const QString normalized = normalizeText(text);
  static const QRegularExpression direct = EcmaPattern::compile(u"^[0-9\\s.,\\-]+$");
  // "099 123-4567" is handled here and becomes "0991234567".
  if (direct.match(normalized).hasMatch()) {
    QString digits;
    for (const QChar c : normalized) {
      if (c >= u'0' && c <= u'9') digits += c;
    }
    return digits;
  }
  const QStringList words = normalized.split(u' ', Qt::SkipEmptyParts);
  QString result;
  qsizetype index = 0;
  while (index < words.size()) {
    const QString& word = words[index];
    // Each piece is appended, not added up: "cero 98 treinta y dos" gives "0", "98" and "32", so
    // "09832". Lone units must be caught by the singleDigits branch, since parseSpokenNumberGroup
    // returns none for them.
    if (isDigits(word)) {
      result += word;
      ++index;
    } else if (singleDigits().contains(word)) {
      result += QString::number(singleDigits().value(word));
      ++index;
    } else if (const auto group = parseSpokenNumberGroup(words, index)) {
      result += group->value;
      // The group may have used several words, so the loop resumes after the last of them.
      index = group->nextIndex;
    } else {
      ++index;  // a filler: "mi", "numero", "y", "mil"…
    }
  }
  return result;
}

// Reads the longest number that starts at index, which must be inside words because the first
// lookup is unchecked. "doscientos treinta y cuatro" takes 200, adds 30, sees "y" and a unit, and
// returns "234" with nextIndex four further on. nextIndex is always past the index given, which is
// what lets the caller's loop end.
std::optional<CustomerVoiceValueNormalizer::SpokenNumber> CustomerVoiceValueNormalizer::parseSpokenNumberGroup(
    const QStringList& words, qsizetype index) {
  int value = 0;
  const bool hasHundreds = hundreds().contains(words[index]);
  if (hasHundreds) value = hundreds().value(words[index++]);
  if (index < words.size()) {
    const QString& word = words[index];
    if (tenToTwentyNine().contains(word)) return SpokenNumber{QString::number(value + tenToTwentyNine().value(word)), index + 1};
    if (tens().contains(word)) {
      value += tens().value(word);
      // The bound is tested before the two words ahead are read. When no unit follows the "y", the
      // group ends at the tens word and the caller skips the "y" as a filler.
      if (index + 2 < words.size() && words[index + 1] == u"y"_s && units().contains(words[index + 2])) {
        return SpokenNumber{QString::number(value + units().value(words[index + 2])), index + 3};
      }
      return SpokenNumber{QString::number(value), index + 1};
    }
    // "ciento cinco" is one number, 105, not the digits 100 and 5.
    if (hasHundreds && units().contains(word)) return SpokenNumber{QString::number(value + units().value(word)), index + 1};
  }
  // A hundreds word with nothing to complete it stands alone, and index already points past it:
  // "cien cero" gives "100" here, then "0" from the caller.
  if (hasHundreds) return SpokenNumber{QString::number(value), index};
  return std::nullopt;
}

QString CustomerVoiceValueNormalizer::normalizeEmail(const QString& text) {
  QString value = normalizeText(text);
  if (value.isEmpty()) return QString();
  static const QList<std::pair<QRegularExpression, QString>> replacements{
      {EcmaPattern::compile(u"\\bcorreo\\s+arroba\\b"), u"@"_s},
      {EcmaPattern::compile(u"\\barroba\\b"), u"@"_s},
      {EcmaPattern::compile(u"\\bat\\b"), u"@"_s},
      {EcmaPattern::compile(u"\\bguion\\s+bajo\\b"), u"_"_s},
      {EcmaPattern::compile(u"\\bguion\\b"), u"-"_s},
      {EcmaPattern::compile(u"\\bpunto\\b"), u"."_s},
      {EcmaPattern::compile(u"\\bdot\\b"), u"."_s},
      {EcmaPattern::compile(u"\\bgmail\\s+com\\b"), u"gmail.com"_s},
      {EcmaPattern::compile(u"\\bhotmail\\s+com\\b"), u"hotmail.com"_s},
      {EcmaPattern::compile(u"\\boutlook\\s+com\\b"), u"outlook.com"_s},
      {EcmaPattern::compile(u"\\byahoo\\s+com\\b"), u"yahoo.com"_s},
      {EcmaPattern::compile(u"\\s+"), QString()},
      {EcmaPattern::compile(u"\\.{2,}"), u"."_s},
      {EcmaPattern::compile(u"@{2,}"), u"@"_s}};
  for (const auto& [pattern, replacement] : replacements) value.replace(pattern, replacement);
  return value.toLower();
}

// An absent or unknown type takes the alphanumeric route, so its number words are not turned into
// digits.
QString CustomerVoiceValueNormalizer::normalizeIdentification(const std::optional<QString>& typeId, const QString& text) {
  const QString code = typeId ? typeId->trimmed() : QString();
  if (code == u"04"_s || code == u"05"_s) return normalizeNumericValue(text);
  return normalizeAlphanumericIdentification(text);
}

// Drops what is not A to Z or 0 to 9 after upper-casing: "ab-123 456" becomes "AB123456". Accented
// letters are dropped as well, not folded, since normalizeText is not used here.
QString CustomerVoiceValueNormalizer::normalizeAlphanumericIdentification(const QString& text) {
  QString out;
  for (const QChar c : text.trimmed().toUpper()) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) out += c;
  }
  return out;
}

std::optional<QString> CustomerVoiceValueNormalizer::normalizeIdentificationType(const QString& text) {
  const QString answer = normalizeText(text);
  if (answer.isEmpty()) return std::nullopt;
  for (const auto& [code, answers] : typeNames()) {
    if (answers.contains(answer)) return code;
  }
  return std::nullopt;
}

std::optional<QString> CustomerVoiceValueNormalizer::findIdentificationType(const QString& text) {
  static const QRegularExpression notWord = EcmaPattern::compile(u"[^a-z0-9]+"_s);
  // Punctuation becomes blanks and one blank is put at each end, so the search below matches whole
  // words: "es el R.U.C." turns into " es el r u c " and is found, while "cruce" does not count as
  // "ruc".
  const QString words = u" "_s + normalizeText(text).replace(notWord, u" "_s).trimmed() + u" "_s;
  std::optional<QString> found;
  for (const auto& [code, answers] : typeNames()) {
    for (const QString& answer : answers) {
      // The codes themselves ("04") stand for a type only as the whole answer.
      if (answer == code || !words.contains(u" "_s + answer + u" "_s)) continue;
      // Several answers of one row may match, as "cedula" and "identidad" do in "cedula de
      // identidad"; only a second, different code makes the answer ambiguous.
      if (found && *found != code) return std::nullopt;
      found = code;
    }
  }
  return found;
}

// Expects text already folded by normalizeText, since the comparison is exact, and tries the
// whole-answer list before searching for phrases.
bool CustomerVoiceValueNormalizer::matches(const QString& normalized, const QStringList& whole,
                                           const QStringList& contained) {
  if (normalized.isEmpty()) return false;
  if (whole.contains(normalized)) return true;
  for (const QString& phrase : contained) {
    if (normalized.contains(phrase)) return true;
  }
  return false;
}

bool CustomerVoiceValueNormalizer::isAffirmative(const QString& text) {
  return matches(normalizeText(text), affirmativeWhole(), affirmativeContained());
}

bool CustomerVoiceValueNormalizer::isCancellation(const QString& text) {
  return matches(normalizeText(text), cancellationWhole(), cancellationContained());
}

// Phrases added to the yes, no or type tables reach this list by themselves. kEmailWords is
// separate and has to be kept in step with the patterns in normalizeEmail by hand, and the number
// words are not included.
QStringList CustomerVoiceValueNormalizer::spokenPhrases() {
  QStringList phrases = affirmativeWhole() + affirmativeContained() + cancellationWhole() + cancellationContained();
  for (const auto& [code, answers] : typeNames()) {
    for (const QString& answer : answers) {
      if (answer != code) phrases << answer;
    }
  }
  phrases << kEmailWords;
  return phrases;
}

}  // namespace tallora
