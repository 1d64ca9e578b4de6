/*
 * Paints one sale line as a card and turns mouse gestures on it into signals, without changing the
 * line itself. The press handler records where a gesture begins, the move handler turns the
 * distance into swipe_, and paintEvent draws the card shifted by that much over a delete mark. The
 * release decides the outcome: a long enough swipe to the left asks for deletion, a tap asks for
 * editing, and the card returns to its place either way. Text and amounts are worked out from
 * item_ at each paint.
 */
#include "features/pos/presentation/widgets/pos_product_item_card.h"

#include "core/money/decimal_money.h"
#include "core/money/money_text.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/painted_elision.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// A press that moves less than this is a tap.
constexpr double kTapSlop = 8;

}  // namespace

// The enabled flag is the card's own and not QWidget's: Qt still delivers mouse events to a card
// that can't be edited, and the handlers check enabled_ themselves.
PosProductItemCard::PosProductItemCard(const PosItem& item, bool highlighted, bool enabled, QWidget* parent)
    : QWidget(parent), item_(item), highlighted_(highlighted), enabled_(enabled) {
  setObjectName(QStringLiteral("pos-product-") + item.productId);
  setMinimumHeight(kMinHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAccessibleName(item.name);
}

QString PosProductItemCard::detailText() const {
  // The basis the search and the confirmation use too: taxes come on their own rows.
  return QuantityText::exact(item_.quantity) + QStringLiteral(" × ") +
         MoneyText::plainUnitPrice(item_.unitPrice) + QStringLiteral(" sin impuestos");
}

// The line's value as the invoice charges it, never the binary product.
QString PosProductItemCard::amountText() const {
  return posMoneyText(DecimalMoney::lineTotal(item_.quantity, item_.unitPrice));
}

// The amount takes the room it needs whole; the name and the detail what is left.
int PosProductItemCard::amountRoom() const {
  // At least 96 wide, so short amounts line up in one column: an amount 70 wide gets 96, one 130
  // wide gets 131.
  return std::max(96, QFontMetrics(textFont(TextStyle::emphasis, TextWeight::bold, font())).horizontalAdvance(amountText()) + 1);
}

QString PosProductItemCard::hintText() const { return enabled_ ? QStringLiteral("Toca para editar") : QString(); }

void PosProductItemCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  painter.fillRect(rect(), theme.pageBackground);

  // What the swipe uncovers: the delete mark on a red ground.
  if (swipe_ < 0) {
    // The strip is exactly as wide as the swipe: at a width of 360 and swipe_ at -100 it runs from
    // 260 to 360.
    const QRectF behind(width() + swipe_, 0, -swipe_, height());
    painter.fillRect(behind, roleColor(ColorRole::errorContainer, theme));
    // The mark stays put while the card slides off it. At a width of 360 it spans 300 to 340, so a
    // swipe of 60 uncovers it whole.
    const QRectF mark(width() - 60, height() / 2.0 - 20, 40, 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(roleColor(ColorRole::error, theme));
    painter.drawRoundedRect(mark, 10, 10);
    MaterialIcons::paint(painter, mark.adjusted(9, 9, -9, -9), MaterialIcons::deleteOutline,
                         roleColor(ColorRole::onError, theme));
  }

  // From here on everything is drawn in the card's own coordinates and moves with the swipe.
  painter.translate(swipe_, 0);
  const QRectF card(0, 0, width(), height());
  // This opaque fill hides the part of the delete mark that the card still covers.
  painter.fillRect(card, theme.pageBackground);
  if (highlighted_) painter.fillRect(QRectF(0, 0, 3, height()), roleColor(ColorRole::accentText, theme));
  painter.fillRect(QRectF(0, height() - 1, width(), 1), theme.divider);

  const QRectF avatar(16, height() / 2.0 - 21, 42, 42);
  painter.setPen(Qt::NoPen);
  QColor tint = AppTheme::accent();
  tint.setAlphaF(theme.dark ? 0.22 : 0.1);
  painter.setBrush(tint);
  painter.drawEllipse(avatar);
  MaterialIcons::paint(painter, avatar.adjusted(10, 10, -10, -10), MaterialIcons::inventory, AppTheme::accent());

  const QFont base = this->font();
  // Leaves room at the right for the chevron, which only an editable card has.
  const double right = width() - (enabled_ ? 40 : 16);
  const double textLeft = avatar.right() + 12;
  const QFont amountFont = textFont(TextStyle::emphasis, TextWeight::bold, base);
  const double amountWidth = amountRoom();
  // What remains between avatar and amount, less a gap of 8. An editable card 360 wide with a 96
  // wide amount has 320 - 96 - 70 - 8 = 146. The floor of 20 keeps the width positive on a very
  // narrow card.
  const double textWidth = std::max(20.0, right - amountWidth - textLeft - 8);
  QFont font = textFont(TextStyle::emphasis, std::nullopt, base);
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  // An editable card has a third line, the hint, so its text starts higher.
  const double top = enabled_ ? 14 : 20;
  painter.drawText(QRectF(textLeft, top, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, QFontMetrics(font), item_.name, int(textWidth)));
  // The detail holds a price: a size smaller, then without its "sin impuestos",
  // rather than cut.
  const QString detail = detailText();
  const QString priced = detail.left(detail.lastIndexOf(QStringLiteral(" sin impuestos")));
  QFont detailFont = textFont(TextStyle::note, std::nullopt, base);
  QString shownDetail = detail;
  if (QFontMetrics(detailFont).horizontalAdvance(detail) > textWidth) {
    detailFont = textFont(TextStyle::caption, std::nullopt, base);
    if (QFontMetrics(detailFont).horizontalAdvance(detail) > textWidth) shownDetail = priced;
  }
  painter.setFont(detailFont);
  painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
  painter.drawText(QRectF(textLeft, top + 22, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter, shownDetail);
  if (enabled_) {
    painter.setFont(textFont(TextStyle::overline, TextWeight::regular, base));
    painter.drawText(QRectF(textLeft, top + 40, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, hintText());
  }

  painter.setFont(amountFont);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  painter.drawText(QRectF(right - amountWidth, height() / 2.0 - 20, amountWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                   amountText());
  painter.setFont(textFont(TextStyle::caption, TextWeight::semibold, base));
  painter.setPen(AppTheme::accent());
  painter.drawText(QRectF(right - amountWidth, height() / 2.0 + 2, amountWidth, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QuantityText::exact(item_.quantity));
  if (enabled_) {
    MaterialIcons::paint(painter, QRectF(width() - 34, height() / 2.0 - 10, 20, 20), MaterialIcons::chevronRight,
                         roleColor(ColorRole::onSurfaceVariant, theme));
  }
}

void PosProductItemCard::mousePressEvent(QMouseEvent* event) {
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  pressed_ = true;
  swiping_ = false;
  // Moves are measured from here, not from the previous event.
  pressX_ = event->position().x();
}

void PosProductItemCard::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !enabled_) return;
  const double moved = event->position().x() - pressX_;
  // Once set, it stays set until the release, so dragging out and back again is not a tap. A
  // distance of exactly 8 still is one. A drag to the right sets it too, and so ends without a
  // signal.
  if (std::abs(moved) > kTapSlop) swiping_ = true;
  // Only toward the start of the line: a swipe to the right does nothing.
  swipe_ = std::clamp(moved, -double(width()), 0.0);
  update();
}

void PosProductItemCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  // Both outcomes are worked out before swipe_ and swiping_ are reset below, since they depend on
  // them.
  const bool deleting = swiping_ && -swipe_ >= width() * kDeleteFraction;
  const bool tapped = !swiping_ && rect().contains(event->position().toPoint());
  swipe_ = 0;
  swiping_ = false;
  update();
  if (!enabled_) return;
  // Sent after the state is reset, so a receiver finds the card at rest.
  if (deleting) emit deleteRequested();
  else if (tapped) emit editRequested();
}

}  // namespace tallora
