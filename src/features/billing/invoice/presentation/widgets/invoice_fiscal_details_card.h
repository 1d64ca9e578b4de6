#pragma once

#include <QFrame>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace tallora {

struct InvoiceDetail;

// "Detalles fiscales", folded by its header: environment, emission point,
// payment method, authorisation ("Pendiente" until the number comes) and
// access key.
class InvoiceFiscalDetailsCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceFiscalDetailsCard(const InvoiceDetail& detail, QWidget* parent);

  QWidget* body() const { return body_; }
  QAbstractButton* toggle() const;
  QLabel* emissionPoint() const { return pointValue_; }
  // The point's code and name once read; until then the series the access key carries.
  void setEmissionPoint(const QString& text);
  // The authorisation of an invoice read again; shown only where it was pending.
  void setAuthorisation(const QString& number);

 private:
  QToolButton* toggle_;
  QWidget* body_;
  QLabel* pointValue_ = nullptr;
  QLabel* authorisationValue_ = nullptr;
};

}  // namespace tallora
