/*
 * Turns register data about a RUC into typed values, picks the establishment whose address can be
 * suggested, and gives the record types their text form and hash. suggestedAddress builds on
 * mainEstablishment, and the hash of a lookup chains those of the entries in its two lists. The
 * functions keep no state, and texts compared with fixed words are trimmed and upper-cased first.
 */
#include "features/customer/domain/entities/sri_taxpayer_lookup.h"

#include <QHashFunctions>

namespace tallora {
namespace sri_taxpayer_type {

SriTaxpayerType fromApiValue(const std::optional<QString>& value) {
  if (!value) return SriTaxpayerType::unknown;
  const QString normalized = value->trimmed().toUpper();
  if (normalized == QStringLiteral("PERSONA NATURAL")) return SriTaxpayerType::naturalPerson;
  if (normalized == QStringLiteral("SOCIEDAD")) return SriTaxpayerType::company;
  return SriTaxpayerType::unknown;
}

QString toString(SriTaxpayerType type) {
  switch (type) {
    case SriTaxpayerType::naturalPerson: return QStringLiteral("SriTaxpayerType.naturalPerson");
    case SriTaxpayerType::company: return QStringLiteral("SriTaxpayerType.company");
    // Leaves the switch for the shared return, which also covers a value outside the enumeration.
    // With no default label the compiler can still warn about an enumerator added later.
    case SriTaxpayerType::unknown: break;
  }
  return QStringLiteral("SriTaxpayerType.unknown");
}

}  // namespace sri_taxpayer_type

namespace {
QString optionalText(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }
}  // namespace

std::optional<SriEstablishment> SriTaxpayerLookup::mainEstablishment() const {
  for (const SriEstablishment& establishment : establishments) {
    if (establishment.isMain && establishment.status.trimmed().toUpper() == QStringLiteral("ABIERTO")) {
      return establishment;
    }
  }
  // Reached when no head office is open. With a closed head office and an open branch this returns
  // the closed head office, so a caller that needs an open one must check the status itself.
  for (const SriEstablishment& establishment : establishments) {
    if (establishment.isMain) return establishment;
  }
  return std::nullopt;
}

std::optional<QString> SriTaxpayerLookup::suggestedAddress() const {
  const std::optional<SriEstablishment> main = mainEstablishment();
  if (!main || !main->hasAddress()) return std::nullopt;
  return main->address.trimmed();
}

QString SriEstablishment::toString() const {
  return QStringLiteral("SriEstablishment(tradeName: %1, type: %2, address: %3, status: %4, number: %5, isMain: %6)")
      .arg(optionalText(tradeName), type, address, status, number,
           isMain ? QStringLiteral("true") : QStringLiteral("false"));
}

QString SriLegalRepresentative::toString() const {
  return QStringLiteral("SriLegalRepresentative(identification: %1, name: %2)").arg(identification, name);
}

QString SriTaxpayerLookup::toString() const {
  // The first arg call fills %1 to %9 in one go; each later call fills the lowest marker left, so
  // %10, %11 and %12 depend on the order of the calls. The lists appear only as their sizes.
  return QStringLiteral(
             "SriTaxpayerLookup(ruc: %1, businessName: %2, taxpayerType: %3, status: %4, mainEconomicActivity: %5, "
             "regime: %6, category: %7, accountingRequired: %8, withholdingAgent: %9, specialTaxpayer: %10, "
             "establishments: %11, legalRepresentatives: %12)")
      .arg(ruc, businessName, sri_taxpayer_type::toString(taxpayerType), status, mainEconomicActivity, regime,
           optionalText(category), accountingRequired, withholdingAgent)
      .arg(specialTaxpayer)
      .arg(establishments.size())
      .arg(legalRepresentatives.size());
}

size_t qHash(const SriEstablishment& e, size_t seed) {
  // has_value is hashed as well, because a missing trade name and an empty one are unequal but
  // give the same text here.
  return qHashMulti(seed, e.tradeName.value_or(QString()), e.tradeName.has_value(), e.type, e.address, e.status,
                    e.number, e.isMain);
}

size_t qHash(const SriLegalRepresentative& r, size_t seed) { return qHashMulti(seed, r.identification, r.name); }

size_t qHash(const SriTaxpayerLookup& l, size_t seed) {
  // Each element's hash seeds the next, so the order of the entries counts, as it does in
  // operator==.
  size_t lists = 0;
  for (const SriEstablishment& e : l.establishments) lists = qHash(e, lists);
  for (const SriLegalRepresentative& r : l.legalRepresentatives) lists = qHash(r, lists);
  return qHashMulti(seed, l.ruc, l.businessName, static_cast<int>(l.taxpayerType), l.status, l.mainEconomicActivity,
                    l.regime, l.category.value_or(QString()), l.accountingRequired, l.withholdingAgent,
                    l.specialTaxpayer, lists);
}

}  // namespace tallora
