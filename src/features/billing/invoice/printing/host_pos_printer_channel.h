#pragma once

#include "features/billing/invoice/application/printing/pos_printer_channel.h"
#include "platform/engine/engine_binding.h"
#include "platform/engine/host_method_channel.h"

namespace tallora {

// The printer channel the host registered on the main window's engine. An
// error the host answers becomes a PosPrinterChannelError with its code and
// message; no answer at all is "NOT_IMPLEMENTED".
class HostPosPrinterChannel final : public PosPrinterChannel {
 public:
  explicit HostPosPrinterChannel(EngineBinding::MessageSender sender);

  QCoro::Task<QVariant> listPrinters() override;
  QCoro::Task<QVariant> printBytes(QString printerId, QByteArray bytes) override;

 private:
  QCoro::Task<QVariant> call(QString method, QVariant arguments);

  HostMethodChannel channel_;
};

// Gives the shared receipt-printer service the printer channel of `binding`'s
// engine. Only the main window's engine has one: the customer display cannot print.
void installHostPosPrinterChannel(const EngineBinding& binding);

}  // namespace tallora
