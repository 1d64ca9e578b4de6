#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

struct TaxpayerReportData {
  QString ruc;
  QString businessName;
  QString tradeName;
  QString address;
  QString contributorType;
  bool obligatedAccounting = false;
};

struct RelatedDocumentReportData {
  QString documentType;
  QString accessKey;
};

struct InvoiceReportData {
  QString accessKey;
  int environment = 1;  // 1 test, 2 production
  QString emissionType;
  QString sequential;
  QString issueDate;
  QString establishmentCode;
  QString emissionPointCode;
  QString documentType;
  QList<RelatedDocumentReportData> relatedDocuments;
};

struct CustomerReportData {
  QString identificationType;
  QString identificationNumber;
  QString name;
  std::optional<QString> email;
  std::optional<QString> address;
  std::optional<QString> phone;
};

// One invoice line as the server prints it.
struct InvoiceDetailReportData {
  QString description;
  double quantity = 0;
  double unitPrice = 0;
  double total = 0;
};

// An invoice given field by field, to render as a ticket or a RIDE.
struct InvoiceReportRequest {
  TaxpayerReportData taxpayer;
  InvoiceReportData invoice;
  QList<InvoiceDetailReportData> details;
  CustomerReportData customer;
  std::optional<QString> logoBase64;
};

}  // namespace tallora
