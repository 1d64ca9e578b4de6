#include "features/pos/presentation/widgets/pos_search_field_parts.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

// Qt's own blur, the one its drop shadow filter uses (exported by Qt Widgets).
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

namespace tallora {
namespace {

double opacityOf(const QWidget* widget) {
  if (widget->isHidden()) return 0;
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
  return effect ? effect->opacity() : 1;
}

QSize ownSize(const QWidget* widget) {
  return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

void setOpacity(QWidget* widget, double opacity) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace

PosSearchTrailingSlot::PosSearchTrailingSlot(QWidget* parent)
    : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setFixedSize(0, 0);
  animation_->setDuration(kSwitchMs);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { step(value.toDouble()); });
  connect(animation_, &QVariantAnimation::finished, this, &PosSearchTrailingSlot::settle);
}

void PosSearchTrailingSlot::addChoice(QWidget* widget) {
  widget->setParent(this);
  widget->hide();
  choices_.append(widget);
  from_.append(0);
}

bool PosSearchTrailingSlot::isSwitching() const { return animation_->state() == QAbstractAnimation::Running; }

void PosSearchTrailingSlot::display(QWidget* widget) {
  if (widget == current_) return;
  animation_->stop();
  current_ = widget;
  for (qsizetype i = 0; i < choices_.size(); ++i) {
    QWidget* choice = choices_.at(i);
    from_[i] = opacityOf(choice);
    // Only the widget coming in takes the pointer.
    choice->setAttribute(Qt::WA_TransparentForMouseEvents, choice != current_);
  }
  if (current_) {
    if (current_->isHidden()) setOpacity(current_, 0);
    current_->show();
  }
  if (!isVisible() || interfaceMotionReduced()) {
    settle();
    return;
  }
  place();
  animation_->start();
}

void PosSearchTrailingSlot::step(double t) {
  const QEasingCurve in(QEasingCurve::OutCubic);
  const QEasingCurve out(QEasingCurve::InCubic);
  for (qsizetype i = 0; i < choices_.size(); ++i) {
    QWidget* choice = choices_.at(i);
    if (choice->isHidden()) continue;
    const double from = from_.at(i);
    setOpacity(choice, choice == current_ ? from + (1 - from) * in.valueForProgress(t)
                                          : from * out.valueForProgress(1 - t));
  }
}

void PosSearchTrailingSlot::settle() {
  for (QWidget* choice : choices_) {
    choice->setGraphicsEffect(nullptr);
    choice->setVisible(choice == current_);
  }
  place();
}

void PosSearchTrailingSlot::place() {
  // As large as whatever it shows, the widget fading out included.
  QSize size(0, 0);
  for (QWidget* choice : choices_) {
    if (!choice->isHidden()) size = size.expandedTo(ownSize(choice));
  }
  setFixedSize(size);
  centreChoices();
}

void PosSearchTrailingSlot::centreChoices() {
  for (QWidget* choice : choices_) {
    const QSize own = ownSize(choice).boundedTo(size());
    choice->setGeometry(QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own));
  }
}

void PosSearchTrailingSlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  centreChoices();
}

PosSearchBoxShadow::PosSearchBoxShadow(double blurRadius, QPointF offset, QObject* parent)
    : QGraphicsEffect(parent), blurRadius_(blurRadius), offset_(offset) {}

void PosSearchBoxShadow::setColor(const QColor& colour) {
  if (colour == colour_) return;
  QColor opaque = colour;
  opaque.setAlpha(255);
  if (opaque != tint_) shadow_ = QImage();
  tint_ = opaque;
  colour_ = colour;
  update();
}

QRectF PosSearchBoxShadow::boundingRectFor(const QRectF& rect) const {
  return rect.united(rect.translated(offset_).adjusted(-blurRadius_, -blurRadius_, blurRadius_, blurRadius_));
}

void PosSearchBoxShadow::draw(QPainter* painter) {
  if (colour_.alpha() == 0) {
    drawSource(painter);
    return;
  }
  const QRect source = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
  const QSize key = source.size() * painter->device()->devicePixelRatio();
  if (shadow_.isNull() || key != madeFor_) {
    // As QPixmapDropShadowFilter does it: the source's alpha offset, blurred, then filled with the colour.
    QPoint at;
    const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &at, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (picture.isNull()) {
      drawSource(painter);
      return;
    }
    QImage moved(picture.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(picture.devicePixelRatio());
    moved.fill(0);
    QPainter mover(&moved);
    mover.setCompositionMode(QPainter::CompositionMode_Source);
    mover.drawPixmap(offset_, picture);
    mover.end();
    shadow_ = QImage(moved.size(), QImage::Format_ARGB32_Premultiplied);
    shadow_.setDevicePixelRatio(picture.devicePixelRatio());
    shadow_.fill(0);
    QPainter blur(&shadow_);
    qt_blurImage(&blur, moved, blurRadius_, false, true);
    blur.setCompositionMode(QPainter::CompositionMode_SourceIn);
    blur.fillRect(shadow_.rect(), tint_);
    blur.end();
    shadowAt_ = at - source.topLeft();
    madeFor_ = key;
  }
  // The colour's alpha is the opacity the shadow is drawn with, so a fading focus look blurs nothing again.
  painter->save();
  painter->setWorldTransform(QTransform());
  painter->setOpacity(painter->opacity() * colour_.alphaF());
  painter->drawImage(source.topLeft() + shadowAt_, shadow_);
  painter->restore();
  drawSource(painter);
}

PosSearchBoxLook::PosSearchBoxLook(QWidget* box, QWidget* field, double radius, RestFill restFill)
    : QObject(box),
      box_(box),
      field_(field),
      radius_(radius),
      restFill_(restFill),
      animation_(new QVariantAnimation(this)) {
  animation_->setDuration(kFocusMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setFocusLook(value.toDouble()); });
  field_->installEventFilter(this);
}

bool PosSearchBoxLook::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

bool PosSearchBoxLook::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const double to = event->type() == QEvent::FocusIn ? 1.0 : 0.0;
    const bool running = isAnimating();
    if (!(running ? animation_->endValue().toDouble() == to : focus_ == to)) {
      animation_->stop();
      if (!box_->isVisible() || interfaceMotionReduced()) {
        setFocusLook(to);
      } else {
        animation_->setStartValue(focus_);
        animation_->setEndValue(to);
        animation_->start();
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void PosSearchBoxLook::setFocusLook(double value) {
  focus_ = value;
  // The shadow is worn only while some of the focus look shows.
  auto* shadow = qobject_cast<PosSearchBoxShadow*>(box_->graphicsEffect());
  if (focus_ > 0) {
    if (!shadow) {
      shadow = new PosSearchBoxShadow(18, QPointF(0, 4), box_);
      box_->setGraphicsEffect(shadow);
    }
    QColor colour = AppTheme::accent();
    colour.setAlphaF(static_cast<float>(0.16 * focus_));
    shadow->setColor(colour);
  } else if (shadow) {
    box_->setGraphicsEffect(nullptr);
  }
  box_->update();
}

void PosSearchBoxLook::paint(QPainter& painter) const {
  const AppThemeData& theme = AppTheme::themeOf(box_);
  const ColorScheme& c = theme.scheme;
  const QColor fill = mix(restFill_(theme), c.surfaceContainerLowest, focus_);
  const QColor edge = mix(c.outlineVariant, AppTheme::accent(), focus_);
  const qreal ratio = box_->devicePixelRatioF();
  const QSize size = box_->size() * ratio;
  if (picture_.size() != size || picture_.devicePixelRatio() != ratio || fill != pictureFill_ || edge != pictureEdge_) {
    picture_ = QPixmap(size);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter drawing(&picture_);
    drawing.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(box_->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    drawing.fillPath(box, fill);
    drawing.setPen(QPen(edge, 1));
    drawing.drawPath(box);
    pictureFill_ = fill;
    pictureEdge_ = edge;
  }
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace tallora
