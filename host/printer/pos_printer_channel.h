#pragma once

#include "host/engine/method_channel.h"

#include <QString>

#include <memory>

namespace tallora::host {

class BinaryMessenger;
class PrintSpooler;

inline const QString kPosPrinterChannel = QStringLiteral("com.tallora.app/pos_printer");
inline const QString kRawJobName = QStringLiteral("Factura Tallora");

// Answers the app's printer calls: "listPrinters" with the system's printers
// ({"id", "name"}, both the printer's name), "printBytes" with true once
// every byte of {"printerId", "bytes"} went to the spooler as one raw job.
// Errors: "INVALID_ARGUMENTS", "PRINTER_UNAVAILABLE" (also for a name the
// system does not list), "PRINT_FAILED" (the job is cancelled, never ended
// with part of the ticket). Other methods: not implemented.
void HandlePrinterMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result);
void HandlePrinterMethodCall(PrintSpooler& spooler, const MethodCall& call, std::unique_ptr<MethodResult> result);

// Registers HandlePrinterMethodCall on the printer channel of `messenger`.
void RegisterPosPrinterChannel(BinaryMessenger& messenger);

}  // namespace tallora::host
