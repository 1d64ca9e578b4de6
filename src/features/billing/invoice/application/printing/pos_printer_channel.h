#pragma once

#include "core/errors/app_errors.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariant>

namespace tallora {

inline const QString kPosPrinterChannelName = QStringLiteral("com.tallora.app/pos_printer");

// An error answered by the host on the printer channel: "PRINTER_UNAVAILABLE",
// "PRINT_FAILED", "INVALID_ARGUMENTS", or "NOT_IMPLEMENTED" when no host
// answers the channel. Its text form is the platform's:
// PlatformException(PRINT_FAILED, mensaje, null, null).
class PosPrinterChannelError : public AppError {
 public:
  PosPrinterChannelError(QString code, const QString& message) : AppError(message), code_(std::move(code)) {}
  const QString& code() const { return code_; }
  QString toString() const override {
    return QStringLiteral("PlatformException(") + code_ + QStringLiteral(", ") + message() +
           QStringLiteral(", null, null)");
  }

 private:
  QString code_;
};

// The app's end of the printer channel "com.tallora.app/pos_printer".
class PosPrinterChannel {
 public:
  virtual ~PosPrinterChannel() = default;
  // "listPrinters": what the host answered (a list of maps, normally).
  virtual QCoro::Task<QVariant> listPrinters() = 0;
  // "printBytes" with {"printerId", "bytes"}: the host's answer, or a
  // PosPrinterChannelError.
  virtual QCoro::Task<QVariant> printBytes(QString printerId, QByteArray bytes) = 0;
};

}  // namespace tallora
