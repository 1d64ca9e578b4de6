/*
 * Maps a taxpayer's environment word to the request code, with test as the fallback: " Production
 * " gives "2", while "PRODUCTIVE" gives "1".
 */
#include "features/analytics/domain/entities/analytics_environment.h"

namespace tallora {

QString AnalyticsEnvironment::fromTaxpayerEnvironment(const std::optional<QString>& word) {
  if (!word) return QStringLiteral("1");
  const QString normalized = word->trimmed().toUpper();
  return normalized == QLatin1String("PROD") || normalized == QLatin1String("PRODUCTION") ? QStringLiteral("2")
                                                                                          : QStringLiteral("1");
}

}  // namespace tallora
