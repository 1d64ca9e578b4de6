#include "presentation/widgets/amount_label.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace tallora {
namespace {

int pixelSizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

}  // namespace

AmountLabel::AmountLabel(const QString& text, const QFont& font, QWidget* parent, int smallestSize)
    : QLabel(parent), largest_(font), smallest_(std::min(smallestSize, pixelSizeOf(font))) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setFont(font);
  setAmount(text);
}

void AmountLabel::setAmount(const QString& text) {
  setText(text);
  fit();
  updateGeometry();
}

void AmountLabel::setLargestFont(const QFont& font) {
  largest_ = font;
  smallest_ = std::min(smallest_, pixelSizeOf(font));
  fit();
  updateGeometry();
}

QFont AmountLabel::sized(int pixelSize) const {
  QFont font = largest_;
  font.setPixelSize(pixelSize);
  return font;
}

// As QLabel measures a line of plain text for its hint.
int AmountLabel::textWidth(const QFont& font) const {
  return QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine | int(alignment()), text()).width();
}

// Its frame (a style sheet's padding and border among it) and margins.
int AmountLabel::extraWidth() const {
  ensurePolished();
  return width() - contentsRect().width() + 2 * margin() + std::max(indent(), 0);
}

int AmountLabel::shownWidth() const { return textWidth(font()) + extraWidth(); }

QSize AmountLabel::sizeHint() const {
  return {textWidth(largest_) + extraWidth(), std::max(QLabel::sizeHint().height(), QFontMetrics(largest_).height())};
}

QSize AmountLabel::minimumSizeHint() const { return {textWidth(sized(smallest_)) + extraWidth(), sizeHint().height()}; }

void AmountLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

// The largest size whose text fits the width given; the smallest when none
// does (the minimum hint keeps a layout from giving less).
void AmountLabel::fit() {
  // Until a layout has placed it, it shows its own size.
  const int room = testAttribute(Qt::WA_Resized) ? width() - extraWidth() : QWIDGETSIZE_MAX;
  int size = pixelSizeOf(largest_);
  while (size > smallest_ && textWidth(sized(size)) > room) --size;
  const QFont chosen = sized(size);
  if (chosen != font()) setFont(chosen);
}

}  // namespace tallora
