/*
 * Builds a feed row once, in its constructor, from an event and a time zone; afterwards it only
 * repaints the wash behind its child labels. Whether the event has a route decides the enabled
 * state, the hand cursor and the chevron together. Painting then reads the button's own hover and
 * press state, and the enter and leave handlers ask for the repaint.
 */
#include "features/notifications/presentation/widgets/notification_tile.h"

#include "features/notifications/presentation/state/notification_feed.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
NotificationTile::NotificationTile(const NotificationEvent& event, const QTimeZone& zone, QWidget* parent)
    : QAbstractButton(parent),
      event_(event),
      secondary_(NotificationFeed::timeText(event.time, zone) + QStringLiteral(" · ") + event.subtitle) {
  setObjectName(QStringLiteral("NotificationTile"));
  setText(event.title);
  setAccessibleName(event.title);
  setMinimumHeight(58);
  // A disabled button emits no clicked signal, which is how a row without a route ignores taps.
  // paintEvent tests the same flag.
  setEnabled(event.route.has_value());
  if (event.route) setCursor(Qt::PointingHandCursor);
  const bool invoice = event.kind == NotificationEvent::Kind::invoice;
  const ColorRole color = invoice ? ColorRole::accent : ColorRole::tileGreen;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 8, 12, 8);
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(invoice ? MaterialIcons::receipt : MaterialIcons::inventory2), this);
  icon->setFont(MaterialIcons::font(20));
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(38, 38);
  // Only %1 is filled in here; the @onAccent token stays in the string for setThemedStyleSheet.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel { color: @onAccent; background: %1; border-radius: 11px; }").arg(roleName(color)));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ElidedLabel(event.title, this);
  setTextStyle(title, TextStyle::body, TextWeight::semibold);
  auto* secondary = new ElidedLabel(secondary_, this);
  setTextLook(secondary, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
  // On a phone's width the texts take a second line rather than lose their ends.
  title->setMaximumLines(2);
  secondary->setMaximumLines(2);
  texts->addWidget(title);
  texts->addWidget(secondary);
  // The stretch gives the texts the spare width, so the value and chevron stay at the right edge.
  row->addLayout(texts, 1);
  auto* value = new QLabel(event.value, this);
  value->setObjectName(QStringLiteral("NotificationValue"));
  value->setTextFormat(Qt::PlainText);
  setTextStyle(value, TextStyle::body, TextWeight::heavy);
  row->addWidget(value);
  if (event.route) {
    auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), this);
    chevron->setObjectName(QStringLiteral("NotificationChevron"));
    chevron->setFont(MaterialIcons::font(18));
    setTextColor(chevron, ColorRole::onSurfaceVariant);
    row->addWidget(chevron);
  }
  // This has to follow the last label, as findChildren sees only what exists by now. Presses on
  // the labels then fall through to the button.
  for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotificationTile::paintEvent(QPaintEvent*) {
  // The text set on the button is not drawn here, since the title label already shows it.
  if (!isEnabled() || (!underMouse() && !isDown())) return;
  QPainter painter(this);
  QColor wash = roleColor(ColorRole::onSurface, this);
  wash.setAlpha(isDown() ? 22 : 10);
  painter.fillRect(rect(), wash);
}

void NotificationTile::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // The wash depends on underMouse(), so crossing the edge needs a repaint.
  update();
}

void NotificationTile::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

}  // namespace tallora
