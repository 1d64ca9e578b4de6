/*
 * Animates the target's maximum height between its present and its natural height; setShown starts
 * or reverses the run, and settle ends it by lifting the limit and applying the wanted visibility.
 */
#include "presentation/widgets/height_reveal.h"

#include "presentation/theme/theme_cross_fade.h"

#include <QVariantAnimation>
#include <QWidget>

namespace tallora {

HeightReveal::HeightReveal(QWidget* target, int durationMs)
    : QObject(target), target_(target), animation_(new QVariantAnimation(this)), shown_(!target->isHidden()) {
  animation_->setDuration(durationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { target_->setMaximumHeight(value.toInt()); });
  connect(animation_, &QVariantAnimation::finished, this, &HeightReveal::settle);
}

bool HeightReveal::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void HeightReveal::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // Read before the limit changes, so a run reversed at 30 of 80 px goes on from 30.
  const int from = target_->isHidden() ? 0 : target_->height();
  animation_->stop();
  const QWidget* parent = target_->parentWidget();
  if (interfaceMotionReduced() || !parent || !parent->isVisible()) {
    settle();
    return;
  }
  target_->setMaximumHeight(from);
  target_->show();
  const int width = target_->width() > 0 ? target_->width() : parent->width();
  // Wrapped text needs a height that depends on the width it gets.
  const int natural = target_->hasHeightForWidth() ? target_->heightForWidth(width) : target_->sizeHint().height();
  animation_->setStartValue(from);
  animation_->setEndValue(shown ? natural : 0);
  animation_->start();
}

void HeightReveal::settle() {
  // A limit left in place would stop the widget from growing with later content.
  target_->setMaximumHeight(QWIDGETSIZE_MAX);
  target_->setVisible(shown_);
}

}  // namespace tallora
