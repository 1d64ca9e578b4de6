/*
 * Gives the charts their common look in three steps: a chart is styled once, placed in its host
 * widget once, and has its value axis rebuilt at every change of data.
 */
#include "features/analytics/presentation/charts/chart_look.h"

#include "presentation/theme/artwork_colors.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QVBoxLayout>

namespace tallora {

void ChartLook::apply(QChart& chart) {
  chart.legend()->hide();
  chart.setBackgroundVisible(false);
  chart.setPlotAreaBackgroundVisible(false);
  chart.setMargins(QMargins(0, 6, 0, 0));
  chart.setBackgroundRoundness(0);
  chart.setAnimationOptions(QChart::SeriesAnimations);
  chart.setAnimationDuration(kAnimationMs);
  chart.setAnimationEasingCurve(QEasingCurve(QEasingCurve::Linear));
}

void ChartLook::fillValueAxis(QCategoryAxis& axis, double top, const std::function<QString(double)>& text) {
  // The old labels must go first: a category axis ignores a label it already holds, so an
  // unchanged text would keep its old value.
  for (const QString& label : axis.categoriesLabels()) axis.remove(label);
  axis.setRange(0, top);
  axis.setStartValue(0);
  axis.setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  constexpr int kTicks = 4;
  QList<QString> used;
  for (int i = 0; i <= kTicks; ++i) {
    // Five ticks in four equal steps: a top of 115 gives 0, 28.75, 57.5, 86.25 and 115.
    const double value = top * i / kTicks;
    axis.append(distinct(text(value), used), value);
  }
  QFont font = axis.labelsFont();
  font.setPixelSize(10);
  axis.setLabelsFont(font);
  axis.setLabelsColor(ChartPalette::axis());
  QColor line = ChartPalette::axis();
  line.setAlphaF(0.18f);
  axis.setGridLinePen(QPen(line, 1));
  axis.setGridLineVisible(true);
  axis.setLineVisible(false);
  axis.setTruncateLabels(false);
}

// Adds zero-width spaces until the label is new in `used`: of three labels "1", the second gets
// one and the third two. Use a fresh list for each filling of an axis.
QString ChartLook::distinct(const QString& label, QList<QString>& used) {
  QString unique = label;
  while (used.contains(unique)) unique += QChar(0x200B);
  used.append(unique);
  return unique;
}

void ChartLook::embed(QChart* chart, QWidget* host) {
  auto* view = new QChartView(chart, host);
  view->setRenderHint(QPainter::Antialiasing);
  view->setFrameShape(QFrame::NoFrame);
  view->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
}

}  // namespace tallora
