#pragma once

#include "host/engine/binary_messenger.h"

#include <QString>
#include <QVariant>

namespace tallora {
class StandardMethodCodec;
}  // namespace tallora

namespace tallora::host {

// The answer to one method call. It answers exactly once: a second answer is
// ignored and logged, and a result dropped unanswered answers "not
// implemented", so the caller never waits forever.
class MethodResult {
 public:
  MethodResult(QString channel, QString method, const StandardMethodCodec& codec, BinaryMessenger::Reply reply);
  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;
  ~MethodResult();

  void success(const QVariant& value = {});
  void error(const QString& code, const QString& message, const QVariant& details = {});
  void notImplemented();

 private:
  bool claim(const char* kind);
  void send(std::optional<QByteArray> reply);

  QString channel_;
  QString method_;
  const StandardMethodCodec& codec_;
  BinaryMessenger::Reply reply_;
  bool answered_ = false;
};

}  // namespace tallora::host
