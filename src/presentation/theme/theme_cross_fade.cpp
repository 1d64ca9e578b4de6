/*
 * Fades a widget from its old look to its new one by laying a picture of the old look over it.
 * crossFadeFromCurrentLook fades a child label out and forgets it; crossFadeChange puts the
 * picture beside the widget and drives both opacities from one animation. Running fades are not
 * listed anywhere: runningFade finds the picture among the parent's children, which lets endFade
 * and isCrossFading work from the widget alone.
 */
#include "presentation/theme/theme_cross_fade.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace tallora {
namespace {

const char* const kFadeName = "ContentCrossFade";
// On the picture: the widget it stands for.
const char* const kFadeOf = "crossFadeOf";

// Several siblings may fade in one parent at the same time, so the name alone does not settle it;
// the property tells whose picture it is.
QLabel* runningFade(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  if (!parent) return nullptr;
  for (QLabel* ghost : parent->findChildren<QLabel*>(QLatin1String(kFadeName), Qt::FindDirectChildrenOnly)) {
    if (ghost->property(kFadeOf).value<QObject*>() == widget) return ghost;
  }
  return nullptr;
}

// Drops the picture and the widget's fade-in: the widget shows as it is.
void endFade(QWidget* widget) {
  if (QLabel* ghost = runningFade(widget)) {
    // deleteLater leaves the label in the parent for a while; without its mark runningFade no
    // longer finds it.
    ghost->setProperty(kFadeOf, QVariant());
    // Its animation says nothing more: it could end a later fade otherwise.
    for (auto* animation : ghost->findChildren<QVariantAnimation*>()) {
      animation->disconnect();
      animation->stop();
    }
    ghost->hide();
    // endFade also runs from the finished signal of an animation this label owns, so deleting it
    // on the spot would destroy the sender during its own signal.
    ghost->deleteLater();
  }
  if (auto* effect = widget->graphicsEffect(); effect && effect->objectName() == QLatin1String(kFadeName)) {
    widget->setGraphicsEffect(nullptr);
  }
}

}  // namespace

QPixmap pictureOf(QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  // In device pixels: a 100 by 40 widget at ratio 1.5 gets 150 by 60, still drawn as 100 by 40.
  QPixmap picture(widget->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  return picture;
}

void crossFadeFromCurrentLook(QWidget* widget, int durationMs, const QEasingCurve& curve) {
  auto* previous = new QLabel(widget);
  previous->setObjectName(QStringLiteral("ThemeCrossFade"));
  previous->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The label is still hidden here, so the picture does not contain it.
  previous->setPixmap(widget->grab());
  previous->setGeometry(widget->rect());
  previous->show();
  previous->raise();
  auto* opacity = new QGraphicsOpacityEffect(previous);
  previous->setGraphicsEffect(opacity);
  auto* fade = new QPropertyAnimation(opacity, "opacity", previous);
  fade->setDuration(durationMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setEasingCurve(curve);
  QObject::connect(fade, &QPropertyAnimation::finished, previous, &QObject::deleteLater);
  fade->start();
}

bool interfaceMotionReduced() { return !QApplication::isEffectEnabled(Qt::UI_General); }

void crossFadeChange(QWidget* widget, int durationMs, const std::function<void()>& change) {
  crossFadeChange(widget, durationMs, change, CrossFadeCurves{});
}

void crossFadeChange(QWidget* widget, int durationMs, const std::function<void()>& change,
                     const CrossFadeCurves& curves) {
  // Comes first so that the picture shows the widget without a half-done fade and its effect slot
  // is free again.
  endFade(widget);
  QWidget* parent = widget->parentWidget();
  if (interfaceMotionReduced() || durationMs <= 0 || !parent || !widget->isVisible()) {
    change();
    return;
  }
  // Look and place are both taken before `change`, which may move or resize the widget.
  const QPixmap before = pictureOf(widget);
  const QRect place = widget->geometry();
  change();

  auto* ghost = new QLabel(parent);
  ghost->setObjectName(QLatin1String(kFadeName));
  ghost->setProperty(kFadeOf, QVariant::fromValue<QObject*>(widget));
  ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
  ghost->setFocusPolicy(Qt::NoFocus);
  ghost->setPixmap(before);
  ghost->setGeometry(place);
  auto* fadeOut = new QGraphicsOpacityEffect(ghost);
  ghost->setGraphicsEffect(fadeOut);
  ghost->show();
  ghost->raise();
  // A widget that already wears an effect of its own keeps it: only the
  // picture fades then.
  QPointer<QGraphicsOpacityEffect> fadeIn;
  // A widget holds one graphics effect, and setting another deletes the first.
  if (!widget->graphicsEffect()) {
    fadeIn = new QGraphicsOpacityEffect(widget);
    fadeIn->setObjectName(QLatin1String(kFadeName));
    fadeIn->setOpacity(0);
    widget->setGraphicsEffect(fadeIn);
  }
  // The picture belongs to the parent, so it would outlive the widget without this.
  QObject::connect(widget, &QObject::destroyed, ghost, &QObject::deleteLater);

  auto* fade = new QVariantAnimation(ghost);
  fade->setDuration(durationMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::Linear);
  QObject::connect(fade, &QVariantAnimation::valueChanged, ghost,
                   [fadeOut, fadeIn, in = curves.in, out = curves.out](const QVariant& value) {
                     const double t = value.toDouble();
                     // The animation runs linearly and the curves apply here: at t = 0.25
                     // InOutQuad gives 0.125, so the picture stands at 0.875 and the widget at
                     // 0.125.
                     fadeOut->setOpacity(1 - out.valueForProgress(t));
                     if (fadeIn) fadeIn->setOpacity(in.valueForProgress(t));
                   });
  const QPointer<QWidget> target(widget);
  QObject::connect(fade, &QVariantAnimation::finished, ghost, [target, ghost] {
    if (target) {
      endFade(target);
    } else {
      ghost->deleteLater();
    }
  });
  fade->start();
}

bool isCrossFading(const QWidget* widget) { return runningFade(widget) != nullptr; }

}  // namespace tallora
