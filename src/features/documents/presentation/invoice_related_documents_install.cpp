/*
 * Connects the invoice screens to the documents feature through an interface that billing
 * declares. Installing overrides billing's provider with a factory for the adapter below, which
 * holds no state and passes the invoice detail on to the widgets and the sheet. Billing's
 * interface thus needs no mention of these widgets.
 */
#include "features/documents/presentation/invoice_related_documents_install.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "features/billing/invoice/presentation/invoice_related_documents.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "features/documents/presentation/widgets/invoice_related_documents_list.h"

namespace tallora {
namespace {

class DocumentsOfInvoice final : public InvoiceRelatedDocuments {
 public:
  QWidget* createTitleBarActions(const InvoiceDetail& detail, QWidget* parent) override {
    return new InvoiceDocumentActions(detail, parent);
  }
  void showRelatedDocumentsSheet(QWidget* context, const InvoiceDetail& detail) override {
    // The sheet is a task while this override returns nothing, so it runs detached. The
    // `tallora::` is needed: unqualified, the name would find this member and hide the free
    // function.
    runDetached(tallora::showRelatedDocumentsSheet(context, detail));
  }
  QWidget* createRelatedDocumentsList(const InvoiceDetail& detail, QWidget* parent) override {
    return new InvoiceRelatedDocumentsList(detail, parent);
  }
};

}  // namespace

void installInvoiceRelatedDocuments(ProviderContainer& container) {
  container.overrideProvider(invoiceRelatedDocumentsProvider,
                             [](Ref&) -> std::shared_ptr<InvoiceRelatedDocuments> {
                               return std::make_shared<DocumentsOfInvoice>();
                             });
}

}  // namespace tallora
