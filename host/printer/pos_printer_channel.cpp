#include "host/printer/pos_printer_channel.h"

namespace tallora::host {

void HandlePrinterMethodCall(const MethodCall&, std::unique_ptr<MethodResult> result) {
  // Raw printing is not available yet: every call is answered "not implemented".
  result->notImplemented();
}

void RegisterPosPrinterChannel(BinaryMessenger& messenger) {
  MethodChannel(messenger, kPosPrinterChannel).setMethodCallHandler(&HandlePrinterMethodCall);
}

}  // namespace tallora::host
