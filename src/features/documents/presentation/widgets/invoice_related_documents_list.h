#pragma once

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace tallora {

// The invoice detail's section listing the documents already issued against
// the invoice (every kind), newest first per kind; a row opens its document.
// It reads them again each time it is shown, so a document made from the
// invoice is listed when the user comes back to it.
class InvoiceRelatedDocumentsList : public QFrame {
  Q_OBJECT

 public:
  explicit InvoiceRelatedDocumentsList(InvoiceDetail invoice, QWidget* parent = nullptr);

  // Reads the invoice's documents and shows them.
  QCoro::Task<> reload();
  // What the rows show, for each document: "<kind> <number> · <party> · <status>".
  QStringList rowTexts() const;
  bool loading() const { return loading_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    ElectronicDocumentKind kind;
    ElectronicDocument document;
  };
  void render(const QList<Row>& rows, const QString& failure);

  InvoiceDetail invoice_;
  QVBoxLayout* rowsColumn_ = nullptr;
  QLabel* message_ = nullptr;
  QList<Row> rows_;
  int generation_ = 0;
  bool loading_ = false;
};

}  // namespace tallora
