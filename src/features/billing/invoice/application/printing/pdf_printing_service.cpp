/*
 * Obtains the printing service from a factory function exported by the PDF module.
 */
#include "features/billing/invoice/application/printing/pdf_printing_service.h"

#include "core/errors/app_errors.h"
#include "platform/modules/app_module.h"

namespace tallora {

std::shared_ptr<PdfPrintingService> PdfPrintingService::create() {
  static const AppModuleFunction<PdfPrintingService*()> make(QStringLiteral("tallora_pdf"),
                                                             "tallora_make_pdf_printing_service", QStringLiteral("PDF"));
  if (!make) throw StateError(make.error());
  // Each call runs the factory again, and the shared pointer owns and deletes what it returns.
  return std::shared_ptr<PdfPrintingService>(make.get()());
}

}  // namespace tallora
