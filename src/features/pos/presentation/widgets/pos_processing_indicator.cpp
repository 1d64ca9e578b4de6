/*
 * Paints a pulsing halo, a disc with a receipt icon and a small badge, with a child spinner placed
 * over the badge. One looping animation drives it: each tick stores an eased phase_ between 0 and
 * 1 and asks for a repaint, and paintEvent derives the halo's size and strength from it. Showing
 * the widget starts the loop and hiding it stops it.
 */
#include "features/pos/presentation/widgets/pos_processing_indicator.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace tallora {

PosProcessingIndicator::PosProcessingIndicator(QWidget* parent) : QWidget(parent), pulse_(new QVariantAnimation(this)) {
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // One way there, one way back, again and again.
  pulse_->setDuration(kCycleMs * 2);
  pulse_->setKeyValueAt(0, 0.0);
  pulse_->setKeyValueAt(0.5, 1.0);
  pulse_->setKeyValueAt(1, 0.0);
  pulse_->setLoopCount(-1);
  connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The curve is applied here to each half of the cycle; set on the animation, it would bend the
    // round trip as a whole. A raw value of 0.25 becomes 0.0625, and 0.5 stays 0.5.
    phase_ = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(value.toDouble());
    update();
  });
  // The small spinner in its white (dark: dark grey) badge at the lower right.
  auto* spinner = new ProgressRing(14, ColorRole::success, this);
  // Centred in the badge that paintEvent draws: that one starts at 62, 61 and is 26 wide, so a
  // ring of 14 needs 6 more on each side and starts at 68, 67. Move both together.
  spinner->setGeometry(kSize - 6 - 26 + 6, kSize - 7 - 26 + 6, 14, 14);
}

bool PosProcessingIndicator::isAnimating() const { return pulse_->state() == QAbstractAnimation::Running; }

void PosProcessingIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  pulse_->start();
}

// Without the stop, the endless loop would keep ticking for a widget nobody sees.
void PosProcessingIndicator::hideEvent(QHideEvent* event) {
  pulse_->stop();
  QWidget::hideEvent(event);
}

void PosProcessingIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QPointF centre(kSize / 2.0, kSize / 2.0);
  const QColor success = roleColor(ColorRole::success, this);
  const auto tinted = [&success](double alpha) { return withAlpha(success, alpha); };

  // phase_ moves size and strength together. At 0 the radius is 88 * 0.92 / 2 = 40.48 and the
  // alpha about 0.06; at 1 they are 47.52 and 0.16, as strong as the disc.
  const double haloScale = 0.92 + (1.08 - 0.92) * phase_;
  const double haloOpacity = 0.25 + (0.65 - 0.25) * phase_;
  const double halo = 88 * haloScale / 2;
  painter.setBrush(tinted(0.16 * haloOpacity / 0.65));
  painter.drawEllipse(centre, halo, halo);

  painter.setBrush(tinted(0.16));
  painter.drawEllipse(centre, 34, 34);
  MaterialIcons::paint(painter, QRectF(centre.x() - 17, centre.y() - 17, 34, 34), MaterialIcons::receipt, success);

  const bool dark = AppTheme::themeOf(this).dark;
  // Drawn last so it covers the disc's edge; the spinner is a child widget and therefore appears
  // above it.
  const QRectF badge(kSize - 6 - 26, kSize - 7 - 26, 26, 26);
  painter.setBrush(roleColor(dark ? ColorRole::surface : ColorRole::surfaceLowest, this));
  painter.setPen(QPen(roleColor(ColorRole::outlineVariant, this), 1));
  painter.drawEllipse(badge);
}

}  // namespace tallora
