#pragma once

#include <QMetaType>
#include <QString>

namespace tallora {

// One document as the server sent it, every field in its text form (a
// missing key or null reads as the empty text). Read from a reply by
// `readElectronicDocument`.
struct ElectronicDocument {
  QString id;
  QString invoiceId;
  QString status;
  QString accessKey;
  QString establishmentCode;
  QString emissionPointCode;
  QString sequential;
  QString emissionDate;
  QString authNumber;
  QString environment;
  QString partyName;
  QString partyIdentification;
  QString partyEmail;
  QString partyAddress;
  QString reason;
  QString paymentMethod;
  QString totalValue;

  // "001-002-000000123", the empty codes left out.
  QString number() const;
  // Exactly "AUTORIZADO", as the server spells it.
  bool authorized() const { return status == QLatin1String("AUTORIZADO"); }
};

}  // namespace tallora

Q_DECLARE_METATYPE(tallora::ElectronicDocument)
