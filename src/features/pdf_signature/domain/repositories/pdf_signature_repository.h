#pragma once

#include "features/pdf_signature/domain/entities/pdf_signature_document.h"
#include "features/pdf_signature/domain/entities/signature_placement.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace tallora {

// Fraction of an upload sent so far, 0..1.
using PdfUploadProgress = std::function<void(double)>;

// PDFs uploaded to the server, signed there and fetched back.
class PdfSignatureRepository {
 public:
  virtual ~PdfSignatureRepository() = default;
  virtual QCoro::Task<PdfSignatureDocument> uploadPdf(QByteArray bytes, QString fileName,
                                                      PdfUploadProgress onProgress) = 0;
  virtual QCoro::Task<QByteArray> getOriginalBytes(QString documentId) = 0;
  virtual QCoro::Task<PdfSignatureDocument> signPdf(QString documentId, QString idempotencyKey,
                                                    SignaturePlacement placement) = 0;
  virtual QCoro::Task<QByteArray> getSignedBytes(QString documentId) = 0;
};

}  // namespace tallora
