/*
 * Draws one smoothed curve twice, as a line and as the upper edge of a filled area. New data
 * replaces the points of both and rebuilds the two axes, whose horizontal unit is a value's
 * position in the list. Tooltips and bottom labels are worked out from the stored data, while the
 * left labels and the top are read back from the axis.
 */
#include "features/analytics/presentation/charts/charts_line_chart.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/presentation/charts/chart_look.h"
#include "presentation/theme/artwork_colors.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>

namespace tallora {

struct ChartsLineChart::Parts {
  QChart* chart = nullptr;
  QLineSeries* line = nullptr;
  QLineSeries* upper = nullptr;
  QAreaSeries* area = nullptr;
  QCategoryAxis* bottom = nullptr;
  QCategoryAxis* left = nullptr;
};

ChartsLineChart::ChartsLineChart(int height, QWidget* parent)
    : AnalyticsLineChart(height, parent), parts_(std::make_unique<Parts>()) {
  auto* chart = new QChart();
  ChartLook::apply(*chart);
  parts_->chart = chart;
  // Not added to the chart as a series of its own, so it gets the chart as parent to be deleted
  // with it.
  parts_->upper = new QLineSeries(chart);
  parts_->area = new QAreaSeries(parts_->upper);
  parts_->area->setPen(Qt::NoPen);
  parts_->line = new QLineSeries();
  chart->addSeries(parts_->area);
  chart->addSeries(parts_->line);
  parts_->bottom = new QCategoryAxis();
  parts_->left = new QCategoryAxis();
  chart->addAxis(parts_->bottom, Qt::AlignBottom);
  chart->addAxis(parts_->left, Qt::AlignLeft);
  // Both need the same two axes; otherwise the fill and the line would be scaled differently.
  for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(parts_->area), static_cast<QAbstractSeries*>(parts_->line)}) {
    series->attachAxis(parts_->bottom);
    series->attachAxis(parts_->left);
  }
  parts_->bottom->setGridLineVisible(false);
  parts_->bottom->setLineVisible(false);
  parts_->bottom->setLabelsColor(ChartPalette::axis());
  QFont font = parts_->bottom->labelsFont();
  font.setPixelSize(10);
  parts_->bottom->setLabelsFont(font);
  parts_->bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  connect(parts_->line, &QLineSeries::hovered, this, [this](const QPointF& point, bool shown) {
    if (!shown) return QToolTip::hideText();
    // The pointer may be between two points, so the nearest position counts: an x of 2.6 shows the
    // tooltip of position 3.
    QToolTip::showText(QCursor::pos(), tooltipAt(qRound(point.x())), this);
  });
  ChartLook::embed(chart, this);
}

ChartsLineChart::~ChartsLineChart() = default;

void ChartsLineChart::setData(Data data) {
  // Stored first, because everything below, and the getters later, reads `data_`; the parameter is
  // empty after the move.
  data_ = std::move(data);
  QList<QPointF> points;
  for (const auto& [x, y] : AnalyticsCharts::smoothCurve(data_.values)) points.append(QPointF(x, y));
  QPen pen(data_.line, 2.6);
  pen.setCapStyle(Qt::RoundCap);
  parts_->line->setPen(pen);
  parts_->area->setBrush(data_.area);
  parts_->line->replace(points);
  parts_->upper->replace(points);

  // fillValueAxis cuts the top into four equal steps, so ticks are whole only when it is a
  // multiple of 4: a top of 8 gives 0, 2, 4, 6 and 8, while 10 would give 2.5. Counts therefore
  // have a maximum of their own.
  const double top = data_.wholeNumbers ? AnalyticsCharts::countAxisMaximum(data_.values)
                                        : AnalyticsCharts::axisMaximum(data_.values);
  ChartLook::fillValueAxis(*parts_->left, top, data_.axisText);
  QCategoryAxis& bottom = *parts_->bottom;
  for (const QString& label : bottom.categoriesLabels()) bottom.remove(label);
  // Five values span 0 to 4. One value or none would give 0 or -1 as the end, so the range is kept
  // at least 1 wide.
  bottom.setRange(0, std::max<double>(1, double(data_.values.size() - 1)));
  bottom.setStartValue(0);
  QList<QString> used;
  for (qsizetype i = 0; i < data_.labels.size(); ++i) {
    const QString label = AnalyticsCharts::bottomLabel(double(i), data_.labels);
    // Positions without a label get no category here, while bottomLabels() keeps them as empty
    // texts so that its indexes stay positions.
    if (!label.isEmpty()) bottom.append(ChartLook::distinct(label, used), double(i));
  }
}

QList<QString> ChartsLineChart::bottomLabels() const {
  QList<QString> labels;
  for (qsizetype i = 0; i < data_.labels.size(); ++i) labels << AnalyticsCharts::bottomLabel(double(i), data_.labels);
  return labels;
}

QList<QString> ChartsLineChart::leftLabels() const {
  QList<QString> labels = parts_->left->categoriesLabels();
  // Takes out the marks that ChartLook::distinct added, so callers get the texts as formatted.
  for (QString& label : labels) label.remove(QChar(0x200B));
  return labels;
}

double ChartsLineChart::axisTop() const { return parts_->left->max(); }

QString ChartsLineChart::tooltipAt(qsizetype position) const {
  // An empty text also makes QToolTip hide the tip, so a position out of range shows nothing.
  if (position < 0 || position >= data_.values.size() || !data_.tooltipText) return {};
  return AnalyticsCharts::pointTooltip(position, data_.labels, data_.tooltipText(data_.values.at(position)));
}

}  // namespace tallora

// The name must stay equal to the text AnalyticsLineChart::create looks up.
extern "C" Q_DECL_EXPORT tallora::AnalyticsLineChart* tallora_make_line_chart(int height, QWidget* parent) {
  return new tallora::ChartsLineChart(height, parent);
}
