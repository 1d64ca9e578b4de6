#pragma once

#include <QString>

namespace tallora {

// Which of the three counts of the documents chart a status adds to.
enum class InvoiceStatusGroup { valid, pending, rejected };

// The life-cycle state of an electronic document, as the server words it.
class InvoiceStatus {
 public:
  enum Value {
    creado,
    ticketGenerado,
    procesando,
    xmlGenerado,
    xmlFirmado,
    enviadoSri,
    recibida,
    autorizado,
    devuelto,
    noAutorizado,
    rechazado,
    rideGenerado,
    emailEnviado,
    entregado,
    anulado,
    error,
    desconocido,
  };

  constexpr InvoiceStatus(Value value) : value_(value) {}  // NOLINT: a status is its value

  // Trimmed and upper-cased; an empty or unknown word is `desconocido`.
  static InvoiceStatus fromApi(const QString& word);

  Value value() const { return value_; }
  // The server's word; empty for `desconocido`, which no word carries.
  QString apiText() const;
  InvoiceStatusGroup group() const;
  // "InvoiceStatus.autorizado".
  QString toString() const;

  bool operator==(const InvoiceStatus&) const = default;

 private:
  Value value_;
};

// "InvoiceStatusGroup.valid".
QString invoiceStatusGroupName(InvoiceStatusGroup group);

}  // namespace tallora
