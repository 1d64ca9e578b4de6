#pragma once

#include <QString>

#include <optional>

namespace tallora {

// The payment conditions as the cashier typed them, read for the sale: the
// term in whole days, the tip and the observation. An empty term or tip is 0;
// anything else must be a plain finite number of 0 or more ("inf", "1e3",
// "abc", "1.5" days are refused with the field's message, never turned into 0;
// a tip the reader of typed numbers refuses for a reason, such as "10%" or
// "0,005", with that reason).
struct PosPaymentDetailsInput {
  static inline const QString kInvalidTerm = QStringLiteral("El plazo no es válido.");
  static inline const QString kNegativeTerm = QStringLiteral("El plazo no puede ser negativo.");
  static inline const QString kInvalidTip = QStringLiteral("La propina no es válida.");
  static inline const QString kNegativeTip = QStringLiteral("La propina no puede ser negativa.");

  int term = 0;
  double tip = 0;
  // Untouched: the sale trims it and keeps "N/A" for blank text.
  QString observation;
  std::optional<QString> termError;
  std::optional<QString> tipError;

  bool isValid() const { return !termError && !tipError; }

  static PosPaymentDetailsInput read(const QString& termText, const QString& tipText, const QString& observation);
};

}  // namespace tallora
