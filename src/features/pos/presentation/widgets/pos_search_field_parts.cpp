#include "features/pos/presentation/widgets/pos_search_field_parts.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QtMath>
#include <QVariantAnimation>

#include <algorithm>

// Qt's own blur, the one its drop shadow filter uses (exported by Qt Widgets).
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

namespace tallora {
namespace {

// The search box: a rounded fill inside a one-pixel border, whose outer edge is the rect's.
void drawBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& edge) {
  QPainterPath box;
  box.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(box, fill);
  painter.setPen(QPen(edge, 1));
  painter.drawPath(box);
}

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
  place();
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
  // As large as the largest choice, shown or not: the field beside it keeps its width, so a
  // scanned code does not lay the box out and paint the field again as the clear button and
  // the spinner come and go.
  QSize size(0, 0);
  for (QWidget* choice : choices_) size = size.expandedTo(ownSize(choice));
  setFixedSize(size);
  centreChoices();
}

void PosSearchTrailingSlot::centreChoices() {
  for (QWidget* choice : choices_) {
    const QSize own = ownSize(choice).boundedTo(size());
    choice->setGeometry(QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own));
  }
}

void PosSearchTrailingSlot::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The choices' own sizes follow the style sheet and the font, which reach them first.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) place();
}

void PosSearchTrailingSlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  centreChoices();
}

PosSearchBoxShadow::PosSearchBoxShadow(QWidget* box, double cornerRadius, double blurRadius, QPoint offset)
    : QWidget(box->parentWidget()),
      box_(box),
      cornerRadius_(cornerRadius),
      blurRadius_(blurRadius),
      offset_(offset) {
  setObjectName(QStringLiteral("posSearchBoxShadow"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  box_->installEventFilter(this);
  follow();
}

void PosSearchBoxShadow::setColor(const QColor& colour) {
  if (colour == colour_) return;
  const bool wasWorn = colour_.alpha() > 0;
  QColor opaque = colour;
  opaque.setAlpha(255);
  if (opaque != tint_) shadow_ = QImage();
  tint_ = opaque;
  colour_ = colour;
  if (wasWorn != (colour_.alpha() > 0)) follow();
  update();
}

bool PosSearchBoxShadow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
      case QEvent::ZOrderChange:
        follow();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PosSearchBoxShadow::follow() {
  QWidget* parent = box_->parentWidget();
  if (!parent) {
    hide();
    return;
  }
  if (parentWidget() != parent) setParent(parent);
  // Where QGraphicsDropShadowEffect would draw: the box, and the box offset and grown by the blur;
  // within the parent, which would cut it there anyway.
  const QRect box = box_->geometry();
  const int margin = qCeil(blurRadius_);
  spread_ = box.united(box.translated(offset_).adjusted(-margin, -margin, margin, margin));
  setGeometry(spread_ & parent->rect());
  const bool worn = colour_.alpha() > 0 && box_->isVisibleTo(parent);
  setVisible(worn);
  if (worn) stackUnder(box_);
}

void PosSearchBoxShadow::paintEvent(QPaintEvent* event) {
  if (colour_.alpha() == 0) return;
  // The box is opaque but for its rounded corners and its antialiased edge, and paints over the
  // rest: a key typed into its field repaints mostly what lies under the box, where the shadow
  // never shows.
  const QRect box(box_->pos() - pos(), box_->size());
  const int corner = qCeil(cornerRadius_) + 1;
  const QRegion shows =
      event->region() - QRegion(box.adjusted(corner, 1, -corner, -1)) - QRegion(box.adjusted(1, corner, -1, -corner));
  if (shows.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = spread_.size() * ratio;
  if (shadow_.isNull() || shadow_.size() != pixels || shadow_.devicePixelRatio() != ratio) {
    // As QPixmapDropShadowFilter does it: the box's shape offset, blurred, then filled with the colour
    // (only the shape's alpha counts).
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(0);
    QPainter drawing(&shape);
    drawing.setRenderHint(QPainter::Antialiasing);
    drawBox(drawing, QRectF(box_->pos() - spread_.topLeft() + offset_, QSizeF(box_->size())), cornerRadius_, tint_, tint_);
    drawing.end();
    shadow_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow_.setDevicePixelRatio(ratio);
    shadow_.fill(0);
    QPainter blur(&shadow_);
    qt_blurImage(&blur, shape, blurRadius_, false, true);
    blur.setCompositionMode(QPainter::CompositionMode_SourceIn);
    blur.fillRect(shadow_.rect(), tint_);
  }
  // The colour's alpha is the opacity the shadow is drawn with, so a fading focus look blurs nothing again.
  QPainter painter(this);
  painter.setClipRegion(shows);
  painter.setOpacity(colour_.alphaF());
  painter.drawImage(spread_.topLeft() - pos(), shadow_);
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

PosSearchBoxLook::~PosSearchBoxLook() { delete shadow_; }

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
  if (focus_ > 0 && !shadow_ && box_->parentWidget()) shadow_ = new PosSearchBoxShadow(box_, radius_, 18, QPoint(0, 4));
  if (shadow_) {
    QColor colour = AppTheme::accent();
    colour.setAlphaF(static_cast<float>(0.16 * focus_));
    shadow_->setColor(colour);
  }
  box_->update();
}

void PosSearchBoxLook::paint(QPainter& painter) const {
  const AppThemeData& theme = AppTheme::themeOf(box_);
  const QColor fill = mix(restFill_(theme), roleColor(ColorRole::surfaceLowest, theme), focus_);
  const QColor edge = mix(roleColor(ColorRole::outlineVariant, theme), AppTheme::accent(), focus_);
  const qreal ratio = box_->devicePixelRatioF();
  const QSize size = box_->size() * ratio;
  if (picture_.size() != size || picture_.devicePixelRatio() != ratio || fill != pictureFill_ || edge != pictureEdge_) {
    picture_ = QPixmap(size);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter drawing(&picture_);
    drawing.setRenderHint(QPainter::Antialiasing);
    drawBox(drawing, QRectF(box_->rect()), radius_, fill, edge);
    pictureFill_ = fill;
    pictureEdge_ = edge;
  }
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace tallora
