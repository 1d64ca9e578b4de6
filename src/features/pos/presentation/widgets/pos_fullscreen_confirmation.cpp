/*
 * Moves a full-size content widget down with a drag and animates it back or out. One offset drives
 * everything: setOffset moves the content, fades it and repaints the dimmed area above it. A
 * single animation serves both the settle and the dismissal, and closing_ tells its finished
 * handler which one ended. Closing only emits the closed signal; hiding or deleting the widget is
 * left to whoever listens.
 */
#include "features/pos/presentation/widgets/pos_fullscreen_confirmation.h"

#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {

PosFullscreenConfirmation::PosFullscreenConfirmation(QWidget* parent)
    : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("PosFullscreenConfirmation"));
  setAttribute(Qt::WA_NoSystemBackground);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // Setting start and end values on a stopped animation can emit valueChanged too; without this
    // test that would move the sheet.
    if (animation_->state() == QAbstractAnimation::Running) setOffset(value.toDouble());
  });
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    if (closing_) {
      finish();
      return;
    }
    settling_ = false;
    setOffset(0);
  });
}

void PosFullscreenConfirmation::setContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  fade_ = new QGraphicsOpacityEffect(content_);
  fade_->setOpacity(1);
  content_->setGraphicsEffect(fade_);
  content_->setGeometry(0, 0, width(), height());
  // Changing the parent hides a widget, so it has to be shown again.
  content_->show();
}

double PosFullscreenConfirmation::contentOpacity() const {
  // Before the sheet has a height the progress is 0, which avoids a division by zero. Pulled 400
  // of 800, the opacity is 1 - 0.12 * 0.5 = 0.94.
  const double progress = height() > 0 ? std::clamp(offset_ / height(), 0.0, 1.0) : 0.0;
  return std::clamp(1 - 0.12 * progress, 0.88, 1.0);
}

void PosFullscreenConfirmation::dragStart() {
  if (closing_ || !settling_) return;
  // The finger takes the sheet over from wherever the settle left it.
  animation_->stop();
  settling_ = false;
}

void PosFullscreenConfirmation::dragUpdate(double dy) {
  // During a settle, movement is ignored until dragStart has taken over.
  if (closing_ || settling_) return;
  // The sheet cannot rise above its resting place: from 30, a move of -50 gives 0.
  const double next = std::max(0.0, offset_ + dy);
  if (next != offset_) setOffset(next);
}

void PosFullscreenConfirmation::dragEnd(double velocity) {
  if (closing_ || settling_) return;
  // Either limit is enough: 20 pixels at 900 dismisses, 149 at 899 settles back.
  if (offset_ >= kDismissDistance || velocity >= kDismissVelocity) dismissFromDrag();
  else resetPosition();
}

void PosFullscreenConfirmation::resetPosition() {
  if (offset_ <= 0 || closing_) return;
  settling_ = true;
  animation_->stop();
  animation_->setDuration(kSettleMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  animation_->setStartValue(offset_);
  animation_->setEndValue(0.0);
  animation_->start();
}

void PosFullscreenConfirmation::dismissFromDrag() {
  if (closing_) return;
  closing_ = true;
  settling_ = true;
  animation_->stop();
  animation_->setDuration(kDismissMs);
  animation_->setEasingCurve(QEasingCurve::InCubic);
  animation_->setStartValue(offset_);
  animation_->setEndValue(double(height()));
  animation_->start();
}

void PosFullscreenConfirmation::close() {
  if (closing_) return;
  closing_ = true;
  // Stopping a settle midway does not emit finished, so finish is called directly.
  animation_->stop();
  finish();
}

void PosFullscreenConfirmation::finish() {
  if (finished_) return;
  finished_ = true;
  emit closed();
}

void PosFullscreenConfirmation::setOffset(double offset) {
  offset_ = offset;
  if (content_) content_->move(0, int(offset_));
  if (fade_) fade_->setOpacity(contentOpacity());
  update();
}

void PosFullscreenConfirmation::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize keeps the current pull.
  if (content_) content_->setGeometry(0, int(offset_), width(), height());
}

void PosFullscreenConfirmation::paintEvent(QPaintEvent*) {
  // What the pull uncovers is dimmed, fading as the sheet leaves.
  if (offset_ <= 0) return;
  QPainter painter(this);
  const QColor barrier = roleColor(ColorRole::barrier, this);
  // Pulled 200 of 800, the barrier keeps 0.75 of its alpha.
  const double shown = 1 - std::clamp(offset_ / std::max(1, height()), 0.0, 1.0);
  painter.fillRect(rect(), withAlpha(barrier, barrier.alphaF() * shown));
}

}  // namespace tallora
