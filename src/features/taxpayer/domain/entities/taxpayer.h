#pragma once

#include <QString>

#include <optional>

namespace tallora {

// The signed-in company as the tax authority knows it.
struct Taxpayer {
  QString id;
  QString ruc;
  QString email;
  QString environment;  // "TEST", "PRODUCTION" or "PROD" as the server spells it
  QString typeInssue;
  QString socialReason;
  QString tradeName;
  QString matrixAddress;
  QString specialTaxpayer;
  QString mandatoryAccounting;
  QString retentionAgent;
  bool taxpayerType = false;  // true for a company, false for a natural person
  QString regime;
  // Carried as received and never shown, logged or dumped.
  std::optional<QString> signaturePass;
  bool hasSignature = false;
  std::optional<QString> remainingDocs;
  std::optional<qint64> documentLimit;
  std::optional<QString> planCode;
  bool unlimitedDocuments = false;
  bool configurate = false;  // true while the company's configuration is incomplete
  bool hasLogo = false;
  std::optional<QString> logoUrl;

  // The fields live configuration events change; a field not given keeps its value.
  struct Patch {
    std::optional<QString> environment;
    std::optional<bool> configurate;
    std::optional<bool> hasLogo;
    std::optional<bool> hasSignature;
    std::optional<QString> logoUrl;
    std::optional<QString> remainingDocs;
  };
  Taxpayer copyWith(const Patch& patch) const;

  // A diagnostic text form; the certificate password never appears in it.
  QString toString() const;

  bool operator==(const Taxpayer&) const = default;
};

}  // namespace tallora
