/*
 * Declares the repository that stands between the domain interface and the remote data source, so
 * callers see entities and not reply models. Its only state is the shared data source, and calls
 * do not depend on one another here.
 */
#pragma once

#include "features/pdf_signature/data/datasources/pdf_signature_remote_datasource.h"
#include "features/pdf_signature/domain/repositories/pdf_signature_repository.h"

#include <memory>

namespace tallora {

// Forwards to the data source and hands out entities.
class PdfSignatureRepositoryImpl final : public PdfSignatureRepository {
 public:
  // The pointer must not be null, since the methods dereference it without a check.
  explicit PdfSignatureRepositoryImpl(std::shared_ptr<PdfSignatureRemoteDataSource> remote)
      : remote_(std::move(remote)) {}

  QCoro::Task<PdfSignatureDocument> uploadPdf(QByteArray bytes, QString fileName,
                                              PdfUploadProgress onProgress) override;
  QCoro::Task<QByteArray> getOriginalBytes(QString documentId) override;
  QCoro::Task<PdfSignatureDocument> signPdf(QString documentId, QString idempotencyKey,
                                            SignaturePlacement placement) override;
  QCoro::Task<QByteArray> getSignedBytes(QString documentId) override;

 private:
  // Shared so that a running call can hold its own reference.
  std::shared_ptr<PdfSignatureRemoteDataSource> remote_;
};

}  // namespace tallora
