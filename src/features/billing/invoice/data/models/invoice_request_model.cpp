/*
 * Turns a domain request into the ordered JSON body of a quote or a creation. The fromDomain
 * functions copy the request and its lines into flat models, with the payment method and sales
 * channel already in their API text, and the toJson methods then write those models out key by
 * key. The order of the inserts is the order of the keys in the body, so rearranging them changes
 * the output.
 */
#include "features/billing/invoice/data/models/invoice_request_model.h"

namespace tallora {

InvoiceDetailRequestModel InvoiceDetailRequestModel::fromDomain(const InvoiceDetailRequest& line) {
  return InvoiceDetailRequestModel{line.productId, line.quantity, line.unitPrice};
}

OrderedJsonObject InvoiceDetailRequestModel::toJson() const {
  OrderedJsonObject line;
  line.insert(QStringLiteral("productId"), productId)
      .insert(QStringLiteral("quantity"), quantity)
      .insert(QStringLiteral("unitPrice"), unitPrice);
  return line;
}

QString InvoiceDetailRequestModel::toString() const {
  return QStringLiteral("InvoiceDetailRequestModel(productId: %1, quantity: %2, unitPrice: %3)")
      .arg(productId, numberText(quantity), numberText(unitPrice));
}

InvoiceRequestModel InvoiceRequestModel::fromDomain(const InvoiceRequest& request) {
  InvoiceRequestModel model;
  model.ptoEmissionId = request.ptoEmissionId;
  model.customerId = request.customerId;
  // Does not come from the request: each body built here carries the point-of-sale channel.
  model.saleChanel = InvoiceSaleChannel(InvoiceSaleChannel::pos).apiValue();
  model.paymentMethod = request.paymentMethod.apiValue();
  model.term = request.term;
  model.tip = request.tip;
  model.observation = request.observation;
  for (const InvoiceDetailRequest& line : request.details) model.details << InvoiceDetailRequestModel::fromDomain(line);
  return model;
}

OrderedJsonObject InvoiceRequestModel::toJson() const {
  OrderedJsonObject body;
  // A literal null rather than the paysheetId field, so setting that field changes toString but
  // not the body.
  body.insert(QStringLiteral("paysheetId"), QJsonValue(QJsonValue::Null))
      .insert(QStringLiteral("ptoEmissionId"), ptoEmissionId)
      .insert(QStringLiteral("customerId"), customerId)
      .insert(QStringLiteral("saleChanel"), saleChanel)
      .insert(QStringLiteral("paymentMethod"), paymentMethod)
      .insert(QStringLiteral("term"), term)
      .insert(QStringLiteral("tip"), tip)
      .insert(QStringLiteral("observation"), observation);
  QList<OrderedJsonObject> lines;
  lines.reserve(details.size());
  for (const InvoiceDetailRequestModel& line : details) lines << line.toJson();
  // The lines stay OrderedJsonObject up to this point because a QJsonObject sorts its keys and
  // would lose their order.
  body.insertArray(QStringLiteral("details"), lines);
  return body;
}

// Gives the number of detail lines, not their contents; a missing paysheetId prints as null.
QString InvoiceRequestModel::toString() const {
  return QStringLiteral("InvoiceRequestModel(paysheetId: ") + paysheetId.value_or(QStringLiteral("null")) +
         QStringLiteral(", ptoEmissionId: ") + ptoEmissionId + QStringLiteral(", customerId: ") + customerId +
         QStringLiteral(", saleChanel: ") + saleChanel + QStringLiteral(", paymentMethod: ") + paymentMethod +
         QStringLiteral(", term: ") + QString::number(term) + QStringLiteral(", tip: ") + numberText(tip) +
         QStringLiteral(", observation: ") + observation + QStringLiteral(", details: ") +
         QString::number(details.size()) + QLatin1Char(')');
}

}  // namespace tallora
