#pragma once

#include <QFrame>

namespace tallora {

struct InvoiceDetail;

// "Resumen de totales": subtotal, the discount and each tax or tip above
// zero, the total, and the invoice's observation as written.
class InvoiceTotalsCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceTotalsCard(const InvoiceDetail& detail, QWidget* parent);
};

}  // namespace tallora
