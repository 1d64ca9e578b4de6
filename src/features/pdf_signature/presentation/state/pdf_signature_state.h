#pragma once

#include "features/pdf_signature/domain/entities/pdf_signature_document.h"
#include "features/pdf_signature/domain/entities/signature_placement.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tallora {

enum class PdfSignaturePhase { idle, uploading, preview, signing, signed_, error };

// One signing flow: the uploaded document and its bytes, where the box goes,
// the key of the sign request and the placement it was last sent with, and
// the signed result.
struct PdfSignatureState {
  PdfSignaturePhase phase = PdfSignaturePhase::idle;
  double uploadProgress = 0.0;
  std::optional<PdfSignatureDocument> document;
  std::optional<QByteArray> originalBytes;
  std::optional<QByteArray> signedBytes;
  std::optional<SignaturePlacement> placement;
  std::optional<QString> idempotencyKey;
  // The placement last sent under `idempotencyKey`: another one needs a new key.
  std::optional<SignaturePlacement> sentPlacement;
  int currentPage = 1;
  std::optional<QString> errorMessage;
  bool placeMode = false;

  // A document is shown from the preview on.
  bool hasDocument() const {
    return phase == PdfSignaturePhase::preview || phase == PdfSignaturePhase::signing ||
           phase == PdfSignaturePhase::signed_;
  }

  // Members left unset keep their value; only the error can be cleared.
  struct Patch {
    std::optional<PdfSignaturePhase> phase;
    std::optional<double> uploadProgress;
    std::optional<PdfSignatureDocument> document;
    std::optional<QByteArray> signedBytes;
    std::optional<SignaturePlacement> placement;
    std::optional<QString> idempotencyKey;
    std::optional<SignaturePlacement> sentPlacement;
    std::optional<int> currentPage;
    std::optional<QString> errorMessage;
    std::optional<bool> placeMode;
    bool clearError = false;
  };

  PdfSignatureState copyWith(Patch patch) const {
    PdfSignatureState next = *this;
    if (patch.phase) next.phase = *patch.phase;
    if (patch.uploadProgress) next.uploadProgress = *patch.uploadProgress;
    if (patch.document) next.document = std::move(patch.document);
    if (patch.signedBytes) next.signedBytes = std::move(patch.signedBytes);
    if (patch.placement) next.placement = patch.placement;
    if (patch.idempotencyKey) next.idempotencyKey = std::move(patch.idempotencyKey);
    if (patch.sentPlacement) next.sentPlacement = patch.sentPlacement;
    if (patch.currentPage) next.currentPage = *patch.currentPage;
    if (patch.clearError) {
      next.errorMessage.reset();
    } else if (patch.errorMessage) {
      next.errorMessage = std::move(patch.errorMessage);
    }
    if (patch.placeMode) next.placeMode = *patch.placeMode;
    return next;
  }
};

}  // namespace tallora
