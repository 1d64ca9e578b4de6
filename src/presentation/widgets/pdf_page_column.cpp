#include "presentation/widgets/pdf_page_column.h"

#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kMargin = 16;

}  // namespace

PdfPageColumn::PdfPageColumn(QScrollArea& view) : view_(&view), content_(new QWidget), column_(new QVBoxLayout(content_)) {
  view.setWidgetResizable(true);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column_->setSpacing(12);
  view.setWidget(content_);
}

int PdfPageColumn::pageWidth() const {
  // From the view's own width, the bar's room always kept: measured on the
  // viewport, the width would change as the bar comes and goes, and pages
  // drawn at each width would make it come and go again, for ever.
  const int inner = view_->width() - 2 * view_->frameWidth();
  return std::max(120, inner - 2 * kMargin - view_->verticalScrollBar()->sizeHint().width());
}

void PdfPageColumn::show(const QList<QImage>& pages, const QString& objectName) {
  while (QLayoutItem* item = column_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (pages.isEmpty()) return;
  for (const QImage& image : pages) {
    auto* label = new QLabel(content_);
    label->setObjectName(objectName);
    label->setPixmap(QPixmap::fromImage(image));
    // The PDF module reaches the theme through roleColor alone (app_exports.map).
    label->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;")
                             .arg(cssColor(roleColor(ColorRole::paper, label)),
                                  cssColor(roleColor(ColorRole::paperShadow, label))));
    // The picture and its border, never squeezed: a label laid out before the
    // view had its size would otherwise cut the page at both ends.
    label->setFixedSize(image.deviceIndependentSize().toSize() + QSize(2, 2));
    column_->addWidget(label, 0, Qt::AlignHCenter);
  }
  column_->addStretch(1);
}

}  // namespace tallora
