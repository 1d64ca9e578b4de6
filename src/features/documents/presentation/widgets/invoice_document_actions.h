#pragma once

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QToolButton>

class QMenu;

namespace tallora {

// The invoice detail's title-bar button listing the five document kinds;
// choosing one opens the creation form and, once created, the document.
class InvoiceDocumentActions : public QToolButton {
  Q_OBJECT

 public:
  explicit InvoiceDocumentActions(InvoiceDetail invoice, QWidget* parent = nullptr);

  QMenu* kindMenu() const { return menu_; }

 private:
  InvoiceDetail invoice_;
  QMenu* menu_;
};

// A tinted square with the document symbol in the kind's colour.
QWidget* documentKindIcon(ElectronicDocumentKind kind, int side);

// Opens the creation form for `kind` over `context` and, when a document is
// created and `context` is still shown, its detail route.
QCoro::Task<> openDocumentCreate(QWidget* context, InvoiceDetail invoice, ElectronicDocumentKind kind);

// Pushes the detail route of a document.
void pushElectronicDocumentDetail(QWidget* context, ElectronicDocumentKind kind, const QString& invoiceId,
                                  const QString& documentId);

// The narrow layout's sheet "Documentos relacionados": a tap closes it, then
// opens the same creation flow over `context`.
QCoro::Task<> showRelatedDocumentsSheet(QWidget* context, InvoiceDetail invoice);

}  // namespace tallora
