/*
 * Turns Spanish number words and written digits into quantities and amounts of money. The readers
 * build on each other: plain digits are tried first, then the word table, then tens joined to
 * units, and the money reader splits an amount into parts that it passes back to the word reader.
 * Text that fits no form gives no value rather than zero, so callers can tell "cero" from words
 * that were not understood. The word table and the compiled patterns are built on first use and
 * then shared by later calls.
 */
#include "features/pos/application/voice/invoice_voice_number_reader.h"

#include "core/text/ecma_pattern.h"
#include "features/pos/application/voice/invoice_voice_patterns.h"
#include "features/pos/application/voice/utils/invoice_voice_command_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// Accepts ASCII digits only, where QChar::isDigit would also take the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits, optionally a point and more digits.
bool isPlainNumber(const QString& text) {
  // Splits at the first point, so a second one stays in the fraction and fails the digit check:
  // "1.2.3" is refused. So are "5.", ".5" and any sign, which keeps negative numbers out.
  const qsizetype point = text.indexOf(u'.');
  const QStringView whole = point < 0 ? QStringView(text) : QStringView(text).first(point);
  const QStringView fraction = point < 0 ? QStringView() : QStringView(text).sliced(point + 1);
  if (whole.isEmpty() || (point >= 0 && fraction.isEmpty())) return false;
  return std::ranges::all_of(whole, isDigit) && std::ranges::all_of(fraction, isDigit);
}

}  // namespace

// Accented and plain spellings both have entries, so a lookup works with either. Above thirty only
// the round tens and "cien" are here; `readNumberWords` composes the numbers between.
const QHash<QString, int>& InvoiceVoiceNumberReader::numberWords() {
  static const QHash<QString, int> words{
      {u"cero"_s, 0},         {u"un"_s, 1},           {u"una"_s, 1},         {u"uno"_s, 1},
      {u"dos"_s, 2},          {u"tres"_s, 3},         {u"cuatro"_s, 4},      {u"cinco"_s, 5},
      {u"seis"_s, 6},         {u"siete"_s, 7},        {u"ocho"_s, 8},        {u"nueve"_s, 9},
      {u"diez"_s, 10},        {u"once"_s, 11},        {u"doce"_s, 12},       {u"trece"_s, 13},
      {u"catorce"_s, 14},     {u"quince"_s, 15},      {u"dieciseis"_s, 16},  {u"dieciséis"_s, 16},
      {u"diecisiete"_s, 17},  {u"dieciocho"_s, 18},   {u"diecinueve"_s, 19}, {u"veinte"_s, 20},
      {u"veintiuno"_s, 21},   {u"veintiun"_s, 21},    {u"veintiún"_s, 21},   {u"veintidos"_s, 22},
      {u"veintidós"_s, 22},   {u"veintitres"_s, 23},  {u"veintitrés"_s, 23}, {u"veinticuatro"_s, 24},
      {u"veinticinco"_s, 25}, {u"veintiseis"_s, 26},  {u"veintiséis"_s, 26}, {u"veintisiete"_s, 27},
      {u"veintiocho"_s, 28},  {u"veintinueve"_s, 29}, {u"treinta"_s, 30},    {u"cuarenta"_s, 40},
      {u"cincuenta"_s, 50},   {u"sesenta"_s, 60},     {u"setenta"_s, 70},    {u"ochenta"_s, 80},
      {u"noventa"_s, 90},     {u"cien"_s, 100}};
  return words;
}

std::optional<double> InvoiceVoiceNumberReader::readNumber(const QString& text) {
  // A comma is a decimal mark, never a thousands separator: "1,5" reads as 1.5 and "1,234" as
  // 1.234, while "1.234,5" ends up with two points and is refused.
  const QString candidate = QString(text).replace(u',', u'.');
  if (!isPlainNumber(candidate)) return std::nullopt;
  return candidate.toDouble();
}

std::optional<double> InvoiceVoiceNumberReader::readNumberWords(const QString& text) {
  static const QRegularExpression tensAndUnits = EcmaPattern::compile(InvoiceVoicePatterns::kTensAndUnits);
  const QString form = InvoiceVoiceCommandText::normalize(text);
  if (form.isEmpty()) return std::nullopt;
  if (const auto number = readNumber(form)) return number;
  if (const auto word = numberWords().constFind(form); word != numberWords().cend()) return *word;
  if (const QRegularExpressionMatch match = tensAndUnits.match(form); match.hasMatch()) {
    // The -1 marks a word missing from the table. The range check also keeps out units such as
    // "cero" or "once", so "treinta" and "cinco" give 30 + 5 = 35.
    const int unit = numberWords().value(match.captured(2), -1);
    if (unit >= 1 && unit <= 9) return numberWords().value(match.captured(1)) + unit;
  }
  return std::nullopt;
}

// Tries the text as it came before normalizing it, and number words last. Zero is a valid reading
// here, so a caller that needs a positive quantity must check for it.
std::optional<double> InvoiceVoiceNumberReader::readQuantity(const QString& text) {
  if (const auto number = readNumber(text.trimmed())) return number;
  if (const auto number = readNumber(InvoiceVoiceCommandText::normalize(text))) return number;
  return readNumberWords(text);
}

std::optional<double> InvoiceVoiceNumberReader::readMoney(const QString& text) {
  static const QRegularExpression whiteSpace = EcmaPattern::compile(InvoiceVoicePatterns::kWhiteSpace);
  static const QRegularExpression cents = EcmaPattern::compile(InvoiceVoicePatterns::kCents);
  static const QRegularExpression dollarsWithCents = EcmaPattern::compile(InvoiceVoicePatterns::kDollarsWithCents);
  static const QRegularExpression dollars = EcmaPattern::compile(InvoiceVoicePatterns::kDollars);
  static const QRegularExpression decimalWords = EcmaPattern::compile(InvoiceVoicePatterns::kDecimalWords);

  QString form = InvoiceVoiceCommandText::normalize(text);
  if (form.isEmpty()) return std::nullopt;
  // Folds the accents of the currency words and the white space into one form, so the patterns
  // below meet a single spelling.
  form.replace(u"dólares"_s, u"dolares"_s).replace(u"dólar"_s, u"dolar"_s).replace(whiteSpace, u" "_s);
  form = form.trimmed();

  if (const auto number = readNumber(form)) return number;
  // Dollars with cents first: "dos dólares con noventa y nueve centavos" also
  // ends in "centavos", and its whole reads as no number of cents.
  if (const QRegularExpressionMatch match = dollarsWithCents.match(form); match.hasMatch()) {
    const auto whole = readNumberWords(match.captured(1));
    const auto part = readNumberWords(match.captured(2));
    // "dos" with "noventa y nueve" gives 2 + 99 / 100 = 2.99. Once a shape matches, parts that
    // cannot be read end the search with no value instead of trying the next shape.
    if (whole && part && *whole >= 0 && *part >= 0 && *part < 100) return *whole + *part / 100;
    return std::nullopt;
  }
  if (const QRegularExpressionMatch match = cents.match(form); match.hasMatch()) {
    const auto value = readNumberWords(match.captured(1));
    // Cents alone stay below one dollar: 50 gives 0.5, and 100 is refused.
    if (value && *value >= 0 && *value < 100) return *value / 100;
    return std::nullopt;
  }
  if (const QRegularExpressionMatch match = dollars.match(form); match.hasMatch()) {
    const auto value = readNumberWords(match.captured(1));
    if (value && *value >= 0) return value;
    return std::nullopt;
  }
  if (const QRegularExpressionMatch match = decimalWords.match(form); match.hasMatch()) {
    const auto whole = readNumberWords(match.captured(1));
    const auto decimals = writtenDigits(match.captured(2));
    // The decimals stay text until here because their leading zero counts: "05" adds 0.05 and "5"
    // adds 0.5, though both read as the number 5.
    if (whole && *whole >= 0 && decimals) return *whole + (u"0."_s + *decimals).toDouble();
    return std::nullopt;
  }
  // No currency or decimal shape matched, so a bare number word is taken as whole dollars:
  // "quince" is 15.
  return readNumberWords(form);
}

// Gives the one or two digits that follow a decimal mark. A whole number is tried first, so
// "veinticinco" becomes "25"; otherwise the words are read digit by digit. "cien" would make three
// digits and is refused.
std::optional<QString> InvoiceVoiceNumberReader::writtenDigits(const QString& words) {
  QString digits;
  if (const auto number = readNumberWords(words); number && *number == std::floor(*number)) {
    digits = QString::number(static_cast<int>(*number));
    // Digits spoken as digits keep their leading zeros ("05").
    if (std::ranges::all_of(words, isDigit)) digits = words;
  } else if (const auto spoken = spokenDigits(words)) {
    digits = *spoken;
  }
  if (digits.isEmpty() || digits.size() > 2) return std::nullopt;
  return digits;
}

// Joins digits spoken one at a time, so "dos cinco" becomes "25". One word that is not a single
// digit, such as "diez", refuses the whole text. The length is not limited here; `writtenDigits`
// does that.
std::optional<QString> InvoiceVoiceNumberReader::spokenDigits(const QString& words) {
  QString digits;
  for (const QString& word : InvoiceVoiceCommandText::normalize(words).split(u' ', Qt::SkipEmptyParts)) {
    if (std::ranges::all_of(word, isDigit)) {
      digits += word;
      continue;
    }
    // The default of -1 keeps an unknown word apart from "cero", which is a real digit.
    const int digit = numberWords().value(word, -1);
    if (digit < 0 || digit > 9) return std::nullopt;
    digits += QString::number(digit);
  }
  if (digits.isEmpty()) return std::nullopt;
  return digits;
}

}  // namespace tallora
