#pragma once

#include "core/json/ordered_json.h"
#include "features/billing/invoice/domain/entities/invoice_request.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

struct InvoiceDetailRequestModel {
  QString productId;
  double quantity = 0;
  double unitPrice = 0;

  static InvoiceDetailRequestModel fromDomain(const InvoiceDetailRequest& line);
  // {"productId", "quantity", "unitPrice"} in that order.
  OrderedJsonObject toJson() const;
  QString toString() const;
};

// The body of a quote or a creation: always the same nine keys in the same
// order, "paysheetId" null and "saleChanel" (so spelt on the wire) "POS".
struct InvoiceRequestModel {
  std::optional<QString> paysheetId;
  QString ptoEmissionId;
  QString customerId;
  QString saleChanel;
  QString paymentMethod;
  int term = 0;
  double tip = 0;
  QString observation;
  QList<InvoiceDetailRequestModel> details;

  static InvoiceRequestModel fromDomain(const InvoiceRequest& request);
  OrderedJsonObject toJson() const;
  QString toString() const;
};

}  // namespace tallora
