/*
 * Draws a flat window button and runs a callback when it is clicked. The enter and leave handlers
 * keep the hover flag and request a repaint; paintEvent then picks background and glyph colour
 * from that flag, the pressed state and the close style.
 */
#include "presentation/window/caption_window_button.h"

#include "presentation/theme/material_icons.h"

#include <QPainter>

namespace tallora {
namespace {

const QColor kCloseHover(0xE8, 0x11, 0x23);
constexpr int kIconSize = 16;

}  // namespace

CaptionWindowButton::CaptionWindowButton(char16_t icon, const QString& tooltip, std::function<void()> action,
                                         bool closeStyle, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), closeStyle_(closeStyle) {
  setToolTip(tooltip);
  // A click must not take the keyboard focus from the window's content.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover, true);
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    // Calling an empty std::function throws, so a button without an action does nothing.
    if (action) action();
  });
}

void CaptionWindowButton::setIcon(char16_t icon) {
  icon_ = icon;
  update();
}

QSize CaptionWindowButton::sizeHint() const { return QSize(46, 32); }

void CaptionWindowButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor glyph = palette().color(QPalette::WindowText);
  if (hovered_) {
    if (closeStyle_) {
      painter.fillRect(rect(), isDown() ? kCloseHover.darker(115) : kCloseHover);
      glyph = Qt::white;
    } else {
      QColor overlay = palette().color(QPalette::WindowText);
      overlay.setAlphaF(isDown() ? 0.12f : 0.08f);
      painter.fillRect(rect(), overlay);
    }
  }
  const QRectF iconRect(QPointF(0, 0), QSizeF(kIconSize, kIconSize));
  // Moves the icon's centre onto the button's: at 46 x 32 the integer centre is (22, 15), which
  // puts the icon at (14, 7).
  MaterialIcons::paint(painter, iconRect.translated(rect().center() - iconRect.center()), icon_, glyph);
}

void CaptionWindowButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CaptionWindowButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tallora
