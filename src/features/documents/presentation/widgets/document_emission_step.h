#pragma once

#include "features/documents/presentation/widgets/document_form_step.h"

namespace tallora {

// "Emisión": the invoice's customer, the reason and the form of payment.
class DocumentEmissionStep final : public DocumentFormStep {
  Q_OBJECT

 public:
  explicit DocumentEmissionStep(DocumentFormModel* model, QWidget* parent = nullptr);
};

}  // namespace tallora
