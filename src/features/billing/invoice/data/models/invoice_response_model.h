#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/invoice_request.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// The server's quote, read strictly: the first key that breaks its rule fails
// with a FormatException naming it ("El campo "term" no contiene un entero
// válido. Valor recibido: 3.0"), an unknown method or channel with an
// InvalidArgumentError.
struct InvoiceQuoteResponseModel {
  std::optional<QString> paysheetId;
  InvoiceQuote quote;
  QString observation;

  static InvoiceQuoteResponseModel fromJson(const QJsonObject& json);
  InvoiceQuote toDomain() const { return quote; }
  QString toString() const;
};

// The created invoice, read strictly; every key is checked, also those the
// invoice does not keep.
struct InvoiceResponseModel {
  QDateTime createdAt;
  QString createdBy;
  int version = 0;
  std::optional<QString> paysheetId;
  QString saleChanel;
  std::optional<QString> authNumber;
  std::optional<QDateTime> authDate;
  QString typeIssue;
  double tip = 0;
  std::optional<double> totalSubsidio;
  std::optional<double> subsidioWithoutIva;
  Invoice invoice;

  static InvoiceResponseModel fromJson(const QJsonObject& json);
  Invoice toDomain() const { return invoice; }
  QString toString() const;
};

}  // namespace tallora
