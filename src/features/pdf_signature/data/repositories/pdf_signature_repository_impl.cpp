/*
 * Passes each call to the remote data source, waits for it and reduces models to domain entities;
 * byte replies go through unchanged. Nothing is caught here, so the data source's exceptions reach
 * the caller as they are.
 */
#include "features/pdf_signature/data/repositories/pdf_signature_repository_impl.h"

namespace tallora {

// Each frame holds the data source, so a repository dropped mid-request does
// not take it along.
QCoro::Task<PdfSignatureDocument> PdfSignatureRepositoryImpl::uploadPdf(QByteArray bytes, QString fileName,
                                                                        PdfUploadProgress onProgress) {
  // Copied before the first suspension, because remote_ belongs to this object and may be gone
  // when the coroutine resumes.
  const std::shared_ptr<PdfSignatureRemoteDataSource> remote = remote_;
  const PdfSignatureDocumentModel model =
      co_await remote->uploadPdf(std::move(bytes), std::move(fileName), std::move(onProgress));
  // Only the id, file name and page count survive; status, hash, dates and URLs stop here.
  co_return model.toEntity();
}

QCoro::Task<QByteArray> PdfSignatureRepositoryImpl::getOriginalBytes(QString documentId) {
  const std::shared_ptr<PdfSignatureRemoteDataSource> remote = remote_;
  const QByteArray bytes = co_await remote->getOriginalBytes(std::move(documentId));
  co_return bytes;
}

QCoro::Task<PdfSignatureDocument> PdfSignatureRepositoryImpl::signPdf(QString documentId, QString idempotencyKey,
                                                                      SignaturePlacement placement) {
  const std::shared_ptr<PdfSignatureRemoteDataSource> remote = remote_;
  const PdfSignatureDocumentModel model =
      co_await remote->signPdf(std::move(documentId), std::move(idempotencyKey), placement);
  // A model built by fromSignJson has an empty file name and 0 pages, so callers should keep those
  // from the upload result.
  co_return model.toEntity();
}

QCoro::Task<QByteArray> PdfSignatureRepositoryImpl::getSignedBytes(QString documentId) {
  const std::shared_ptr<PdfSignatureRemoteDataSource> remote = remote_;
  const QByteArray bytes = co_await remote->getSignedBytes(std::move(documentId));
  co_return bytes;
}

}  // namespace tallora
