#pragma once

#include "features/documents/presentation/widgets/document_form_step.h"

namespace tallora {

// "Detalles": the lines the document carries, or for a withholding a summary
// of what is withheld.
class DocumentDetailsStep final : public DocumentFormStep {
  Q_OBJECT

 public:
  // On a `narrow` form each line's figures and buttons sit under its name.
  DocumentDetailsStep(DocumentFormModel* model, bool narrow, QWidget* parent = nullptr);

 private:
  QWidget* retentionSummary();
};

}  // namespace tallora
