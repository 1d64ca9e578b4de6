/*
 * Sets the contract for uploading a PDF, signing it and fetching its original or signed bytes,
 * which the repository uses without knowing about HTTP. An upload yields the document id that the
 * other three calls take. Arguments are passed by value, so a suspended coroutine owns its copies.
 */
#pragma once

#include "features/pdf_signature/data/models/pdf_signature_document_model.h"
#include "features/pdf_signature/domain/entities/signature_placement.h"
#include "features/pdf_signature/domain/repositories/pdf_signature_repository.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace tallora {

// The signing endpoints under "/taxpayer/pdf-documents".
class PdfSignatureRemoteDataSource {
 public:
  virtual ~PdfSignatureRemoteDataSource() = default;
  virtual QCoro::Task<PdfSignatureDocumentModel> uploadPdf(QByteArray bytes, QString fileName,
                                                           PdfUploadProgress onProgress) = 0;
  virtual QCoro::Task<QByteArray> getOriginalBytes(QString documentId) = 0;
  virtual QCoro::Task<PdfSignatureDocumentModel> signPdf(QString documentId, QString idempotencyKey,
                                                         SignaturePlacement placement) = 0;
  virtual QCoro::Task<QByteArray> getSignedBytes(QString documentId) = 0;
};

}  // namespace tallora
