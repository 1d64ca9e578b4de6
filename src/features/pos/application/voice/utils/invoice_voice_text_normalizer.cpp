/*
 * Reduces texts to plain forms so that spoken words and names can be compared. `normalize` is the
 * base: the search forms add a singular for each word, `normalizeSpeech` carries decimals through
 * it, and the comparisons put both sides through the same form. `matchesSpokenQuery` pairs words
 * one by one and lets `withinOneEdit` forgive a small difference in longer ones.
 */
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include "core/text/ecma_pattern.h"
#include "features/pos/application/voice/invoice_voice_patterns.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// Stands for a decimal separator while punctuation is removed.
constexpr QChar kDecimalPlaceholder = QChar(0xE000);

}  // namespace

// The table holds lower case only, so an accented capital comes back unchanged and text has to be
// lowered first, as `normalize` does.
QString InvoiceVoiceTextNormalizer::withoutAccents(QString text) {
  static const QHash<QChar, QChar> plain{{u'á', u'a'}, {u'à', u'a'}, {u'ä', u'a'}, {u'â', u'a'}, {u'ã', u'a'},
                                         {u'å', u'a'}, {u'é', u'e'}, {u'è', u'e'}, {u'ë', u'e'}, {u'ê', u'e'},
                                         {u'í', u'i'}, {u'ì', u'i'}, {u'ï', u'i'}, {u'î', u'i'}, {u'ó', u'o'},
                                         {u'ò', u'o'}, {u'ö', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ú', u'u'},
                                         {u'ù', u'u'}, {u'ü', u'u'}, {u'û', u'u'}, {u'ñ', u'n'}, {u'ç', u'c'}};
  for (QChar& c : text) c = plain.value(c, c);
  return text;
}

namespace {

// A form split at single spaces; an empty form gives one empty word, as the
// query matching expects.
QStringList wordsOf(const QString& form) { return form.split(u' '); }

}  // namespace

QString InvoiceVoiceTextNormalizer::normalize(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  static const QRegularExpression separators = EcmaPattern::compile(InvoiceVoicePatterns::kSeparators);
  static const QRegularExpression punctuation = EcmaPattern::compile(InvoiceVoicePatterns::kPunctuation);
  static const QRegularExpression whiteSpace = EcmaPattern::compile(InvoiceVoicePatterns::kWhiteSpace);
  QString form = withoutAccents(text.toLower().trimmed());
  form.replace(separators, u" "_s);
  form.replace(punctuation, u" "_s);
  form.replace(whiteSpace, u" "_s);
  return form.trimmed();
}

QString InvoiceVoiceTextNormalizer::normalizeSpeech(const QString& text) {
  static const QRegularExpression decimal = EcmaPattern::compile(InvoiceVoicePatterns::kDigitSeparatorDigit);
  QString marked = text;
  // A comma and a full stop between digits get the same mark, which comes back as a full stop:
  // "2,50" becomes "2.50".
  marked.replace(decimal, u"\\1"_s + kDecimalPlaceholder);
  return normalize(marked).replace(kDecimalPlaceholder, u'.');
}

QString InvoiceVoiceTextNormalizer::normalizeForSearch(const QString& text) {
  const QString form = normalize(text);
  if (form.isEmpty()) return QString();
  QStringList words = form.split(u' ', Qt::SkipEmptyParts);
  for (QString& word : words) word = singularize(word);
  return words.join(u' ');
}

// Expects lower case without accents, as `normalize` gives it, since the list and the endings are
// written so. Words of up to four letters never change.
QString InvoiceVoiceTextNormalizer::singularize(const QString& word) {
  static const QSet<QString> invariable{u"gas"_s,     u"mes"_s,      u"tres"_s,      u"seis"_s,
                                        u"lunes"_s,   u"martes"_s,   u"miercoles"_s, u"jueves"_s,
                                        u"viernes"_s, u"paraguas"_s, u"virus"_s,     u"gratis"_s};
  const qsizetype length = word.size();
  if (length <= 3 || invariable.contains(word)) return word;
  // "ces" is tried before "es", or "nueces" would become "nuec" instead of "nuez". The length
  // limits matter too: "jabones" gives "jabon", but the shorter "panes" loses only its "s" and
  // gives "pane".
  if (length >= 5 && word.endsWith(u"ces"_s)) return word.chopped(3) + u'z';
  if (length >= 6 && word.endsWith(u"es"_s)) return word.chopped(2);
  if (length >= 5 && word.endsWith(u's') && u"aeiou"_s.contains(word[length - 2])) return word.chopped(1);
  return word;
}

bool InvoiceVoiceTextNormalizer::equals(const QString& a, const QString& b) { return normalize(a) == normalize(b); }

bool InvoiceVoiceTextNormalizer::equalsForSearch(const QString& a, const QString& b) {
  return normalizeForSearch(a) == normalizeForSearch(b);
}

bool InvoiceVoiceTextNormalizer::containsForSearch(const QString& text, const QString& part) {
  const QString textForm = normalizeForSearch(text);
  const QString partForm = normalizeForSearch(part);
  // A run of characters is enough, not a whole word: "pan" is found in "pantalon".
  return !textForm.isEmpty() && !partForm.isEmpty() && textForm.contains(partForm);
}

QStringList InvoiceVoiceTextNormalizer::tokens(const QString& text) {
  return normalize(text).split(u' ', Qt::SkipEmptyParts);
}

QStringList InvoiceVoiceTextNormalizer::searchTokens(const QString& text) {
  return normalizeForSearch(text).split(u' ', Qt::SkipEmptyParts);
}

bool InvoiceVoiceTextNormalizer::matchesSpokenQuery(const QString& candidate, const QString& query, bool products) {
  const auto form = [products](const QString& text) { return products ? normalizeForSearch(text) : normalize(text); };
  const QStringList queryWords = wordsOf(form(query));
  // An empty query is one empty word here and is refused, or it would match an empty candidate.
  if (std::ranges::any_of(queryWords, [](const QString& word) { return word.isEmpty(); })) return false;
  static const QRegularExpression digit = EcmaPattern::compile(InvoiceVoicePatterns::kDigits);
  QStringList left = wordsOf(form(candidate));
  for (const QString& queryWord : queryWords) {
    qsizetype found = left.indexOf(queryWord);
    if (found < 0) {
      // Only words of five characters or more, neither with a digit, may differ by an edit:
      // "shampo" finds "shampoo", but "cola" does not find "cora".
      const auto close = std::ranges::find_if(left, [&](const QString& word) {
        return queryWord.size() > 4 && word.size() > 4 && !digit.match(queryWord + word).hasMatch() &&
               withinOneEdit(queryWord, word);
      });
      if (close == left.end()) return false;
      found = close - left.begin();
    }
    // A candidate's word serves one query word only, so "coca coca" does not match "coca cola".
    // Word order does not matter, and candidate words left over are no obstacle.
    left.removeAt(found);
  }
  return true;
}

bool InvoiceVoiceTextNormalizer::withinOneEdit(const QString& a, const QString& b) {
  if (qAbs(a.size() - b.size()) > 1) return false;
  qsizetype i = 0;
  qsizetype j = 0;
  int edits = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) {
      ++i;
      ++j;
      continue;
    }
    if (++edits > 1) return false;
    // Skips a character of the longer word, or one of each when the lengths are equal: "galleta"
    // against "galeta" skips one "l" and the rest agrees. Two swapped neighbours count as two
    // edits.
    if (a.size() > b.size()) {
      ++i;
    } else if (b.size() > a.size()) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // What either word has left counts too: "shampo" and "shampoo" agree to the end of the shorter,
  // and the last "o" is the one edit.
  return edits + (a.size() - i) + (b.size() - j) <= 1;
}

}  // namespace tallora
