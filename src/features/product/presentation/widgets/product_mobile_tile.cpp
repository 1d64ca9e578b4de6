/*
 * Lays out a product row whose content slides left over a fixed panel of action buttons. The whole
 * position is one number, reveal_, from 0 (closed) to 1 (open), and place() turns it into
 * geometry. Mouse events on the content arrive in eventFilter(), which sorts them into a tap or a
 * drag; a drag runs beginDrag(), then dragBy() for its moves, then settle(), which animates to one
 * end. Drag and animation both move the row through setReveal(), so each stops a running animation
 * before it starts.
 */
#include "features/product/presentation/widgets/product_mobile_tile.h"

#include "features/product/presentation/widgets/product_list_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallora {

ProductMobileTile::ProductMobileTile(ProductSummary product, bool mayManage, std::function<void()> onTap,
                                     std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), product_(std::move(product)), mayManage_(mayManage), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("product-tile-") + product_.id);
  setFixedHeight(84);
  // Without the right to manage, actions_ stays null, the edit and delete callbacks are unused and
  // the drag methods return at once.
  if (mayManage_) {
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("ProductSwipeActions"));
    auto* row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [this](char16_t glyph, const QString& label, ColorRole colour,
                               std::function<void()> action) {
      auto* b = new QToolButton(actions_);
      b->setObjectName(label == QStringLiteral("Editar") ? QStringLiteral("swipe-edit") : QStringLiteral("swipe-delete"));
      b->setText(label);
      b->setIcon(MaterialIcons::icon(glyph, ColorRole::onAccent));
      b->setIconSize(QSize(22, 22));
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      // Two buttons of 88 fill kActionsWidth, 176; change them together.
      b->setFixedWidth(88);
      b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
      setTextStyle(b, TextStyle::caption, TextWeight::semibold);
      AppTheme::setThemedStyleSheet(
          b, QStringLiteral("QToolButton { background: %1; color: @onAccent; border: none; }").arg(roleName(colour)));
      connect(b, &QToolButton::clicked, this, [this, action] {
        // The row starts to close before the action runs, so it does not stay open behind whatever
        // the action shows.
        animateTo(0);
        if (action) action();
      });
      return b;
    };
    row->addWidget(button(MaterialIcons::edit, QStringLiteral("Editar"), ColorRole::accent, std::move(onEdit)));
    row->addWidget(button(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"), ColorRole::danger, std::move(onDelete)));
  }
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("ProductTileContent"));
  content_->setAttribute(Qt::WA_StyledBackground);
  // Tiles are built before they join the window: their colours follow the theme it shows.
  AppTheme::setThemedStyleSheet(content_, QStringLiteral("QWidget#ProductTileContent { background: @pageBackground; }"));
  // The labels inside the content do not handle the mouse, so their events pass up to it and reach
  // eventFilter() too.
  content_->installEventFilter(this);
  content_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(12);
  const QString tone = product_.service ? QStringLiteral("@authorized") : QStringLiteral("@accentText");
  const QString tint = product_.service ? QStringLiteral("@authorizedSoft") : QStringLiteral("@accentSoft");
  auto* icon = new QLabel(MaterialIcons::glyph(product_.service ? product_list::kServiceGlyph : MaterialIcons::inventory2), content_);
  icon->setFont(MaterialIcons::font(22));
  icon->setFixedSize(46, 46);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1; background: %2; border-radius: 12px;").arg(tone, tint));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  auto* nameRow = new QHBoxLayout;
  auto* name = new QLabel(product_.name, content_);
  setTextStyle(name, TextStyle::caption, TextWeight::bold);
  name->setWordWrap(true);
  // A small explicit minimum lets a long name shrink and wrap instead of forcing the row wider.
  name->setMinimumWidth(10);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), content_);
  chevron->setFont(MaterialIcons::font(18));
  nameRow->addWidget(name, 1);
  nameRow->addWidget(chevron);
  auto* badges = new QHBoxLayout;
  badges->setSpacing(6);
  auto* type = new QLabel(product_list::typeLabel(product_), content_);
  setTextStyle(type, TextStyle::overline, TextWeight::semibold);
  AppTheme::setThemedStyleSheet(
      type, QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;").arg(tone, tint));
  badges->addWidget(type);
  if (product_.inventory) {
    auto* stock = new QLabel(QStringLiteral("Inventario"), content_);
    setTextStyle(stock, TextStyle::overline, TextWeight::semibold);
    AppTheme::setThemedStyleSheet(
        stock, QStringLiteral("color: @onSurfaceVariant; background: @onSurfaceFaint; border-radius: 8px;"
                              " padding: 2px 8px;"));
    badges->addWidget(stock);
  }
  badges->addStretch(1);
  auto* price = new QLabel(product_list::priceText(product_.finalPrice), content_);
  setTextStyle(price, TextStyle::caption, TextWeight::bold);
  badges->addWidget(price);
  texts->addLayout(nameRow);
  texts->addLayout(badges);
  row->addWidget(icon);
  row->addLayout(texts, 1);
  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("CustomerFormDivider"));
  separator->setFixedHeight(1);
  separator->setProperty("tileSeparator", true);
  animation_ = new QVariantAnimation(this);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setReveal(v.toDouble()); });
  // The first placement needs the content, the panel and the separator to exist, so it ends the
  // constructor.
  place();
}

void ProductMobileTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ProductMobileTile::place() {
  const int w = width();
  // The last pixel row is kept for the separator: content and actions get 83 of the 84.
  const int h = height() - 1;
  if (actions_) actions_->setGeometry(w - kActionsWidth, 0, kActionsWidth, h);
  // The content moves without changing its width, so its texts do not wrap anew while it slides. A
  // reveal of 0.5 puts it at x = -88.
  content_->setGeometry(-int(std::round(reveal_ * kActionsWidth)), 0, w, h);
  // The content must lie above the actions, or they would show while the row is closed.
  content_->raise();
  if (auto* separator = findChild<QFrame*>(QStringLiteral("CustomerFormDivider"), Qt::FindDirectChildrenOnly)) {
    // The line starts under the texts: 14 margin, 46 icon and 12 spacing make 72. A tile narrower
    // than that gets a width of 0, not a negative one.
    separator->setGeometry(72, h, std::max(0, w - 72), 1);
  }
}

void ProductMobileTile::setReveal(double value) {
  // The clamp keeps the content from sliding past the panel or to the right of its place.
  reveal_ = std::clamp(value, 0.0, 1.0);
  place();
}

void ProductMobileTile::animateTo(double target) {
  animation_->stop();
  // Opening takes 180 ms, closing 150 ms, for the whole way.
  const double distance = std::abs(target - reveal_);
  // The time shrinks with the distance left: opening from 0.5 takes 90 ms. At least 1 ms is kept
  // when the row is already at its target.
  animation_->setDuration(std::max(1, int((target > reveal_ ? 180 : 150) * distance)));
  animation_->setStartValue(reveal_);
  animation_->setEndValue(target);
  animation_->start();
}

void ProductMobileTile::beginDrag() {
  if (!mayManage_) return;
  animation_->stop();
  // The drag goes on from where the row stands, even in the middle of an animation.
  drag_ = reveal_ * kActionsWidth;
}

void ProductMobileTile::dragBy(double dx) {
  if (!mayManage_) return;
  // Moving left gives a negative dx and so raises drag_. drag_ itself is not clamped: after 200 px
  // to the left from closed, reveal_ stays at 1 and the first 24 px back do not move the row.
  drag_ -= dx;
  setReveal(drag_ / kActionsWidth);
}

void ProductMobileTile::settle(double velocity) {
  if (!mayManage_) return;
  // Leftward speed is negative: -300 opens a row revealed by only 0.1. Between -250 and 250, both
  // included, the position decides, and 0.45 is about 79 px.
  if (velocity < -250) animateTo(1);
  else if (velocity > 250) animateTo(0);
  else animateTo(reveal_ >= 0.45 ? 1 : 0);
}

void ProductMobileTile::tap() {
  // A row open by any amount, even halfway through closing, takes the tap for itself, and the
  // product is not opened.
  if (reveal_ > 0) {
    animateTo(0);
    return;
  }
  if (onTap_) onTap_();
}

bool ProductMobileTile::eventFilter(QObject* watched, QEvent* event) {
  if (watched != content_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Global positions are used because the content moves under the pointer during a drag; its
      // local coordinates would shift with it.
      pressAt_ = lastAt_ = mouse->globalPosition();
      moved_ = false;
      dragging_ = false;
      velocity_ = 0;
      lastMove_.start();
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF at = mouse->globalPosition();
      // Up to 8 px sideways still counts as a tap. Those first pixels are not added to the drag,
      // since only the step from lastAt_ is, so the row does not jump when dragging begins.
      if (!dragging_ && mayManage_ && std::abs(at.x() - pressAt_.x()) > 8) {
        dragging_ = true;
        beginDrag();
      }
      if (dragging_) {
        const double dx = at.x() - lastAt_.x();
        // At least 1 ms, so that two moves within the same millisecond do not divide by zero.
        const qint64 elapsed = std::max<qint64>(1, lastMove_.restart());
        // Pixels per second, from the latest step alone: -6 px in 16 ms gives -375.
        velocity_ = dx * 1000.0 / double(elapsed);
        dragBy(dx);
        moved_ = true;
      }
      lastAt_ = at;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (dragging_) {
        dragging_ = false;
        settle(velocity_);
      } else if (!moved_ && content_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        tap();
      }
      return true;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
