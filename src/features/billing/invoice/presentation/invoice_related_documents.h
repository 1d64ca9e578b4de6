#pragma once

#include "core/providers/provider.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"

#include <memory>

class QWidget;

namespace tallora {

// What the invoice detail offers about the electronic documents related to an
// invoice (credit notes and the rest). The documents feature provides it from
// the app's composition root; without one the detail page leaves it out.
class InvoiceRelatedDocuments {
 public:
  virtual ~InvoiceRelatedDocuments() = default;
  // The desktop title bar's actions for this invoice.
  virtual QWidget* createTitleBarActions(const InvoiceDetail& detail, QWidget* parent) = 0;
  // The narrow layout's sheet of related documents, opened from `context`.
  virtual void showRelatedDocumentsSheet(QWidget* context, const InvoiceDetail& detail) = 0;
  // The detail's section listing the documents issued against the invoice.
  virtual QWidget* createRelatedDocumentsList(const InvoiceDetail& detail, QWidget* parent) = 0;
};

// None until the app installs one (ProviderContainer::overrideProvider).
extern const Provider<std::shared_ptr<InvoiceRelatedDocuments>> invoiceRelatedDocumentsProvider;

}  // namespace tallora
