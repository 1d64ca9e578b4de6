/*
 * Turns printer requests into calls on the host's method channel and the host's replies into a
 * value or a PosPrinterChannelError. Both public methods only name the method and pack its
 * arguments; call() does the waiting and sorts the outcomes. installHostPosPrinterChannel hands
 * such a channel to the printer service.
 */
#include "features/billing/invoice/printing/host_pos_printer_channel.h"

#include "features/billing/invoice/application/printing/pos_printer_service.h"

#include <QVariantMap>

namespace tallora {

HostPosPrinterChannel::HostPosPrinterChannel(EngineBinding::MessageSender sender)
    : channel_(std::move(sender), kPosPrinterChannelName) {}

QCoro::Task<QVariant> HostPosPrinterChannel::listPrinters() { return call(QStringLiteral("listPrinters"), {}); }

QCoro::Task<QVariant> HostPosPrinterChannel::printBytes(QString printerId, QByteArray bytes) {
  return call(QStringLiteral("printBytes"), QVariantMap{{QStringLiteral("printerId"), printerId},
                                                        {QStringLiteral("bytes"), bytes}});
}

// Takes its arguments by value because the coroutine can outlive the caller's own variables.
QCoro::Task<QVariant> HostPosPrinterChannel::call(QString method, QVariant arguments) {
  std::optional<MethodEnvelope> answer;
  try {
    answer = co_await channel_.invokeMethod(std::move(method), std::move(arguments));
  } catch (const CodecError&) {
    // An undecodable reply gets the same error type as a refusal, so callers can handle both in
    // one place.
    throw PosPrinterChannelError(QStringLiteral("INVALID_MESSAGE"),
                                 QStringLiteral("La respuesta de la impresora no es válida."));
  }
  // An empty answer means nobody handled the method, which differs from a handled call that
  // failed.
  if (!answer) {
    throw PosPrinterChannelError(QStringLiteral("NOT_IMPLEMENTED"),
                                 QStringLiteral("La impresión de tickets no está disponible."));
  }
  if (!answer->isSuccess) throw PosPrinterChannelError(answer->errorCode, answer->errorMessage);
  co_return answer->value;
}

void installHostPosPrinterChannel(const EngineBinding& binding) {
  PosPrinterService::installChannel(std::make_shared<HostPosPrinterChannel>(binding.messageSender()));
}

}  // namespace tallora
