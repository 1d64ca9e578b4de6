/*
 * Draws one line of text whose opacity and vertical offset both follow a single progress value
 * from 0 to 1. setText restarts the animation for new words, its ticks store the progress and ask
 * for a repaint, and paintEvent turns the progress into the picture. At rest the progress is 1:
 * full opacity, no offset.
 */
#include "features/assistant/presentation/voice/assistant_voice_slide_label.h"

#include "presentation/theme/theme_cross_fade.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tallora {

AssistantVoiceSlideLabel::AssistantVoiceSlideLabel(double rise, int durationMs, QWidget* parent)
    : QWidget(parent), rise_(rise), durationMs_(durationMs), animation_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(durationMs_);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    update();
  });
}

void AssistantVoiceSlideLabel::setText(const QString& text, const QColor& color, QFont::Weight weight) {
  const bool newText = text != text_;
  if (!newText && color == color_ && weight == weight_) return;
  text_ = text;
  color_ = color;
  weight_ = weight;
  setAccessibleName(text);
  // A hidden label or reduced motion skips the restart, so new words don't begin from transparent.
  if (newText && isVisible() && !interfaceMotionReduced()) {
    // start() does nothing on a running animation, so it is stopped first; words that change in
    // mid-slide then begin again from 0.
    animation_->stop();
    progress_ = 0;
    animation_->start();
  }
  updateGeometry();
  update();
}

QFont AssistantVoiceSlideLabel::textFont() const {
  QFont font = this->font();
  font.setWeight(weight_);
  return font;
}

QSize AssistantVoiceSlideLabel::sizeHint() const {
  // Measured with the chosen weight, as paintEvent draws it; the widget's plain font could give
  // too small a width and cut the text.
  const QFontMetrics metrics(textFont());
  return {metrics.horizontalAdvance(text_) + 4, metrics.height() + 4};
}

void AssistantVoiceSlideLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(textFont());
  painter.setOpacity(progress_);
  QColor color = color_;
  // Covers the time before setText has supplied a valid colour.
  if (!color.isValid()) color = palette().color(QPalette::WindowText);
  painter.setPen(color);
  // With a rise of 0.15 and a height of 20, the text starts 3 pixels low, is 1.5 low at progress
  // 0.5 and ends in place.
  const QRectF place = QRectF(rect()).translated(0, (1 - progress_) * rise_ * height());
  const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideRight, width());
  painter.drawText(place, Qt::AlignCenter, shown);
}

}  // namespace tallora
