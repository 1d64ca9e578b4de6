#pragma once

#include <QList>
#include <QString>

namespace tallora {

// One issuing station (a till, a counter) of an establishment: its code is the
// middle group of every document number issued there, and it keeps one
// sequential per document kind for production and for the test environment.
// Sequentials are texts ("000000001"), never numbers; a missing value is "".
struct EmissionPoint {
  QString id;
  QString establishmentId;
  QString establishmentCode;
  QString establishmentName;
  QString code;
  QString name;
  QString secInvoice;
  QString seqLiquidation;
  QString seqCredit;
  QString secDebit;
  QString seqRemition;
  QString seqRetention;
  QString secInvoiceTest;
  QString seqLiquidationTest;
  QString seqCreditTest;
  QString secDebitTest;
  QString seqRemitionTest;
  QString seqRetentionTest;
  QString status;

  bool isOnline() const;
  // "001 · Caja 1", or the code alone without a name.
  QString displayFullName() const;
  QString establishmentDisplayName() const;
  QString toString() const;

  bool operator==(const EmissionPoint&) const = default;
};

size_t qHash(const EmissionPoint& point, size_t seed = 0);

// The twelve sequential keys in their fixed order (production, then tests).
const QList<QString>& emissionPointSequenceKeys();
// A sequential of `point` by its JSON key; "" for an unknown key.
QString emissionPointSequence(const EmissionPoint& point, const QString& key);

// One page of an establishment's emission points.
struct EmissionPointResult {
  QList<EmissionPoint> emissionPoints;
  int page = 0;
  int size = 20;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
};

// What a create or an update sends: establishment, name, status, code and the
// twelve sequentials (by key).
struct EmissionPointDraft {
  QString establishmentId;
  QString name;
  QString status;
  QString code;
  QList<std::pair<QString, QString>> sequences;  // key → value, in the fixed key order

  QString sequence(const QString& key) const;
};
using CreateEmissionPoint = EmissionPointDraft;
using UpdateEmissionPoint = EmissionPointDraft;

}  // namespace tallora
