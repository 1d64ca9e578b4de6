#include "presentation/theme/app_style.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace tallora {
namespace {

bool isSwitch(const QWidget* widget) { return widget && widget->property("switch").toBool(); }

const AppThemeData& themeFor(const QWidget* widget) { return widget ? AppTheme::themeOf(widget) : AppTheme::current(); }

// A track in the accent when on, a quiet one with an outline when off; the
// knob, white on the accent or the outline's colour on the quiet track, sits
// at the end the switch is set to.
void drawSwitch(const QStyleOption* option, QPainter* painter, const AppThemeData& theme) {
  const bool on = option->state.testFlag(QStyle::State_On);
  const bool enabled = option->state.testFlag(QStyle::State_Enabled);
  const QRectF track = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = track.height() / 2.0;
  QColor fill = on ? roleColor(ColorRole::accent, theme) : roleColor(ColorRole::trackInactive, theme);
  QColor knob = on ? roleColor(ColorRole::onAccent, theme) : roleColor(ColorRole::outline, theme);
  if (!enabled) {
    fill = roleColor(ColorRole::trackInactive, theme);
    knob = roleColor(ColorRole::thumbInactive, theme);
  }
  painter->setPen(on && enabled ? Qt::NoPen : QPen(roleColor(ColorRole::outline, theme), 1.0));
  painter->setBrush(fill);
  painter->drawRoundedRect(track, radius, radius);
  const qreal diameter = on ? track.height() - 6.0 : track.height() - 10.0;
  const qreal centreX = on ? track.right() - radius : track.left() + radius;
  painter->setPen(Qt::NoPen);
  painter->setBrush(knob);
  painter->drawEllipse(QPointF(centreX, track.center().y()), diameter / 2.0, diameter / 2.0);
}

// A rounded box outlined in the muted text colour; checked, filled with the
// accent and a white tick.
void drawCheckBox(const QStyleOption* option, QPainter* painter, const AppThemeData& theme) {
  const bool enabled = option->state.testFlag(QStyle::State_Enabled);
  const bool on = option->state.testFlag(QStyle::State_On);
  const bool partly = option->state.testFlag(QStyle::State_NoChange);
  const qreal side = std::min(option->rect.width(), option->rect.height()) - 2.0;
  const QRectF box(QPointF(option->rect.center()) - QPointF(side / 2.0 - 0.5, side / 2.0 - 0.5), QSizeF(side, side));
  const QColor ink = roleColor(enabled ? ColorRole::onSurfaceVariant : ColorRole::onSurfaceDisabled, theme);
  const QColor accent = enabled ? roleColor(ColorRole::accent, theme) : roleColor(ColorRole::onSurfaceDisabled, theme);
  if (!on && !partly) {
    painter->setPen(QPen(ink, 2.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
    return;
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(accent);
  painter->drawRoundedRect(box, 3, 3);
  QPen mark(roleColor(ColorRole::onAccent, theme), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter->setPen(mark);
  painter->setBrush(Qt::NoBrush);
  if (partly) {
    painter->drawLine(QPointF(box.left() + side * 0.25, box.center().y()), QPointF(box.right() - side * 0.25, box.center().y()));
    return;
  }
  QPainterPath tick;
  tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
  tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
  tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.30);
  painter->drawPath(tick);
}

}  // namespace

AppStyle::AppStyle() { setObjectName(QStringLiteral("AppStyle")); }

void AppStyle::install() {
  if (!qobject_cast<AppStyle*>(QApplication::style())) QApplication::setStyle(new AppStyle);
}

QColor AppStyle::focusRingColor() { return AppTheme::accent(); }

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element == PE_IndicatorCheckBox) {
    // The platform's box takes the application's palette, which the app
    // leaves to the desktop: a white square on the dark theme.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (isSwitch(widget)) {
      drawSwitch(option, painter, themeFor(widget));
    } else {
      drawCheckBox(option, painter, themeFor(widget));
    }
    painter->restore();
    return;
  }
  if (element == PE_FrameLineEdit) {
    // The platform's frame is the window's colour a shade darker: on the dark
    // theme a field a sheet does not draw (a file dialog's name) could not be
    // told from the dialog around it. The theme's outline, the accent with focus.
    const bool focused = option->state.testFlag(State_HasFocus);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(roleColor(focused ? ColorRole::accent : ColorRole::outline, themeFor(widget)), 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->restore();
    return;
  }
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

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (isSwitch(widget)) {
    if (metric == PM_IndicatorWidth) return switchWidth;
    if (metric == PM_IndicatorHeight) return switchHeight;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

// The platform's style draws a password as black circles (●), a character in
// no text font here: every password field then loaded a fallback font for it.
int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
  if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace tallora
