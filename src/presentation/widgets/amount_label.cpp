#include "presentation/widgets/amount_label.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>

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

// Its frame (a style sheet's padding and border among it), its margins and,
// as QLabel adds it, the indent on the side it is aligned to: unless one is
// set, a framed label's is the width of an "x" at its font.
int AmountLabel::extraWidth(const QFont& font) const {
  ensurePolished();
  int indented = 0;
  if (QStyle::visualAlignment(layoutDirection(), alignment()) & (Qt::AlignLeft | Qt::AlignRight)) {
    indented = indent() < 0 && frameWidth() > 0 ? QFontMetrics(font).horizontalAdvance(u'x') - 2 * margin() : indent();
  }
  return width() - contentsRect().width() + 2 * margin() + std::max(indented, 0);
}

int AmountLabel::needs(const QFont& font) const { return textWidth(font) + extraWidth(font); }

int AmountLabel::shownWidth() const { return needs(font()); }

QSize AmountLabel::sizeHint() const {
  return {needs(largest_), std::max(QLabel::sizeHint().height(), QFontMetrics(largest_).height())};
}

QSize AmountLabel::minimumSizeHint() const { return {needs(sized(smallest_)), sizeHint().height()}; }

void AmountLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

// The largest size whose text fits the width given; the smallest when none
// does (the minimum hint keeps a layout from giving less).
void AmountLabel::fit() {
  // Until a layout has placed it, it shows its own size.
  const int room = testAttribute(Qt::WA_Resized) ? width() : QWIDGETSIZE_MAX;
  int size = pixelSizeOf(largest_);
  while (size > smallest_ && needs(sized(size)) > room) --size;
  const QFont chosen = sized(size);
  if (chosen != font()) setFont(chosen);
}

}  // namespace tallora
