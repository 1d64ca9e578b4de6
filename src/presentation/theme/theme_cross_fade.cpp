#include "presentation/theme/theme_cross_fade.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace tallora {

void crossFadeFromCurrentLook(QWidget* widget, int durationMs) {
  auto* previous = new QLabel(widget);
  previous->setObjectName(QStringLiteral("ThemeCrossFade"));
  previous->setAttribute(Qt::WA_TransparentForMouseEvents);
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
  fade->setEasingCurve(QEasingCurve::Linear);
  QObject::connect(fade, &QPropertyAnimation::finished, previous, &QObject::deleteLater);
  fade->start();
}

}  // namespace tallora
