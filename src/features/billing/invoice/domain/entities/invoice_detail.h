#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One line of an invoice read back. "discount" is read and not kept.
struct InvoiceDetailItem {
  QString productId;
  QString code;
  QString name;
  double quantity = 0;
  double unitPrice = 0;
  double subtotal = 0;
  double iva = 0;
  double ice = 0;
  double irbpnr = 0;

  double total() const { return subtotal + iva + ice + irbpnr; }
  static InvoiceDetailItem fromJson(const QJsonObject& json);
};

// A document stored with an invoice (its PDF, its XML).
struct InvoiceDocument {
  QString type;
  QString name;
  QString contentType;
  double size = 0;

  static InvoiceDocument fromJson(const QJsonObject& json);
};

// An invoice read back by id. Read leniently: missing or malformed values
// fall back, only an "items" or "documents" that is not an array fails.
struct InvoiceDetail {
  QString id;
  QString customerName;
  QString customerIdentification;
  QString customerEmail;
  QString ptoEmissionId;
  QString accessKey;
  QString authorizationNumber;
  QString status;
  QString environment;
  QString sequential;
  QString paymentMethod;
  QString observation;
  QDateTime emissionDate;
  double totalWithoutTaxes = 0;
  double subtotal0 = 0;
  double subtotalNoIva = 0;
  double subtotalExemptIva = 0;
  double ice = 0;
  double irbpnr = 0;
  double iva = 0;
  double totalDiscount = 0;
  double tip = 0;
  double totalValue = 0;
  QList<InvoiceDetailItem> items;
  // Facts a reprinted ticket needs that a server may leave out: none when absent.
  std::optional<QString> customerAddress;
  std::optional<int> term;
  std::optional<double> subtotal;  // the IVA-rated subtotal

  // A FormatException when "items" or "documents" is present and not an array.
  static InvoiceDetail fromJson(const QJsonObject& json);
};

}  // namespace tallora
