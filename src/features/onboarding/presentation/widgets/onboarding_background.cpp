/*
 * Paints a vertical gradient over the whole widget and then three accent glows on top. The theme
 * and accent are read on each paint, so no colours are kept between paints.
 */
#include "features/onboarding/presentation/widgets/onboarding_background.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace tallora {

OnboardingBackground::OnboardingBackground(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OnboardingBackground"));
  // Lets clicks pass through the backdrop.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingBackground::paintGlowBlob(QPainter& painter, QPointF centre, double diameter, QColor colour) {
  QRadialGradient glow(centre, diameter / 2.0);
  glow.setColorAt(0.0, colour);
  // Ending in the same colour at zero alpha lets the glow fade out with no visible rim.
  QColor clear = colour;
  clear.setAlphaF(0.0f);
  glow.setColorAt(1.0, clear);
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
}

// The page's own background at the top, turning faintly towards the accent
// at the bottom; the glows stay clear of the corners.
void OnboardingBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = SigninStyle::themeOf(this);
  QLinearGradient base(0, 0, 0, height());
  base.setColorAt(0.0, theme.pageBackground);
  // The repeated stop keeps the upper 60 % one flat colour, so the tint starts below it.
  base.setColorAt(0.6, theme.pageBackground);
  base.setColorAt(1.0, mix(theme.pageBackground, AppTheme::accent(), theme.dark ? 0.10 : 0.05));
  painter.fillRect(rect(), base);
  QColor accent = AppTheme::accent();
  const double w = width();
  const double h = height();
  // Glow diameters follow the longer side, so they stay large in a narrow or a low window.
  const double size = std::max(w, h);
  accent.setAlphaF(theme.dark ? 0.20f : 0.14f);
  paintGlowBlob(painter, QPointF(w * 0.2, h * 0.3), size * 0.42, accent);
  accent.setAlphaF(theme.dark ? 0.16f : 0.10f);
  paintGlowBlob(painter, QPointF(w * 0.88, h * 0.42), size * 0.38, accent);
  accent.setAlphaF(theme.dark ? 0.14f : 0.08f);
  // The centre lies below the bottom edge, so only the upper part shows. At 400 by 800 the
  // diameter is 440 and the centre is at y 840, so the glow reaches up to y 620.
  paintGlowBlob(painter, QPointF(w * 0.5, h * 1.05), size * 0.55, accent);
}

}  // namespace tallora
