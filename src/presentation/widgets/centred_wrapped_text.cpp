#include "presentation/widgets/centred_wrapped_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tallora {

QHBoxLayout* centredWrappedText(QWidget* label) {
  label->setSizePolicy(QSizePolicy::Expanding, label->sizePolicy().verticalPolicy());
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(label, 100);  // the label first takes the room, up to its maximum width
  row->addStretch(1);
  return row;
}

int oneLineWidth(const QLabel* label) {
  label->ensurePolished();
  // Measured as the label lays its text out: a plain advance can fall a
  // pixel short of a line's bounding box and wrap the last word.
  const int text = label->fontMetrics()
                       .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextWordWrap, label->text())
                       .width();
  const QMargins margins = label->contentsMargins();
  return text + margins.left() + margins.right() + 2 * label->margin();
}

}  // namespace tallora
