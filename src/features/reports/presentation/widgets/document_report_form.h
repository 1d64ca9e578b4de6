#pragma once

#include "features/reports/domain/entities/report_type.h"

#include <QWidget>

class QPushButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;
class ReportsNotifier;

// The document form: kind, format, the document's XML and an optional logo.
// "Generar PDF" asks the notifier for the PDF without waiting; a blank XML
// sends nothing and says so.
class DocumentReportForm : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentReportForm(QWidget* parent = nullptr);

  void setLoading(bool loading);
  ProductFormDropdown* typeField() const { return type_; }
  ProductFormDropdown* formatField() const { return format_; }
  ProductFormField* xmlField() const { return xml_; }
  ProductFormField* logoField() const { return logo_; }
  QPushButton* generateButton() const { return generate_; }

 private:
  void generate();

  ProductFormDropdown* type_;
  ProductFormDropdown* format_;
  ProductFormField* xml_;
  ProductFormField* logo_;
  QPushButton* generate_;
};

}  // namespace tallora
