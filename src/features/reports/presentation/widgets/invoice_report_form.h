#pragma once

#include "features/reports/domain/entities/invoice_report_request.h"

#include <QHash>
#include <QWidget>

class QPushButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// The invoice form: the invoice's data field by field, validated only when a
// generate button is pressed; "Generar Ticket" and "Generar RIDE" each ask the
// notifier for their PDF without waiting.
class InvoiceReportForm : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceReportForm(QWidget* parent = nullptr);

  void setLoading(bool loading);
  // The field with this label ("RUC", "Secuencial", "Email"…); the first of
  // the two "Dirección" fields is the taxpayer's, "Dirección cliente" names the
  // customer's.
  ProductFormField* field(const QString& key) const { return fields_.value(key); }
  ProductFormDropdown* identificationTypeField() const { return identificationType_; }
  QPushButton* ticketButton() const { return ticket_; }
  QPushButton* rideButton() const { return ride_; }

  // What the fields hold now, as the request sends it.
  InvoiceReportRequest request() const;

 private:
  enum class Kind { ticket, ride };
  ProductFormField* addField(QWidget* box, const QString& key, const QString& label, bool required);
  bool validate();
  void generate(Kind kind);

  QHash<QString, ProductFormField*> fields_;
  QList<ProductFormField*> required_;
  ProductFormDropdown* format_;
  ProductFormDropdown* identificationType_;
  QPushButton* ticket_;
  QPushButton* ride_;
};

}  // namespace tallora
