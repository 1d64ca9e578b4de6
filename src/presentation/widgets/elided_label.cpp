#include "presentation/widgets/elided_label.h"

#include <QEvent>

#include <algorithm>

namespace tallora {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  refresh();
}

QSize ElidedLabel::minimumSizeHint() const { return {std::min(40, QLabel::minimumSizeHint().width()), QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refresh();
}

// A style sheet can change the font after the text was first shortened.
void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refresh();
}

void ElidedLabel::refresh() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()));
  if (shown != text()) setText(shown);
}

}  // namespace tallora
