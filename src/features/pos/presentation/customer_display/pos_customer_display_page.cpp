/*
 * Hosts the customer display's view in a window, gives it the desktop's theme and finds it a place
 * on the screens. The constructor binds the container before the view exists, and the view looks
 * it up when it is first shown. Placement runs on the first show inside a host window; after that
 * only dragging moves it from here. The close button floats over the view outside the layout, so
 * showing and resizing both have to raise it again.
 */
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"

#include "core/providers/provider_scope.h"
#include "features/pos/presentation/customer_display/pos_customer_display_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"

#include "presentation/theme/material_icons.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

PosCustomerDisplayPage::PosCustomerDisplayPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("PosCustomerDisplayPage"));
  setWindowTitle(QString::fromUtf8(kTitle));
  // The least the steps still show whole in: the window is never made smaller.
  setMinimumSize(480, 480);
  if (container_) ProviderScope::bind(this, container_);
  view_ = new PosCustomerDisplayView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("PosCustomerDisplayClose"));
  close_->setText(MaterialIcons::glyph(MaterialIcons::close));
  close_->setFont(MaterialIcons::font(20));
  close_->setToolTip(QStringLiteral("Cerrar pantalla del cliente"));
  close_->setAccessibleName(close_->toolTip());
  close_->setAutoRaise(true);
  close_->setProperty("variant", "icon");
  close_->setFixedSize(36, 36);
  close_->setCursor(Qt::PointingHandCursor);
  // Closes the whole window around the page, not the page alone.
  connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });
  applyTheme();
}

// Example: a screen of 1920x1080 at 0,0, a cashier window 1200 wide at its left edge and a size of
// 1000x800. There are 720 free on the right and 0 on the left; 720 is at least half of 1000, so
// the display gets 720x800 at (1200, 0). On equal room the right side wins.
QRect PosCustomerDisplayPage::placement(const QRect& cashier, const QRect& screen, const QList<QRect>& others,
                                        QSize size) {
  // The first other screen is filled whole; `size` plays no part.
  if (!others.isEmpty()) return others.first();
  const QSize fitted = size.boundedTo(screen.size());
  const int right = screen.right() - cashier.right();
  const int left = cashier.left() - screen.left();
  const int room = std::max(right, left);
  if (room >= fitted.width() / 2) {
    const int width = std::min(fitted.width(), room);
    const int x = right >= left ? cashier.right() + 1 : screen.left();
    return QRect(QPoint(x, screen.top()), QSize(width, fitted.height()));
  }
  // No room beside it: the screen's right part, which the cashier can move or close.
  const QSize half(std::min(fitted.width(), screen.width() * 2 / 5), std::min(fitted.height(), screen.height() * 3 / 5));
  // QRect::right() is the last pixel inside, hence the + 1 to sit flush with the edge. With
  // 1920x1080 and a size of 1000x800 this gives 768x648 at (1152, 432).
  return QRect(QPoint(screen.right() - half.width() + 1, screen.bottom() - half.height() + 1), half);
}

void PosCustomerDisplayPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  window()->setWindowTitle(QString::fromUtf8(kTitle));
  close_->raise();
  // Placed once, so a display the cashier has moved stays where it is when shown again. A page
  // that is its own window is not placed at all.
  if (placed_ || window() == this) return;
  placed_ = true;
  QWidget* cashier = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Passes over the window around this page and any other that holds a display page.
    if (top != window() && top->isVisible() && top->isWindow() && !top->findChild<PosCustomerDisplayPage*>()) {
      cashier = top;
      break;
    }
  }
  QScreen* home = cashier ? cashier->screen() : QGuiApplication::primaryScreen();
  if (!home) return;
  QList<QRect> others;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != home) others.append(screen->availableGeometry());
  }
  // With no cashier window, the zero-sized rectangle has a right() one less than its left(), so
  // placement() sees the full screen width as free and starts at the screen's left edge.
  const QRect cashierArea = cashier ? cashier->frameGeometry() : QRect(home->availableGeometry().topLeft(), QSize(0, 0));
  window()->setGeometry(placement(cashierArea, home->availableGeometry(), others, window()->size()));
}

void PosCustomerDisplayPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  close_->move(width() - close_->width() - 8, 8);
  close_->raise();
}

void PosCustomerDisplayPage::mousePressEvent(QMouseEvent* event) {
  // The distance from the window's corner to the pointer, kept constant while dragging so the
  // window does not jump under the cursor.
  if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - window()->pos();
  QWidget::mousePressEvent(event);
}

void PosCustomerDisplayPage::mouseMoveEvent(QMouseEvent* event) {
  // Dragged by any point of its face: a frameless window moves all the same.
  if (dragOffset_ && (event->buttons() & Qt::LeftButton)) window()->move(event->globalPosition().toPoint() - *dragOffset_);
  QWidget::mouseMoveEvent(event);
}

void PosCustomerDisplayPage::changeEvent(QEvent* event) {
  // The desktop switched between light and dark: the display follows it.
  if (event->type() == QEvent::ApplicationPaletteChange) applyTheme();
  QWidget::changeEvent(event);
}

void PosCustomerDisplayPage::applyTheme() {
  const AppThemeData& theme = AppTheme::forMode(ThemeMode::system);
  // Empty until the first call, which therefore applies the theme without a fade. Later palette
  // changes that keep the same mode stop here.
  if (appliedDark_ == theme.dark) return;
  // The old look fades out over the new one.
  if (appliedDark_ && isVisible()) crossFadeFromCurrentLook(this, kThemeFadeMs);
  appliedDark_ = theme.dark;
  AppTheme::apply(this, theme);
}

}  // namespace tallora
