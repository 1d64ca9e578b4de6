#pragma once

#include "features/documents/domain/electronic_document.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// What a document's detail lists besides the document itself. Amounts and
// quantities stay in the server's text form; the screens format them.

// One line of a credit or debit note, settlement or remission guide.
struct DocumentDetailLine {
  QString productId;
  // The invoice line a credit note's line returns, when it names one.
  QString invoiceLineId;
  QString code;
  QString description;
  QString quantity;
  QString unitPrice;
  // Of the whole line.
  QString discount;
  // "total", or "totalValue" where the server names it so.
  QString total;
};

// One tax withheld by a withholding.
struct DocumentDetailRetention {
  QString retentionCode;
  QString base;
  QString rate;
  // "total", or "totalValue" where the server names it so.
  QString total;
};

// The move of the goods a remission guide covers.
struct DocumentDetailTransport {
  QString carrierName;
  QString plate;
  QString route;
  QString originAddress;
  QString destinationAddress;
};

struct DocumentDetails {
  QList<DocumentDetailLine> lines;
  QList<DocumentDetailRetention> retentions;
  std::optional<DocumentDetailTransport> transport;
};

// One read of a document's detail.
struct DocumentDetailReply {
  ElectronicDocument document;
  DocumentDetails details;
};

// One e-mail sent with a document.
struct DocumentEmailRecord {
  QString id;
  QString recipient;
  QString status;
  QString attempts;
  std::optional<QString> sentAt;
  std::optional<QString> lastError;

  // The provider's answer is unknown or a failure: the user may send it again.
  bool retryable() const { return status == QLatin1String("UNCERTAIN") || status == QLatin1String("FAILED"); }
};

// One answer of the tax authority about a document.
struct DocumentSriResponse {
  QString phase;
  QString createdAt;
  // The authority's messages, one a line.
  QString message;
};

}  // namespace tallora
