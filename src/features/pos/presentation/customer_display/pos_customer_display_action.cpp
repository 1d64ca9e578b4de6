/*
 * Opens the customer display on a click and paints the tile that is clicked. Hovering only flips a
 * flag and asks for a repaint, so the look is worked out in paintEvent() from that flag, the
 * pressed state and the theme the tile sits under. The provider container is looked up at the
 * click and not kept, so the tile can be built before it is placed under a scope.
 */
#include "features/pos/presentation/customer_display/pos_customer_display_action.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_customer_display_look.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QPainter>

namespace tallora {

PosCustomerDisplayAction::PosCustomerDisplayAction(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("PosCustomerDisplayAction"));
  setFixedSize(kSize, kSize);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Pantalla del cliente"));
  setAccessibleName(QStringLiteral("Pantalla del cliente"));
  connect(this, &QAbstractButton::clicked, this, &PosCustomerDisplayAction::open);
}

void PosCustomerDisplayAction::open() {
  // Not awaited: a failure is logged by the presenter and reaches the error hook.
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Outside a provider scope the click does nothing.
  if (!container) return;
  runDetached(container->read(posCustomerDisplayPresenterProvider)->show());
}

void PosCustomerDisplayAction::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppTheme::themeOf(this).dark;
  QColor tile = AppTheme::brandBlue;
  tile.setAlphaF(hovered_ || isDown() ? (dark ? 0.30 : 0.18) : (dark ? 0.20 : 0.10));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(rect()), 10, 10);
  // Inset by 9 on each side, the tile of 40 leaves the glyph a square of 22.
  MaterialIcons::paint(painter, QRectF(rect()).adjusted(9, 9, -9, -9), pos_display::kMonitorIcon, AppTheme::brandBlue);
}

void PosCustomerDisplayAction::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PosCustomerDisplayAction::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tallora
