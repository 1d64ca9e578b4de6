#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"
#include "features/taxpayer/domain/repositories/taxpayer_config_event_stream.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace tallora {

// Called as an upload goes out: bytes sent so far and bytes in all.
using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// The taxpayer feature's REST calls and its live configuration channel.
class TaxpayerRepository {
 public:
  virtual ~TaxpayerRepository() = default;

  virtual QCoro::Task<Taxpayer> getTaxpayer(QString tenantId) = 0;
  virtual QCoro::Task<> sync() = 0;
  // The environment the server switched to, upper-cased.
  virtual QCoro::Task<QString> switchEnvironment() = 0;
  virtual QCoro::Task<> uploadSignature(QByteArray bytes, QString fileName, QString password,
                                        UploadProgress onProgress = {}) = 0;
  virtual QCoro::Task<> uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress = {}) = 0;

  // The live events of `ruc`, at once; the stream belongs to the channel and
  // lives until `disconnect`, so hold it through a QPointer.
  virtual TaxpayerConfigEventStream* watchConfig(const QString& accessToken, const QString& ruc) = 0;
  // Closes the channel and ends its stream.
  virtual QCoro::Task<> disconnect() = 0;
};

}  // namespace tallora
