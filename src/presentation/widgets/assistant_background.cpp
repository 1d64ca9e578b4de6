#include "presentation/widgets/assistant_background.h"

#include "presentation/theme/app_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

AssistantBackground::AssistantBackground(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
  setAttribute(Qt::WA_StyledBackground, false);
}

QScrollArea* AssistantBackground::addScrollArea(AssistantBackground* background) {
  auto* column = new QVBoxLayout(background);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(background);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column->addWidget(scroll);
  return scroll;
}

void AssistantBackground::paintEvent(QPaintEvent*) {
  const bool dark = AppTheme::themeOf(this).dark;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(rect()), 20, 20);
  painter.setClipPath(frame);
  QLinearGradient base(rect().topLeft(), rect().bottomRight());
  base.setColorAt(0, dark ? QColor(0x12, 0x16, 0x22) : QColor(0xF7, 0xF9, 0xFF));
  base.setColorAt(1, dark ? QColor(0x0B, 0x0E, 0x14) : QColor(0xFF, 0xFF, 0xFF));
  painter.fillRect(rect(), base);
  const auto glow = [&](QPointF centre, qreal radius, QColor colour) {
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, colour);
    colour.setAlpha(0);
    gradient.setColorAt(1, colour);
    painter.fillRect(rect(), gradient);
  };
  glow(QPointF(width() * 0.1, 0), width() * 0.6, dark ? QColor(8, 102, 255, 60) : QColor(8, 102, 255, 34));
  glow(QPointF(width(), height()), width() * 0.7, dark ? QColor(124, 77, 255, 48) : QColor(124, 77, 255, 26));
}

}  // namespace tallora
