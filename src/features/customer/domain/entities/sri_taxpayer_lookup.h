#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

enum class SriTaxpayerType { naturalPerson, company, unknown };

namespace sri_taxpayer_type {
// "PERSONA NATURAL" and "SOCIEDAD" in any case and with blanks around them;
// anything else, or none, is unknown.
SriTaxpayerType fromApiValue(const std::optional<QString>& value);
// "SriTaxpayerType.naturalPerson" and so on.
QString toString(SriTaxpayerType type);
}  // namespace sri_taxpayer_type

// One establishment registered for a RUC.
struct SriEstablishment {
  std::optional<QString> tradeName;
  QString type;
  QString address;
  QString status;
  QString number;
  bool isMain = false;

  bool hasAddress() const { return !address.trimmed().isEmpty(); }
  QString toString() const;
  bool operator==(const SriEstablishment&) const = default;
};

struct SriLegalRepresentative {
  QString identification;
  QString name;

  QString toString() const;
  bool operator==(const SriLegalRepresentative&) const = default;
};

// What the tax authority's register says about one RUC.
struct SriTaxpayerLookup {
  QString ruc;
  QString businessName;
  SriTaxpayerType taxpayerType = SriTaxpayerType::unknown;
  QString status;
  QString mainEconomicActivity;
  QString regime;
  std::optional<QString> category;
  QString accountingRequired;
  QString withholdingAgent;
  QString specialTaxpayer;
  QList<SriEstablishment> establishments;
  QList<SriLegalRepresentative> legalRepresentatives;

  // The first open head office, else the first head office; never a branch.
  std::optional<SriEstablishment> mainEstablishment() const;
  // The trimmed address of the main establishment when it has one.
  std::optional<QString> suggestedAddress() const;

  QString toString() const;
  bool operator==(const SriTaxpayerLookup&) const = default;
};

size_t qHash(const SriEstablishment& establishment, size_t seed = 0);
size_t qHash(const SriLegalRepresentative& representative, size_t seed = 0);
size_t qHash(const SriTaxpayerLookup& lookup, size_t seed = 0);

}  // namespace tallora
