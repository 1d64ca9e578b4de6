#include "features/onboarding/presentation/widgets/world_graphic.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace tallora {

WorldGraphic::WorldGraphic(QString imageAsset, QWidget* parent)
    : QWidget(parent), imageAsset_(std::move(imageAsset)), image_(new FittedImageLoader(this)) {
  setObjectName(QStringLiteral("WorldGraphic"));
  connect(image_, &FittedImageLoader::ready, this, qOverload<>(&QWidget::update));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WorldGraphic::setReveal(double reveal) {
  reveal_ = reveal;
  update();
}

void WorldGraphic::playReveal() {
  auto* animation = new QPropertyAnimation(this, "reveal", this);
  animation->setDuration(600);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorldGraphic::paintEvent(QPaintEvent*) {
  // Decoded at the size it is drawn, once per size and off the UI thread: the
  // reveal repaints every frame, and the first frame does not wait for it.
  image_->load(SigninImages::fileOf(imageAsset_), size(), devicePixelRatioF());
  const QPixmap& image = image_->pixmap();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(reveal_);
  const double scale = 0.9 + 0.1 * reveal_;
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(scale, scale);
  const QSizeF logical = image.deviceIndependentSize();
  painter.drawPixmap(QPointF(-logical.width() / 2.0, -logical.height() / 2.0), image);
}

}  // namespace tallora
