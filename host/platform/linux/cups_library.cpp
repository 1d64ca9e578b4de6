/*
 * Opens the CUPS client library at run time and hands out a single table of its functions. The
 * first call to get() runs load(), which opens the library, fills the table symbol by symbol and
 * yields nothing if a step fails. The outcome is kept in a function-local static, so a failure is
 * as final as a success and is not tried again.
 */
#include "host/platform/linux/cups_library.h"

#include "src/core/logging/debug_console.h"

#include <QLibrary>

#include <optional>

namespace tallora::host {
namespace {

// The cast takes its type from the field passed in, so each pointer gets the signature that the
// CUPS header declares for it.
template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  return function != nullptr;
}

std::optional<CupsLibrary> load() {
  // Kept loaded for the rest of the process: jobs and destinations it handed out may still be in use.
  QLibrary library(QStringLiteral("cups"), 2);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) {
    debugLog(QStringLiteral("[PRINTER] No se pudo cargar la biblioteca de CUPS: ") + library.errorString());
    return std::nullopt;
  }
  CupsLibrary cups{};
  // The chain stops at the first missing symbol, and a partly filled table is never handed out.
  const bool complete = resolve(library, "cupsCreateJob", cups.createJob) &&
                        resolve(library, "cupsStartDocument", cups.startDocument) &&
                        resolve(library, "cupsWriteRequestData", cups.writeRequestData) &&
                        resolve(library, "cupsFinishDocument", cups.finishDocument) &&
                        resolve(library, "cupsCancelJob2", cups.cancelJob2) &&
                        resolve(library, "cupsGetDests2", cups.getDests2) &&
                        resolve(library, "cupsGetNamedDest", cups.getNamedDest) &&
                        resolve(library, "cupsFreeDests", cups.freeDests);
  if (!complete) {
    debugLog(QStringLiteral("[PRINTER] La biblioteca de CUPS no tiene las funciones esperadas: ") +
             library.errorString());
    return std::nullopt;
  }
  return cups;
}

}  // namespace

const CupsLibrary* CupsLibrary::get() {
  // Thread-safe once: the printer channel may call from its worker.
  static const std::optional<CupsLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace tallora::host
