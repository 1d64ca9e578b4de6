/*
 * Frames the list of related documents that the provider builds; the card adds only its style and
 * a layout without margins.
 */
#include "features/billing/invoice/presentation/widgets/invoice_related_documents_card.h"

#include "features/billing/invoice/presentation/invoice_related_documents.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"

#include <QVBoxLayout>

namespace tallora {

InvoiceRelatedDocumentsCard::InvoiceRelatedDocumentsCard(InvoiceRelatedDocuments& related, const InvoiceDetail& detail,
                                                         QWidget* parent)
    : QFrame(parent) {
  invoice_card::styleCard(this);
  auto* documentsColumn = new QVBoxLayout(this);
  documentsColumn->setContentsMargins(0, 0, 0, 0);
  // On a null list the card stays in place with nothing inside.
  if (QWidget* list = related.createRelatedDocumentsList(detail, this)) documentsColumn->addWidget(list);
}

}  // namespace tallora
