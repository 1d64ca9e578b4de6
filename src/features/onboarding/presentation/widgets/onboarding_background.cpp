#include "features/onboarding/presentation/widgets/onboarding_background.h"

#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace tallora {

OnboardingBackground::OnboardingBackground(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OnboardingBackground"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingBackground::paintGlowBlob(QPainter& painter, QPointF centre, double diameter, QColor colour) {
  QRadialGradient glow(centre, diameter / 2.0);
  glow.setColorAt(0.0, colour);
  QColor clear = colour;
  clear.setAlphaF(0.0f);
  glow.setColorAt(1.0, clear);
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
}

void OnboardingBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = SigninStyle::themeOf(this);
  QLinearGradient base(0, 0, 0, height());
  base.setColorAt(0.0, theme.dark ? QColor(0x10, 0x14, 0x1C) : QColor(0xF7, 0xF9, 0xFF));
  base.setColorAt(1.0, theme.pageBackground);
  painter.fillRect(rect(), base);
  QColor accent = AppTheme::accent();
  const double w = width();
  const double h = height();
  accent.setAlphaF(theme.dark ? 0.22f : 0.16f);
  paintGlowBlob(painter, QPointF(w * 0.12, h * 0.18), std::max(w, h) * 0.55, accent);
  accent.setAlphaF(theme.dark ? 0.16f : 0.11f);
  paintGlowBlob(painter, QPointF(w * 0.92, h * 0.35), std::max(w, h) * 0.45, accent);
  accent.setAlphaF(theme.dark ? 0.14f : 0.09f);
  paintGlowBlob(painter, QPointF(w * 0.55, h * 1.02), std::max(w, h) * 0.6, accent);
}

}  // namespace tallora
