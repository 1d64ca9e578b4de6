#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tallora {

// Turns what speech recognition wrote for one answer of the spoken customer
// creation into the value the customer needs. Pure and static; what cannot
// be read becomes "" or none, and the validator says why.
class CustomerVoiceValueNormalizer {
 public:
  // Digits from digits or Spanish number words: "cero nueve ocho" → "098",
  // "ciento cinco" → "105" (a hundreds word takes a following unit word).
  static QString normalizeNumericValue(const QString& text);
  // An address from its spoken form ("arroba", "punto", "guion bajo"), in lower case.
  static QString normalizeEmail(const QString& text);
  // Digits for a RUC ("04") or cédula ("05"); letters and digits for any other type.
  static QString normalizeIdentification(const std::optional<QString>& typeId, const QString& text);
  // Capitals and digits only.
  static QString normalizeAlphanumericIdentification(const QString& text);
  // "04", "05", "06" or "08" for the whole answer naming a type; never "07".
  static std::optional<QString> normalizeIdentificationType(const QString& text);
  // The type a longer answer names among other words ("con cédula", "es el
  // RUC"); none when it names none, or two different ones.
  static std::optional<QString> findIdentificationType(const QString& text);
  static bool isAffirmative(const QString& text);
  static bool isCancellation(const QString& text);
  // Every word and phrase the answers above are read from, for a recogniser.
  static QStringList spokenPhrases();

  // A name as a person writes it, whatever case the recogniser gave: one
  // blank between words, each word's first letter a capital ("maría
  // josé paredes" → "María José Paredes").
  static QString normalizeName(const QString& text);
  // Trimmed, lower case, without diacritics, one blank between words; punctuation stays.
  static QString normalizeText(const QString& text);
  static QString removeDiacritics(const QString& lowerCaseText);
  static QString normalizeSpaces(const QString& text);

 private:
  struct SpokenNumber {
    QString value;
    qsizetype nextIndex = 0;
  };
  static std::optional<SpokenNumber> parseSpokenNumberGroup(const QStringList& words, qsizetype index);
  static bool matches(const QString& normalized, const QStringList& whole, const QStringList& contained);
};

}  // namespace tallora
