#pragma once

#include <QFrame>

namespace tallora {

struct InvoiceDetail;

// The invoice's lines: name, quantity × unit price and code, and line total,
// under a header with their count.
class InvoiceProductsCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceProductsCard(const InvoiceDetail& detail, QWidget* parent);
};

}  // namespace tallora
