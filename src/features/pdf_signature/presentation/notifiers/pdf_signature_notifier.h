#pragma once

#include "core/providers/state_notifier.h"
#include "features/pdf_signature/domain/usecases/pdf_signature_use_cases.h"
#include "features/pdf_signature/presentation/state/pdf_signature_state.h"

#include <QCoroTask>

namespace tallora {

// The signing flow: upload a picked PDF, place the box, sign once, keep the
// signed bytes.
//
// Concurrency: everything runs on the event loop. An upload or a sign started
// while one runs is ignored (by phase). A reset or a new upload replaces the
// flow: each flow has a generation, and a result that comes back to a flow
// that was replaced is dropped, so a late reply for one document never lands
// on the next. After each await the notifier also stops once disposed.
//
// Idempotency: the sign request's key is made after each upload and each move
// of the box to another page, and renewed whenever the placement differs from
// the one last sent with it. A retry of the same box sends the same key (the
// server answers its first result); a moved box a new one, so the server
// never refuses it for good as a conflict.
class PdfSignatureNotifier final : public StateNotifier<PdfSignatureState> {
 public:
  PdfSignatureNotifier(UploadPdfForSignatureUseCase upload, SignPdfUseCase sign, GetPdfBytesUseCase bytes,
                       QObject* parent = nullptr);

  QCoro::Task<> uploadPickedPdf(QByteArray bytes, QString fileName);
  QCoro::Task<> sign();
  void reset();
  void updatePlacement(const SignaturePlacement& placement);
  void setCurrentPage(int page);
  void togglePlaceMode();
  void movePlacementToCurrentPage();

  static QString newIdempotencyKey();

 private:
  bool isBusy() const;

  UploadPdfForSignatureUseCase upload_;
  SignPdfUseCase sign_;
  GetPdfBytesUseCase bytes_;
  // Raised by every reset and upload; a flow whose number is no longer this
  // one publishes nothing.
  quint64 generation_ = 0;
};

}  // namespace tallora
