#include "presentation/theme/app_style.h"

#include "presentation/theme/app_theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace tallora {

AppStyle::AppStyle() { setObjectName(QStringLiteral("AppStyle")); }

void AppStyle::install() {
  if (!qobject_cast<AppStyle*>(QApplication::style())) QApplication::setStyle(new AppStyle);
}

QColor AppStyle::focusRingColor() { return AppTheme::accent(); }

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element != PE_FrameFocusRect) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // Only a focus that came from the keyboard is shown, as the platform does.
  if (!option->state.testFlag(State_KeyboardFocusChange)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const qreal inset = focusRingWidth / 2.0;
  const QRectF ring = QRectF(option->rect).adjusted(inset, inset, -inset, -inset);
  painter->setPen(QPen(focusRingColor(), focusRingWidth));
  painter->setBrush(Qt::NoBrush);
  const qreal radius = std::min<qreal>(10.0, ring.height() / 2.0);
  painter->drawRoundedRect(ring, radius, radius);
  painter->restore();
}

// The platform's style draws a password as black circles (●), a character in
// no text font here: every password field then loaded a fallback font for it.
int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
  if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace tallora
