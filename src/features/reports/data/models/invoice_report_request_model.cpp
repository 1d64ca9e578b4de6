/*
 * Turns an invoice request into the nested JSON body for the report endpoints. toJson assembles
 * the whole from file-local helpers, one for each nested part; they copy values over as they are
 * and neither check, format nor compute any. Keys are written out as literals, so renaming a
 * struct field leaves the body unchanged.
 */
#include "features/reports/data/models/invoice_report_request_model.h"

#include <QJsonArray>

namespace tallora {
namespace {

QJsonObject taxpayerJson(const TaxpayerReportData& taxpayer) {
  return {{QStringLiteral("ruc"), taxpayer.ruc},
          {QStringLiteral("businessName"), taxpayer.businessName},
          {QStringLiteral("tradeName"), taxpayer.tradeName},
          {QStringLiteral("address"), taxpayer.address},
          {QStringLiteral("contributorType"), taxpayer.contributorType},
          {QStringLiteral("obligatedAccounting"), taxpayer.obligatedAccounting}};
}

QJsonObject invoiceJson(const InvoiceReportData& invoice) {
  // With no related documents the key is still sent, holding an empty array.
  QJsonArray related;
  for (const RelatedDocumentReportData& document : invoice.relatedDocuments) {
    related.append(QJsonObject{{QStringLiteral("documentType"), document.documentType},
                               {QStringLiteral("accessKey"), document.accessKey}});
  }
  return {{QStringLiteral("accessKey"), invoice.accessKey},
          {QStringLiteral("environment"), invoice.environment},
          {QStringLiteral("emissionType"), invoice.emissionType},
          {QStringLiteral("sequential"), invoice.sequential},
          {QStringLiteral("issueDate"), invoice.issueDate},
          {QStringLiteral("establishmentCode"), invoice.establishmentCode},
          {QStringLiteral("emissionPointCode"), invoice.emissionPointCode},
          {QStringLiteral("documentType"), invoice.documentType},
          {QStringLiteral("relatedDocuments"), related}};
}

QJsonObject detailJson(const InvoiceDetailReportData& detail) {
  return {{QStringLiteral("description"), detail.description},
          {QStringLiteral("quantity"), detail.quantity},
          {QStringLiteral("unitPrice"), detail.unitPrice},
          {QStringLiteral("total"), detail.total}};
}

QJsonObject customerJson(const CustomerReportData& customer) {
  QJsonObject json{{QStringLiteral("identificationType"), customer.identificationType},
                   {QStringLiteral("identificationNumber"), customer.identificationNumber},
                   {QStringLiteral("name"), customer.name}};
  // The test is on presence, not content: an email set to an empty text is sent as "", while an
  // unset one leaves the key out.
  if (customer.email) json.insert(QStringLiteral("email"), *customer.email);
  if (customer.address) json.insert(QStringLiteral("address"), *customer.address);
  if (customer.phone) json.insert(QStringLiteral("phone"), *customer.phone);
  return json;
}

}  // namespace

QJsonObject InvoiceReportRequestModel::toJson() const {
  // The array follows the order of request.details, so the invoice lines keep theirs; an empty
  // list is sent as [].
  QJsonArray details;
  for (const InvoiceDetailReportData& detail : request.details) details.append(detailJson(detail));
  QJsonObject json{{QStringLiteral("taxpayer"), taxpayerJson(request.taxpayer)},
                   {QStringLiteral("invoice"), invoiceJson(request.invoice)},
                   {QStringLiteral("details"), details},
                   {QStringLiteral("customer"), customerJson(request.customer)}};
  if (request.logoBase64) json.insert(QStringLiteral("logoBase64"), *request.logoBase64);
  return json;
}

}  // namespace tallora
