#include "features/documents/presentation/widgets/document_pdf_view.h"

#include "platform/modules/app_module.h"
#include "presentation/widgets/module_unavailable_notice.h"

namespace tallora {

DocumentPdfView::DocumentPdfView(QWidget* parent) : QScrollArea(parent) { setObjectName(QStringLiteral("DocumentPdfView")); }

DocumentPdfView* DocumentPdfView::create(QWidget* parent) {
  // Static, so the lookup is made on the first call and its outcome serves every later view.
  static const AppModuleFunction<DocumentPdfView*(QWidget*)> make(QStringLiteral("tallora_pdf"), "tallora_make_document_pdf_view",
                                                      QStringLiteral("PDF"));
  if (make) return make.get()(parent);
  auto* standIn = new DocumentPdfView(parent);
  auto* notice = new QWidget;
  showModuleUnavailable(notice, make.error());
  standIn->setWidgetResizable(true);
  standIn->setWidget(notice);
  return standIn;
}

bool DocumentPdfView::setDocument(const QByteArray&) { return false; }

}  // namespace tallora
