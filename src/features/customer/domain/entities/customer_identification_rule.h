#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QString>

#include <optional>

namespace tallora {

// Whether `text` is exactly `count` digits.
inline bool isIdentificationDigits(const QString& text, qsizetype count) {
  if (text.size() != count) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// What is wrong with an identification for its type code ("04" … "08"), as
// the customer form tells it; none when it may be sent. A RUC holds 13 digits
// and a cédula 10, the final consumer only "9999999999999"; a passport or a
// foreign identification only needs some text. No check digit is computed.
// Kept in this header alone (Qt Core only) so the local API refuses exactly
// what the app refuses.
inline std::optional<QString> customerIdentificationError(const QString& typeId, const QString& identification) {
  const QString text = identification.trimmed();
  if (text.isEmpty()) return QStringLiteral("La identificación es obligatoria.");
  const QString type = typeId.trimmed();
  if (type == QLatin1String("04") && !isIdentificationDigits(text, 13)) return QStringLiteral("El RUC debe contener 13 dígitos.");
  if (type == QLatin1String("05") && !isIdentificationDigits(text, 10)) return QStringLiteral("La cédula debe contener 10 dígitos.");
  if (type == QLatin1String("07") && text != kFinalConsumerIdentification) {
    return QStringLiteral("La identificación de Consumidor Final no es válida.");
  }
  return std::nullopt;
}

}  // namespace tallora
