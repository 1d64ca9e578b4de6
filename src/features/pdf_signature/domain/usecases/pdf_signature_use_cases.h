/*
 * Hands each request of the signing flow to one shared PdfSignatureRepository. The methods are not
 * coroutines: they return the repository's own task, so a failure reaches whoever awaits it.
 */
#pragma once

#include "features/pdf_signature/domain/repositories/pdf_signature_repository.h"

#include <memory>

namespace tallora {

// The signing flow's requests; each forwards to the repository as it is.

class UploadPdfForSignatureUseCase {
 public:
  // The repository must not be null, since call() uses it unchecked.
  explicit UploadPdfForSignatureUseCase(std::shared_ptr<PdfSignatureRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<PdfSignatureDocument> call(QByteArray bytes, QString fileName, PdfUploadProgress onProgress) const {
    return repository_->uploadPdf(std::move(bytes), std::move(fileName), std::move(onProgress));
  }

 private:
  // Shared, so a copy of the use case held across an await keeps the repository alive after the
  // original is gone.
  std::shared_ptr<PdfSignatureRepository> repository_;
};

class SignPdfUseCase {
 public:
  explicit SignPdfUseCase(std::shared_ptr<PdfSignatureRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<PdfSignatureDocument> call(QString documentId, QString idempotencyKey,
                                         SignaturePlacement placement) const {
    return repository_->signPdf(std::move(documentId), std::move(idempotencyKey), placement);
  }

 private:
  std::shared_ptr<PdfSignatureRepository> repository_;
};

class GetPdfBytesUseCase {
 public:
  explicit GetPdfBytesUseCase(std::shared_ptr<PdfSignatureRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<QByteArray> original(QString documentId) const {
    return repository_->getOriginalBytes(std::move(documentId));
  }
  // Takes the same document id as original(); the notifier asks for these bytes only after signPdf
  // has returned.
  QCoro::Task<QByteArray> signedBytes(QString documentId) const {
    return repository_->getSignedBytes(std::move(documentId));
  }

 private:
  std::shared_ptr<PdfSignatureRepository> repository_;
};

}  // namespace tallora
