/*
 * Chooses between the PDF module's viewer and a plain scroll area holding a notice with the load
 * error.
 */
#include "features/billing/invoice/presentation/widgets/invoice_pdf_preview.h"

#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

InvoicePdfPreview::InvoicePdfPreview(QWidget* parent) : QScrollArea(parent) { setObjectName(QStringLiteral("InvoicePdfPreview")); }

InvoicePdfPreview* InvoicePdfPreview::create(QWidget* parent) {
  // Built on the first call and kept for later ones.
  static const AppModuleFunction<InvoicePdfPreview*(QWidget*)> make(QStringLiteral("tallora_pdf"), "tallora_make_invoice_pdf_preview",
                                                      QStringLiteral("PDF"));
  if (make) return make.get()(parent);
  auto* standIn = new InvoicePdfPreview(parent);
  auto* notice = new QWidget;
  showModuleUnavailable(notice, make.error());
  standIn->setWidgetResizable(true);
  standIn->setWidget(notice);
  return standIn;
}

bool InvoicePdfPreview::setDocument(const QByteArray&) { return false; }

}  // namespace tallora
