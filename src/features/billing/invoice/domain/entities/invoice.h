#pragma once

#include <QDateTime>
#include <QString>

namespace tallora {

// An invoice the server has created. `status` is "CREADO" while the
// electronic emission is pending; `paymentMethod` is the server's text.
struct Invoice {
  QString id;
  QString ptoEmissionId;
  QString customerId;
  QString accessKey;
  QDateTime emissionDate;
  QString status;
  QString environment;
  QString sequential;
  QString paymentMethod;
  int term = 0;
  double totalWithoutTaxes = 0;
  double subtotal = 0;
  double subtotal0 = 0;
  double subNoIva = 0;
  double subExemptIva = 0;
  double valueIce = 0;
  double valueIrbpnr = 0;
  double valueIva = 0;
  double totalDiscount = 0;
  double totalValue = 0;
  QString observation;

  bool hasIce() const { return valueIce > 0; }
  bool hasIrbpnr() const { return valueIrbpnr > 0; }
  QString toString() const;
};

}  // namespace tallora
