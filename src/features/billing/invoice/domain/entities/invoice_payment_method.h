#pragma once

#include <QList>
#include <QString>

namespace tallora {

// How the customer pays. Each value has the text the server speaks and the
// Spanish label the point of sale shows.
class InvoicePaymentMethod {
 public:
  enum Value { cash, debitCard, creditCard, financialSystem, electronicMoney, prepaidCard, debtCompensation,
               titleEndorsement };

  constexpr InvoicePaymentMethod(Value value = cash) : value_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Value() const { return value_; }                    // NOLINT(google-explicit-constructor)

  static QList<InvoicePaymentMethod> values();
  QString apiValue() const;
  QString label() const;
  QString name() const;
  // Trimmed and upper-cased, then compared with the API values in order; an
  // InvalidArgumentError ("value") with the text as given when none matches.
  static InvoicePaymentMethod fromApiValue(const QString& text);

 private:
  Value value_;
};

// The channel of a sale; the point of sale is the only one.
class InvoiceSaleChannel {
 public:
  enum Value { pos };

  constexpr InvoiceSaleChannel(Value value = pos) : value_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Value() const { return value_; }                 // NOLINT(google-explicit-constructor)

  QString apiValue() const { return QStringLiteral("POS"); }
  static InvoiceSaleChannel fromApiValue(const QString& text);

 private:
  Value value_;
};

}  // namespace tallora
