#pragma once

#include <QFrame>

class QLabel;

namespace tallora {

struct InvoiceDetail;

// The invoice's number, its emission date on this machine's clock and its
// status pill.
class InvoiceHeaderCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceHeaderCard(const InvoiceDetail& detail, QWidget* parent);

  QLabel* number() const { return number_; }
  QLabel* date() const { return date_; }
  QLabel* statusPill() const { return pill_; }
  // The pill for the server's status, in its tone.
  void setStatus(const QString& status);

 private:
  QLabel* number_;
  QLabel* date_;
  QLabel* pill_;
};

}  // namespace tallora
