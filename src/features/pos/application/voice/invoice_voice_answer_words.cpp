/*
 * Reads a short spoken choice as a 0-based position. The three index readers compare whole forms
 * with plain lower-case words, so the text must have gone through wordForm first. None of them
 * knows how many options were offered: the caller checks the index against its own list.
 */
#include "features/pos/application/voice/invoice_voice_answer_words.h"

#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>
#include <QStringList>

namespace tallora::invoice_voice_answer_words {

QString wordForm(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  QString form = text.trimmed().toLower();
  form.replace(spaces, QStringLiteral(" "));
  return InvoiceVoiceTextNormalizer::withoutAccents(form);
}

std::optional<qsizetype> ordinalIndex(const QString& form) {
  static const QList<QStringList> ordinals{
      {QStringLiteral("primero"), QStringLiteral("primera")}, {QStringLiteral("segundo"), QStringLiteral("segunda")},
      {QStringLiteral("tercero"), QStringLiteral("tercera")}, {QStringLiteral("cuarto"), QStringLiteral("cuarta")},
      {QStringLiteral("quinto"), QStringLiteral("quinta")}};
  for (qsizetype index = 0; index < ordinals.size(); ++index) {
    const QString& masculine = ordinals[index][0];
    const QString& feminine = ordinals[index][1];
    // The article has to agree with the ordinal: "la segunda" gives 1, "el segunda" gives nothing.
    if (form == masculine || form == feminine || form == QStringLiteral("el ") + masculine ||
        form == QStringLiteral("la ") + feminine) {
      return index;
    }
  }
  return std::nullopt;
}

std::optional<qsizetype> numberWordIndex(const QString& form, const QStringList& leads) {
  static const QStringList words{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"),
                                 QStringLiteral("cuatro"), QStringLiteral("cinco")};
  // "una" counts only on its own; after a lead word just the forms in `words` are taken.
  if (form == QStringLiteral("una")) return 0;
  for (qsizetype index = 0; index < words.size(); ++index) {
    if (form == words[index]) return index;
    for (const QString& lead : leads) {
      if (form == lead + u' ' + words[index]) return index;
    }
  }
  return std::nullopt;
}

std::optional<qsizetype> optionNumberIndex(const QString& form, const QStringList& leads) {
  // The leads go into the pattern as they are, so they must hold no characters special to regular
  // expressions. With the lead "opcion", both "opcion 3" and "3" give index 2, while "3 opcion"
  // gives none.
  const QRegularExpression pattern(QStringLiteral("^(?:(?:%1)\\s+)?(\\d+)$").arg(leads.join(u'|')));
  const QRegularExpressionMatch match = pattern.match(form);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong number = match.captured(1).toLongLong(&ok);
  if (!ok || number <= 0) return std::nullopt;
  return static_cast<qsizetype>(number - 1);
}

}  // namespace tallora::invoice_voice_answer_words
