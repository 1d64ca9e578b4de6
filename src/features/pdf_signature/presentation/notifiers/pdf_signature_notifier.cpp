/*
 * Drives a PDF from picked bytes to signed bytes by publishing one PdfSignatureState after
 * another. An upload checks the bytes, sends them, fetches the original back and publishes a
 * preview with a first box and a key; signing sends that box and fetches the signed copy. Both
 * keep their results in locals across the awaits and publish only if their flow is still the
 * current one. The remaining methods change the box, the page or the mode in place.
 */
#include "features/pdf_signature/presentation/notifiers/pdf_signature_notifier.h"

#include "core/network/user_message.h"
#include "features/pdf_signature/domain/entities/pdf_file_check.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace tallora {

PdfSignatureNotifier::PdfSignatureNotifier(UploadPdfForSignatureUseCase upload, SignPdfUseCase sign,
                                           GetPdfBytesUseCase bytes, QObject* parent)
    : StateNotifier<PdfSignatureState>(PdfSignatureState{}, parent),
      upload_(std::move(upload)),
      sign_(std::move(sign)),
      bytes_(std::move(bytes)) {}

// A random UUID in its 36-character form, without the braces Qt adds by default.
QString PdfSignatureNotifier::newIdempotencyKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool PdfSignatureNotifier::isBusy() const {
  return state().phase == PdfSignaturePhase::uploading || state().phase == PdfSignaturePhase::signing;
}

QCoro::Task<> PdfSignatureNotifier::uploadPickedPdf(QByteArray bytes, QString fileName) {
  if (isDisposed() || isBusy()) co_return;
  if (bytes.isEmpty()) {
    setState(state().copyWith({.phase = PdfSignaturePhase::error, .errorMessage = QStringLiteral("El archivo PDF está vacío.")}));
    co_return;
  }
  if (!PdfFileCheck::isPdf(bytes)) {
    setState(state().copyWith({.phase = PdfSignaturePhase::error,
                               .errorMessage = QStringLiteral("El archivo elegido no es un PDF. Elige un documento PDF.")}));
    co_return;
  }
  const QPointer<PdfSignatureNotifier> self(this);
  // Taken before the first await. With the counter at 4 this flow is 5; a reset during the upload
  // makes it 6, and the late reply finds 5 != 6 and publishes nothing.
  const quint64 flow = ++generation_;
  const auto current = [self, flow] { return self && !self->isDisposed() && self->generation_ == flow; };
  // Built from a default state, not copyWith, so the last document's box, key and signed bytes do
  // not carry over.
  PdfSignatureState uploading;
  uploading.phase = PdfSignaturePhase::uploading;
  setState(uploading);

  // Local copies: the notifier may be destroyed during an await, and its members with it.
  const UploadPdfForSignatureUseCase upload = upload_;
  const GetPdfBytesUseCase fetch = bytes_;
  PdfUploadProgress onProgress = [self, current](double fraction) {
    if (!current()) return;
    self->setState(self->state().copyWith({.uploadProgress = std::clamp(fraction, 0.0, 1.0)}));
  };
  std::optional<PdfSignatureDocument> document;
  std::optional<QByteArray> original;
  std::exception_ptr failure;
  try {
    document = co_await upload.call(std::move(bytes), std::move(fileName), std::move(onProgress));
    // A replaced flow skips the second request, as its bytes would be dropped anyway.
    if (current()) original = co_await fetch.original(document->documentId);
  } catch (...) {
    // Kept for later, so that the check below covers success and failure alike before the state is
    // touched.
    failure = std::current_exception();
  }
  if (!current()) co_return;
  if (failure) {
    setState(state().copyWith({.phase = PdfSignaturePhase::error, .errorMessage = userMessageOf(failure)}));
    co_return;
  }
  PdfSignatureState ready;
  ready.phase = PdfSignaturePhase::preview;
  ready.uploadProgress = 1.0;
  ready.document = document;
  ready.originalBytes = std::move(original);
  ready.placement = SignaturePlacement::initial(1);
  ready.idempotencyKey = newIdempotencyKey();
  ready.currentPage = 1;
  ready.placeMode = true;
  setState(std::move(ready));
}

QCoro::Task<> PdfSignatureNotifier::sign() {
  if (isDisposed() || isBusy()) co_return;
  const PdfSignatureState start = state();
  if (!start.document || !start.placement) {
    setState(start.copyWith({.errorMessage = QStringLiteral("Primero sube un PDF y coloca la firma.")}));
    co_return;
  }
  if (const std::optional<QString> problem = start.placement->validate(start.document->pageCount)) {
    setState(start.copyWith({.errorMessage = *problem}));
    co_return;
  }
  const PdfSignatureDocument document = *start.document;
  const SignaturePlacement placement = *start.placement;
  // Nothing sent yet counts as the same box, so the first sign uses the key made at upload. Box A
  // fails under key K1: a retry of A sends K1 again, while a move to B sends a new K2 and records
  // B as sent.
  const bool sameBox = !start.sentPlacement || *start.sentPlacement == placement;
  const QString key = start.idempotencyKey && sameBox ? *start.idempotencyKey : newIdempotencyKey();
  setState(start.copyWith(
      {.phase = PdfSignaturePhase::signing, .idempotencyKey = key, .sentPlacement = placement, .clearError = true}));

  const QPointer<PdfSignatureNotifier> self(this);
  // Read, not raised: signing belongs to the flow its upload began, so only a reset or a new
  // upload can replace it.
  const quint64 flow = generation_;
  const auto current = [self, flow] { return self && !self->isDisposed() && self->generation_ == flow; };
  const SignPdfUseCase signUseCase = sign_;
  const GetPdfBytesUseCase fetch = bytes_;
  std::optional<PdfSignatureDocument> signedDocument;
  std::optional<QByteArray> signedBytes;
  std::exception_ptr failure;
  try {
    signedDocument = co_await signUseCase.call(document.documentId, key, placement);
    if (current()) signedBytes = co_await fetch.signedBytes(document.documentId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!current()) co_return;
  if (failure) {
    // Back to preview, not error: document, box and key stay, so the user can retry. A failed
    // fetch of the signed bytes lands here too.
    setState(state().copyWith({.phase = PdfSignaturePhase::preview, .errorMessage = userMessageOf(failure)}));
    co_return;
  }
  PdfSignatureDocument result = *signedDocument;
  // The name and page count come from the uploaded document, whatever the sign reply holds for
  // them.
  result.originalFileName = document.originalFileName;
  result.pageCount = document.pageCount;
  setState(state().copyWith({.phase = PdfSignaturePhase::signed_,
                             .document = std::move(result),
                             .signedBytes = std::move(signedBytes),
                             .placeMode = false,
                             .clearError = true}));
}

void PdfSignatureNotifier::reset() {
  if (isDisposed()) return;
  ++generation_;
  setState(PdfSignatureState{});
}

void PdfSignatureNotifier::updatePlacement(const SignaturePlacement& placement) {
  setState(state().copyWith({.placement = placement, .clearError = true}));
}

void PdfSignatureNotifier::setCurrentPage(int page) {
  const int count = state().document ? state().document->pageCount : 1;
  // std::clamp needs its low bound not above the high one, so a count of 0 still gives 1..1. With
  // 3 pages, page 7 becomes 3.
  const int bound = std::max(1, count);
  const int clamped = std::clamp(page, 1, bound);
  if (clamped != state().currentPage) setState(state().copyWith({.currentPage = clamped}));
}

void PdfSignatureNotifier::togglePlaceMode() { setState(state().copyWith({.placeMode = !state().placeMode})); }

void PdfSignatureNotifier::movePlacementToCurrentPage() {
  if (!state().placement) return;
  PdfSignatureState next = state().copyWith({.placement = state().placement->copyWith(state().currentPage),
                                             .idempotencyKey = newIdempotencyKey(),
                                             .clearError = true});
  // With no sent box to compare, sign() uses the key made just above as it is.
  next.sentPlacement.reset();
  setState(std::move(next));
}

}  // namespace tallora
