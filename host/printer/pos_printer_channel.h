#pragma once

#include "host/engine/method_channel.h"

#include <memory>

namespace tallora::host {

class BinaryMessenger;

inline const QString kPosPrinterChannel = QStringLiteral("com.tallora.app/pos_printer");

// Answers the app's printer calls ("listPrinters", "printBytes").
void HandlePrinterMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result);

// Registers HandlePrinterMethodCall on the printer channel of `messenger`.
void RegisterPosPrinterChannel(BinaryMessenger& messenger);

}  // namespace tallora::host
