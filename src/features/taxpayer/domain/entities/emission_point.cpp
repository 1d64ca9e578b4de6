/*
 * Gives emission points their display texts, online test, hash and access to sequentials by JSON
 * key. The key list is the shared reference for sequentials: lookup on a point uses a key's
 * position in it, and request bodies are built by walking it. A draft instead stores key and value
 * pairs and is searched by name.
 */
#include "features/taxpayer/domain/entities/emission_point.h"

#include <QHashFunctions>

namespace tallora {
namespace {

QString joined(const QString& code, const QString& name) {
  // Only the name is trimmed; the code is used as given. Code "002" with name "  " gives "002",
  // without a trailing separator.
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? code : code + QStringLiteral(" · ") + trimmed;
}

}  // namespace

// Blanks and letter case are ignored, so " online " counts; an empty status does not.
bool EmissionPoint::isOnline() const { return status.trimmed().toUpper() == QLatin1String("ONLINE"); }

QString EmissionPoint::displayFullName() const { return joined(code, name); }

QString EmissionPoint::establishmentDisplayName() const { return joined(establishmentCode, establishmentName); }

QString EmissionPoint::toString() const {
  return QStringLiteral("EmissionPoint(id: %1, establishmentId: %2, code: %3, name: %4, status: %5)")
      .arg(id, establishmentId, code, name, status);
}

size_t qHash(const EmissionPoint& point, size_t seed) {
  // Hashes the same nineteen fields that the defaulted equality compares. Equal points must hash
  // alike, so nothing may be added here that equality ignores.
  return qHashMulti(seed, point.id, point.establishmentId, point.establishmentCode, point.establishmentName,
                    point.code, point.name, point.secInvoice, point.seqLiquidation, point.seqCredit, point.secDebit,
                    point.seqRemition, point.seqRetention, point.secInvoiceTest, point.seqLiquidationTest,
                    point.seqCreditTest, point.secDebitTest, point.seqRemitionTest, point.seqRetentionTest,
                    point.status);
}

const QList<QString>& emissionPointSequenceKeys() {
  static const QList<QString> keys{
      QStringLiteral("secInvoice"),     QStringLiteral("seqLiquidation"),     QStringLiteral("seqCredit"),
      QStringLiteral("secDebit"),       QStringLiteral("seqRemition"),        QStringLiteral("seqRetention"),
      QStringLiteral("secInvoiceTest"), QStringLiteral("seqLiquidationTest"), QStringLiteral("seqCreditTest"),
      QStringLiteral("secDebitTest"),   QStringLiteral("seqRemitionTest"),    QStringLiteral("seqRetentionTest"),
  };
  return keys;
}

QString emissionPointSequence(const EmissionPoint& point, const QString& key) {
  // Must stay in exactly the same order as emissionPointSequenceKeys, because the position found
  // there indexes this array. For example, "secDebit" is at position 3, which is &point.secDebit.
  // A mismatch would compile and return another document kind's sequential.
  const QString* values[] = {&point.secInvoice,     &point.seqLiquidation,     &point.seqCredit,
                             &point.secDebit,       &point.seqRemition,        &point.seqRetention,
                             &point.secInvoiceTest, &point.seqLiquidationTest, &point.seqCreditTest,
                             &point.secDebitTest,   &point.seqRemitionTest,    &point.seqRetentionTest};
  const qsizetype index = emissionPointSequenceKeys().indexOf(key);
  // indexOf gives -1 for an unknown key, which must be caught before indexing.
  return index < 0 ? QString() : *values[index];
}

QString EmissionPointDraft::sequence(const QString& key) const {
  // The first pair with the key wins if there are duplicates. An absent key gives "", the same as
  // a stored empty value.
  for (const auto& [name, value] : sequences) {
    if (name == key) return value;
  }
  return QString();
}

}  // namespace tallora
