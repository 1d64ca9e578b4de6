#pragma once

#include <QFrame>

namespace tallora {

class InvoiceRelatedDocuments;
struct InvoiceDetail;

// The documents issued against the invoice (credit notes and the rest), as
// the app's provider of related documents lists them.
class InvoiceRelatedDocumentsCard final : public QFrame {
  Q_OBJECT

 public:
  InvoiceRelatedDocumentsCard(InvoiceRelatedDocuments& related, const InvoiceDetail& detail, QWidget* parent);
};

}  // namespace tallora
