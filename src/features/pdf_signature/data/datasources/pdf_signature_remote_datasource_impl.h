#pragma once

#include "features/pdf_signature/data/datasources/pdf_signature_remote_datasource.h"

#include <memory>

namespace tallora {

class ApiClient;
struct HttpRequestOptions;
struct HttpResponse;

// Over the shared ApiClient, so its base address, token renewal and error
// conversion apply. Every failure of the HTTP client leaves as the
// ApiException `mapPdfSignatureError` words; bad input (empty file, a name
// that is not a ".pdf", an empty key) is refused before anything is sent.
class PdfSignatureRemoteDataSourceImpl final : public PdfSignatureRemoteDataSource {
 public:
  explicit PdfSignatureRemoteDataSourceImpl(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

  QCoro::Task<PdfSignatureDocumentModel> uploadPdf(QByteArray bytes, QString fileName,
                                                   PdfUploadProgress onProgress) override;
  QCoro::Task<QByteArray> getOriginalBytes(QString documentId) override;
  QCoro::Task<PdfSignatureDocumentModel> signPdf(QString documentId, QString idempotencyKey,
                                                 SignaturePlacement placement) override;
  QCoro::Task<QByteArray> getSignedBytes(QString documentId) override;

 private:
  QCoro::Task<HttpResponse> guarded(HttpRequestOptions request);
  QCoro::Task<QByteArray> fetchBytes(QString path);

  std::shared_ptr<ApiClient> api_;
};

}  // namespace tallora
