#pragma once

#include <QString>

#include <optional>

namespace tallora::invoice_voice_answer_words {

// The comparable form both resolvers use for names and answers: trimmed,
// lower case, single spaces, and accented letters as plain ones (the
// spoken-text normaliser's).
// Punctuation stays, unlike the spoken-text normaliser's forms.
QString wordForm(const QString& text);
// "primero", "la segunda", … "el quinto" as a 0-based index.
std::optional<qsizetype> ordinalIndex(const QString& form);
// "uno" … "cinco" (and "una") as a 0-based index, also after `lead` + " ".
std::optional<qsizetype> numberWordIndex(const QString& form, const QStringList& leads);
// The digits of a form read as a 1-based option number after an optional
// lead word of `leads` and white space; none for 0 or
// digits too long for a 64-bit integer.
std::optional<qsizetype> optionNumberIndex(const QString& form, const QStringList& leads);

}  // namespace tallora::invoice_voice_answer_words
