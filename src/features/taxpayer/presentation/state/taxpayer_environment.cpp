/*
 * Maps the text of a company's environment to one canonical form and derives from it the badge
 * label, the colour and the wording of the switch action. Call normalize first and pass its result
 * to the others: they compare exactly, so a raw "prod" would get a grey tone and be treated as not
 * being production.
 */
#include "features/taxpayer/presentation/state/taxpayer_environment.h"

namespace tallora {
namespace {
const QString kProduction = QStringLiteral("PRODUCTION");
const QString kTest = QStringLiteral("TEST");
const QString kDev = QStringLiteral("DEV");
}  // namespace

QString TaxpayerEnvironment::normalize(const QString& environment) {
  const QString value = environment.trimmed().toUpper();
  if (value == QLatin1String("PROD") || value == kProduction) return kProduction;
  if (value == kTest) return kTest;
  if (value == kDev || value == QLatin1String("DEVELOPMENT")) return kDev;
  // An unknown value is kept in its trimmed, upper-cased form, so the badge can still show it;
  // blank input gives an empty string.
  return value;
}

QString TaxpayerEnvironment::label(const QString& normalized) {
  if (normalized == kProduction) return QStringLiteral("PRODUCCIÓN");
  if (normalized == kTest) return QStringLiteral("PRUEBAS");
  if (normalized == kDev) return QStringLiteral("DESARROLLO");
  return normalized;
}

TaxpayerEnvironment::Tone TaxpayerEnvironment::tone(const QString& normalized) {
  if (normalized == kProduction) return Tone::green;
  if (normalized == kTest) return Tone::orange;
  if (normalized == kDev) return Tone::blue;
  return Tone::grey;
}

QString TaxpayerEnvironment::switchTarget(const QString& normalized) {
  // The switch has two ends only: DEV and unknown values lead to production, as TEST does.
  return normalized == kProduction ? kTest : kProduction;
}

QString TaxpayerEnvironment::switchTitle(const QString& normalized) {
  return normalized == kProduction ? QStringLiteral("Cambiar a ambiente de pruebas") : QStringLiteral("Cambiar a producción");
}

QString TaxpayerEnvironment::switchSubtitle(const QString& normalized) {
  return normalized == kProduction ? QStringLiteral("Las operaciones dejarán de realizarse en producción.")
                                   : QStringLiteral("Las operaciones se realizarán en el ambiente real.");
}

QString TaxpayerEnvironment::currentName(const QString& normalized) {
  // Anything but production, DEV included, is called "Pruebas" here, unlike in label.
  return normalized == kProduction ? QStringLiteral("Producción") : QStringLiteral("Pruebas");
}

bool TaxpayerEnvironment::isOwner(const QString& role) { return role.trimmed().toUpper() == QLatin1String("OWNER"); }

}  // namespace tallora
