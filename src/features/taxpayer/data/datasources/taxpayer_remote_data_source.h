#pragma once

#include "features/taxpayer/data/models/taxpayer_model.h"
#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class HttpClient;
struct HttpResponse;

// The taxpayer feature's REST calls. Envelope replies are read strictly: a
// body that is not a JSON object fails with a StateError naming the call, a
// "success" that is not true with an ApiException (the server's code and
// message, or the call's own), and malformed keys with a FormatException.
// Error statuses reach the caller as the client's HttpTransportError.
class TaxpayerRemoteDataSource {
 public:
  virtual ~TaxpayerRemoteDataSource() = default;

  // GET "/taxpayer/" + tenant id.
  virtual QCoro::Task<TaxpayerModel> getTaxpayer(QString tenantId) = 0;
  // POST "/taxpayer/sync".
  virtual QCoro::Task<> sync() = 0;
  // PATCH "/taxpayer/environment/switch"; the new environment, upper-cased.
  virtual QCoro::Task<QString> switchEnvironment() = 0;
  // POST "/taxpayer/signature" as a form: "signaturePassword" and the "file".
  virtual QCoro::Task<> uploadSignature(QByteArray bytes, QString fileName, QString password,
                                        UploadProgress onProgress = {}) = 0;
  // POST "/taxpayer/logo" as a form with the "file".
  virtual QCoro::Task<> uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress = {}) = 0;
  // GET "/taxpayer/logo/" + RUC as raw bytes; none for a blank RUC (no
  // request) or an empty body.
  virtual QCoro::Task<std::optional<QByteArray>> getLogo(QString ruc) = 0;
};

class TaxpayerRemoteDataSourceImpl final : public TaxpayerRemoteDataSource {
 public:
  // `client` is the shared ApiClient's client.
  explicit TaxpayerRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

  QCoro::Task<TaxpayerModel> getTaxpayer(QString tenantId) override;
  QCoro::Task<> sync() override;
  QCoro::Task<QString> switchEnvironment() override;
  QCoro::Task<> uploadSignature(QByteArray bytes, QString fileName, QString password,
                                UploadProgress onProgress = {}) override;
  QCoro::Task<> uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress = {}) override;
  QCoro::Task<std::optional<QByteArray>> getLogo(QString ruc) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
