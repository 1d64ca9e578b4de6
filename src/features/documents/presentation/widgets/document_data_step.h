#pragma once

#include "features/documents/presentation/widgets/document_form_step.h"

#include <functional>

namespace tallora {

// "Datos": the transport of a remission guide, or the party of a withholding
// or settlement with, for a withholding, its supporting document, that
// document's taxes and what is withheld.
class DocumentDataStep final : public DocumentFormStep {
  Q_OBJECT

 public:
  // Two inputs share a row unless the form is `narrow`.
  DocumentDataStep(DocumentFormModel* model, bool narrow, QWidget* parent = nullptr);

 private:
  QWidget* taxList(const QString& title, bool retention);
  // The field, checked by the one identification rule for the type `type` gives.
  static ProductFormField* identified(ProductFormField* field, std::function<QString()> type);
};

}  // namespace tallora
