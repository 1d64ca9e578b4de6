#include "presentation/widgets/cached_placeholder_line_edit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tallora {
namespace {

// QLineEdit's own margin around its text (private to Qt).
constexpr int kHorizontalMargin = 2;
// The width qt_format_text gives a line that is not wrapped.
constexpr qreal kUnwrappedWidth = 0x01000000;

}  // namespace

CachedPlaceholderLineEdit::CachedPlaceholderLineEdit(QWidget* parent) : QLineEdit(parent) {}

CachedPlaceholderLineEdit::~CachedPlaceholderLineEdit() = default;

void CachedPlaceholderLineEdit::setPlaceholder(const QString& text) {
  if (text == placeholder_) return;
  // Screen readers hear it as they hear Qt's placeholder.
  if (accessibleDescription().isEmpty() || accessibleDescription() == placeholder_) setAccessibleDescription(text);
  placeholder_ = text;
  whole_.reset();
  update();
}

void CachedPlaceholderLineEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::LayoutDirectionChange) {
    whole_.reset();
  }
  QLineEdit::changeEvent(event);
}

void CachedPlaceholderLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  composing_ = !event->preeditString().isEmpty();
  QLineEdit::inputMethodEvent(event);
}

std::unique_ptr<QTextLayout> CachedPlaceholderLineEdit::layOut(const QString& text, Qt::LayoutDirection direction) const {
  // One line, as QPainter::drawText lays it out.
  auto layout = std::make_unique<QTextLayout>(text, font(), this);
  QTextOption option;
  option.setTextDirection(direction);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  QTextLine row = layout->createLine();
  row.setLineWidth(kUnwrappedWidth);
  row.setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

void CachedPlaceholderLineEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  // Shown when Qt shows its own: nothing typed or being composed, and not centred under the cursor.
  if (placeholder_.isEmpty() || !text().isEmpty() || composing_ || ((alignment() & Qt::AlignHCenter) && hasFocus())) {
    return;
  }
  const QFontMetrics metrics = fontMetrics();
  const Qt::LayoutDirection direction = placeholder_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  if (!whole_) {
    whole_ = layOut(placeholder_, direction);
    elided_.reset();
    // The whole placeholder's height, as QLineEdit measures it for the line's place.
    placeholderHeight_ = std::max(metrics.boundingRect(placeholder_).height(), metrics.height());
  }
  // Where QLineEdit puts its placeholder: its contents less the text margins, then a line of that
  // height within its own margin, centred.
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
  const QRect line(contents.x() + kHorizontalMargin, contents.y() + (contents.height() - placeholderHeight_ + 1) / 2,
                   contents.width() - 2 * kHorizontalMargin, placeholderHeight_);
  // The field's width changes with what its neighbours show; only a width too narrow for the
  // whole text needs it elided again.
  const QTextLayout* layout = whole_.get();
  if (whole_->lineAt(0).naturalTextWidth() > line.width()) {
    if (!elided_ || elidedWidth_ != line.width()) {
      elided_ = layOut(metrics.elidedText(placeholder_, Qt::ElideRight, line.width()), direction);
      elidedWidth_ = line.width();
    }
    layout = elided_.get();
  }
  const QTextLine row = layout->lineAt(0);
  const Qt::Alignment horizontal = QStyle::visualAlignment(direction, alignment()) & Qt::AlignHorizontal_Mask;
  qreal x = 0;
  if (horizontal & Qt::AlignRight) {
    x = line.width() - row.horizontalAdvance();
  } else if (horizontal & Qt::AlignHCenter) {
    x = (line.width() - row.horizontalAdvance()) / 2;
  }
  QPainter painter(this);
  painter.setClipRect(contents);
  painter.setPen(palette().placeholderText().color());
  row.draw(&painter, QPointF(line.x() + x, line.y() + (line.height() - (row.ascent() + row.descent())) / 2));
}

}  // namespace tallora
