#pragma once

#include "features/documents/presentation/widgets/document_form_step.h"

namespace tallora {

// "Detalles": the lines the document carries, or for a withholding a summary
// of what is withheld.
class DocumentDetailsStep final : public DocumentFormStep {
  Q_OBJECT

 public:
  explicit DocumentDetailsStep(DocumentFormModel* model, QWidget* parent = nullptr);

 private:
  QWidget* retentionSummary();
};

}  // namespace tallora
