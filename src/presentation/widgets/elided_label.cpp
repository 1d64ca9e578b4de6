#include "presentation/widgets/elided_label.h"

#include <QEvent>
#include <QStringList>
#include <QTextLayout>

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

void ElidedLabel::setMaximumLines(int lines) {
  maximumLines_ = std::max(1, lines);
  refresh();
}

void ElidedLabel::refresh() {
  const int room = std::max(0, width());
  // The lines are broken here, as they will be shown, so that only the last
  // one that fits gets the "…".
  QStringList lines;
  QTextLayout layout(full_, font());
  layout.beginLayout();
  while (lines.size() < maximumLines_) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(room);
    const bool last = lines.size() == maximumLines_ - 1;
    const int end = line.textStart() + line.textLength();
    // A last line is shortened when text follows it, or when it is one word
    // wider than the room (a line cannot break inside a word).
    lines.append(last && (end < full_.size() || line.naturalTextWidth() > room)
                     ? fontMetrics().elidedText(full_.mid(line.textStart()), Qt::ElideRight, room)
                     : full_.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  const QString shown = lines.join(u'\n');
  if (shown != text()) setText(shown);
}

}  // namespace tallora
