#pragma once

#include <QString>
#include <QStringList>

namespace tallora {

// Spanish text as speech or a keyboard gives it, in forms that compare: lower
// case, no accents, no punctuation, single spaces, and for catalogue searches
// every word reduced to a singular stem. Static and without failure.
class InvoiceVoiceTextNormalizer {
 public:
  // "¿Cuánto cuesta el Pan-Integral?" → "cuanto cuesta el pan integral".
  static QString normalize(const QString& text);
  // Like normalize, but a decimal separator between digits stays as ".":
  // "2,50 dólares" → "2.50 dolares".
  static QString normalizeSpeech(const QString& text);
  // normalize, then every word singularised ("Lápices Rojos" → "lapiz rojo").
  static QString normalizeForSearch(const QString& text);
  static bool equals(const QString& a, const QString& b);
  static bool equalsForSearch(const QString& a, const QString& b);
  // The part's search form occurs in the text's (both non-empty); not bound to words.
  static bool containsForSearch(const QString& text, const QString& part);
  // The words of normalize; empty for an empty form.
  static QStringList tokens(const QString& text);
  // The words of normalizeForSearch; empty for an empty form.
  static QStringList searchTokens(const QString& text);
  // Every query word answered by a distinct candidate word, equal or (both
  // longer than 4 characters, no digits) one edit apart. With products, the
  // words are compared singularised.
  static bool matchesSpokenQuery(const QString& candidate, const QString& query, bool products = false);

  static QString singularize(const QString& word);
  // Each accented letter as its plain one ("añadir" → "anadir"), nothing
  // else changed: a text keeps its length, so a position in one form is the
  // same position in the other.
  static QString withoutAccents(QString text);

 private:
  static bool withinOneEdit(const QString& a, const QString& b);
};

}  // namespace tallora
