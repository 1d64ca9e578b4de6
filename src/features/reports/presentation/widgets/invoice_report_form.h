#pragma once

#include "features/reports/domain/entities/invoice_report_request.h"

#include <QHash>
#include <QWidget>

class QPushButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// The invoice form: the invoice's data field by field, validated only when a
// generate button is pressed. "Formato" decides the file: its button,
// "Generar Ticket" or "Generar RIDE", is the one shown, and asks the
// notifier for that PDF without waiting.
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
  ProductFormDropdown* formatField() const { return format_; }
  QPushButton* ticketButton() const { return ticket_; }
  QPushButton* rideButton() const { return ride_; }

  // What the fields hold now, as the request sends it.
  InvoiceReportRequest request() const;

 private:
  ProductFormField* addField(QWidget* box, const QString& key, const QString& label, bool required);
  bool validate();
  // Shows the button of the chosen format.
  void followFormat();
  void generate();

  QHash<QString, ProductFormField*> fields_;
  QList<ProductFormField*> required_;
  ProductFormDropdown* format_;
  ProductFormDropdown* identificationType_;
  QPushButton* ticket_;
  QPushButton* ride_;
};

}  // namespace tallora
