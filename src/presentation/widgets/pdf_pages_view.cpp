/*
 * Makes the PDF view through a function taken from a module, or else a plain scroll area holding a
 * notice with the error.
 */
#include "presentation/widgets/pdf_pages_view.h"

#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

PdfPagesView::PdfPagesView(QWidget* parent) : QScrollArea(parent) { setObjectName(QStringLiteral("PdfPagesView")); }

PdfPagesView* PdfPagesView::create(QWidget* parent) {
  // Static, so one object, made on the first call, serves the later ones too.
  static const AppModuleFunction<PdfPagesView*(QWidget*)> make(QStringLiteral("tallora_pdf"),
                                                               "tallora_make_pdf_pages_view", QStringLiteral("PDF"));
  if (make) return make.get()(parent);
  auto* standIn = new PdfPagesView(parent);
  auto* notice = new QWidget;
  showModuleUnavailable(notice, make.error());
  standIn->setWidgetResizable(true);
  standIn->setWidget(notice);
  return standIn;
}

bool PdfPagesView::setDocument(const QByteArray&) { return false; }

}  // namespace tallora
