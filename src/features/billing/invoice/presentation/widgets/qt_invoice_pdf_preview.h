#pragma once

#include "features/billing/invoice/presentation/widgets/invoice_pdf_preview.h"
#include "features/billing/invoice/presentation/widgets/pdf_page_column.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QScrollArea>

namespace tallora {

// The pages of a PDF, rendered by Qt's PDF renderer one under the other as
// wide as the view, and nothing else: printing and sharing belong to the
// screen around it. The PDF module's own.
class QtInvoicePdfPreview final : public InvoicePdfPreview {
 public:
  explicit QtInvoicePdfPreview(QWidget* parent);
  ~QtInvoicePdfPreview() override;

  // Shows `pdf`; false (and nothing shown) when it cannot be read.
  bool setDocument(const QByteArray& pdf) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void renderPages();

  PdfPageColumn pages_;
  QList<QImage> rendered_;  // each page once, finer than any panel shows it
  int renderedWidth_ = 0;
};

}  // namespace tallora
