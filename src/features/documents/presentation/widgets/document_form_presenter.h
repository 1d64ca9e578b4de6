#pragma once

#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace tallora {

class DocumentForm;
class DocumentSubmitCoordinator;

// Opens the creation form for an invoice as a dialog (a bottom sheet on a
// narrow window) with a coordinator and key of its own.
class DocumentFormPresenter {
 public:
  // The created document, or none when the form closed otherwise. Fails,
  // opening nothing, when nobody is signed in.
  static QCoro::Task<std::optional<ElectronicDocument>> show(QWidget* context, InvoiceDetail invoice,
                                                             ElectronicDocumentKind kind);
  // A form wired to the context's providers, for the dialog, the sheet and the
  // page; it submits through `coordinator`, or a new one with a new key.
  static DocumentForm* build(QWidget* context, const InvoiceDetail& invoice, ElectronicDocumentKind kind,
                             bool overlay, std::shared_ptr<DocumentSubmitCoordinator> coordinator = nullptr);
};

}  // namespace tallora
