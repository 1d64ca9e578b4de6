#pragma once

#include <QList>
#include <QString>

namespace tallora {

// The documents a taxpayer issues against one of its invoices, in menu order.
enum class ElectronicDocumentKind { credit, debit, retention, liquidation, guide };

// Every kind in menu order.
const QList<ElectronicDocumentKind>& allDocumentKinds();
// The REST path segment ("credit-notes").
QString documentKindPath(ElectronicDocumentKind kind);
QString documentKindPlural(ElectronicDocumentKind kind);
QString documentKindSingular(ElectronicDocumentKind kind);
// Name of the router's detail route of the kind ("credit-note-detail").
QString documentKindDetailRoute(ElectronicDocumentKind kind);
// "ElectronicDocumentKind.credit".
QString documentKindName(ElectronicDocumentKind kind);
// Whether the form has a "Datos" step for the kind (party or transport data).
bool documentKindHasDataStep(ElectronicDocumentKind kind);

}  // namespace tallora
