#pragma once

#include "features/documents/domain/document_party_data.h"
#include "features/documents/domain/document_transport_data.h"
#include "features/documents/domain/document_withholding_data.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// What the creation form gathered at one press of its submit button.
// Lines are maps: "productId", "code", "description", "quantity",
// "unitPrice", "discount" (of the whole line), "taxes" (one IVA entry),
// "restock", "destinationProductId" and whatever a source line carried.
struct DocumentFormData {
  ElectronicDocumentKind kind = ElectronicDocumentKind::credit;
  QString invoiceId;
  QString emissionPointId;
  QDateTime emissionDate;
  QDateTime invoiceDate;
  // The invoice's environment as the server gave it.
  QString environment;
  // The signed-in company's environment, for an invoice that names none.
  QString companyEnvironment;
  QString reason;
  QString paymentMethod = QStringLiteral("01");
  QList<QJsonObject> lines;
  std::optional<DocumentPartyData> party;
  std::optional<DocumentTransportData> transport;
  std::optional<DocumentWithholdingData> withholding;
};

}  // namespace tallora
