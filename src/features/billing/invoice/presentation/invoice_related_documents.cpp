/*
 * Supplies a null pointer as the default, so a reader must test the result before calling through
 * it.
 */
#include "features/billing/invoice/presentation/invoice_related_documents.h"

#include "core/providers/ref.h"

namespace tallora {

const Provider<std::shared_ptr<InvoiceRelatedDocuments>> invoiceRelatedDocumentsProvider{
    QStringLiteral("invoiceRelatedDocumentsProvider"),
    [](Ref&) { return std::shared_ptr<InvoiceRelatedDocuments>(); }};

}  // namespace tallora
