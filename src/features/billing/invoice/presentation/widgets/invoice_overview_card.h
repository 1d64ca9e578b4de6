#pragma once

#include <QFrame>

class QLabel;

namespace tallora {

struct InvoiceDetail;

// The invoice's customer (name, identification and e-mail) and, on a wide
// window, its total.
class InvoiceOverviewCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceOverviewCard(const InvoiceDetail& detail, QWidget* parent);

  QLabel* totalValue() const { return total_; }
  void setTotalShown(bool shown);

 private:
  QWidget* totalBlock_;
  QLabel* total_;
};

}  // namespace tallora
