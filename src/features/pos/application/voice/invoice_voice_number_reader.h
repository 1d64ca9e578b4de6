#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tallora {

// Amounts as a cashier speaks or types them: digits, Spanish number words
// from "cero" to "cien" ("treinta y cinco"), and money ("un dólar con
// veinte", "cincuenta centavos", "dos punto cinco"). Texts are read in the
// step grammar's normal form; what cannot be read is none.
class InvoiceVoiceNumberReader {
 public:
  // The number words and their values, accented spellings beside plain ones.
  static const QHash<QString, int>& numberWords();
  // Digits with an optional decimal part, a comma read as a point.
  static std::optional<double> readNumber(const QString& text);
  // Digits, a word of the table, or a tens word, "y" and a unit word.
  static std::optional<double> readNumberWords(const QString& text);
  // Digits as written, else number words.
  static std::optional<double> readQuantity(const QString& text);
  // Dollars and cents. After "con" or with "centavos" the words count cents;
  // after "punto" or "coma" they are the decimals as written ("dos punto
  // cinco" is 2.5, "dos punto cero cinco" 2.05).
  static std::optional<double> readMoney(const QString& text);
  // The digits of words that are each a digit said ("uno siete cero", where
  // "un" and "una" are 1 too) or written ("17 10"); none when any word is
  // something else. An identification is said digit by digit.
  static std::optional<QString> spokenDigits(const QString& words);

 private:
  // The decimal digits the words spell: one number ("cinco" → "5",
  // "cincuenta" → "50") or one digit word after another ("cero cinco" → "05").
  static std::optional<QString> writtenDigits(const QString& words);
};

}  // namespace tallora
