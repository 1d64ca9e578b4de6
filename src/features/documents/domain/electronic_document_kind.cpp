/*
 * Keeps the fixed texts of each document kind in one table and answers the public lookups from it.
 * Each lookup picks the kind's row through the same helper and converts one column to a QString,
 * so a text is changed in one place.
 */
#include "features/documents/domain/electronic_document_kind.h"

namespace tallora {
namespace {

// Plain pointers to string literals, which live as long as the program; the accented ones are why
// the lookups convert with fromUtf8.
struct KindTexts {
  const char* path;
  const char* plural;
  const char* singular;
  const char* detailRoute;
  const char* name;
};

// The enumerator's value is the row index: `retention` is 2 and takes the third row. Reordering
// the enum or inserting a kind means moving the rows the same way, or kinds would show each
// other's texts and routes.
const KindTexts& textsOf(ElectronicDocumentKind kind) {
  static const KindTexts texts[] = {
      {"credit-notes", "Notas de crédito", "Nota de crédito", "credit-note-detail", "credit"},
      {"debit-notes", "Notas de débito", "Nota de débito", "debit-note-detail", "debit"},
      {"retentions", "Retenciones", "Retención", "withholding-detail", "retention"},
      {"purchase-liquidations", "Liquidaciones de compra", "Liquidación de compra", "purchase-settlement-detail",
       "liquidation"},
      {"remission-guides", "Guías de remisión", "Guía de remisión", "remission-guide-detail", "guide"},
  };
  return texts[static_cast<int>(kind)];
}

}  // namespace

// Listed by hand, so a new kind must be added here as well as in the table. The list is built
// once, and the reference stays valid for callers.
const QList<ElectronicDocumentKind>& allDocumentKinds() {
  static const QList<ElectronicDocumentKind> kinds{ElectronicDocumentKind::credit, ElectronicDocumentKind::debit,
                                                   ElectronicDocumentKind::retention,
                                                   ElectronicDocumentKind::liquidation, ElectronicDocumentKind::guide};
  return kinds;
}

QString documentKindPath(ElectronicDocumentKind kind) { return QString::fromUtf8(textsOf(kind).path); }
QString documentKindPlural(ElectronicDocumentKind kind) { return QString::fromUtf8(textsOf(kind).plural); }
QString documentKindSingular(ElectronicDocumentKind kind) { return QString::fromUtf8(textsOf(kind).singular); }
QString documentKindDetailRoute(ElectronicDocumentKind kind) { return QString::fromUtf8(textsOf(kind).detailRoute); }
QString documentKindName(ElectronicDocumentKind kind) {
  return QStringLiteral("ElectronicDocumentKind.") + QString::fromUtf8(textsOf(kind).name);
}

bool documentKindHasDataStep(ElectronicDocumentKind kind) {
  return kind == ElectronicDocumentKind::retention || kind == ElectronicDocumentKind::liquidation ||
         kind == ElectronicDocumentKind::guide;
}

}  // namespace tallora
