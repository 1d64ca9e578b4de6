/*
 * Draws the bars as a stacked series with one set per bar, and rebuilds the sets and both axes at
 * every change of data. Qt Charts takes a bar's width as a share of its category, so the share is
 * worked out again whenever the bars, the widget's size or the plot area change. The exported
 * function at the end is the module's way in.
 */
#include "features/analytics/presentation/charts/charts_bar_chart.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/presentation/charts/chart_look.h"
#include "presentation/theme/artwork_colors.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QStackedBarSeries>
#include <QToolTip>

namespace tallora {

// Plain pointers that delete nothing: the chart owns the series and axes added to it, and the view
// made by ChartLook::embed owns the chart.
struct ChartsBarChart::Parts {
  QChart* chart = nullptr;
  QStackedBarSeries* series = nullptr;
  QBarCategoryAxis* bottom = nullptr;
  QCategoryAxis* left = nullptr;
};

ChartsBarChart::ChartsBarChart(int height, QWidget* parent)
    : AnalyticsBarChart(height, parent), parts_(std::make_unique<Parts>()) {
  auto* chart = new QChart();
  ChartLook::apply(*chart);
  parts_->chart = chart;
  // Stacked sets of one bar each: every bar gets its own colour.
  parts_->series = new QStackedBarSeries();
  chart->addSeries(parts_->series);
  parts_->bottom = new QBarCategoryAxis();
  parts_->left = new QCategoryAxis();
  chart->addAxis(parts_->bottom, Qt::AlignBottom);
  chart->addAxis(parts_->left, Qt::AlignLeft);
  // An axis can be attached only once it and the series belong to the same chart, hence the adding
  // above.
  parts_->series->attachAxis(parts_->bottom);
  parts_->series->attachAxis(parts_->left);
  parts_->bottom->setGridLineVisible(false);
  parts_->bottom->setLineVisible(false);
  parts_->bottom->setLabelsColor(ChartPalette::axis());
  QFont font = parts_->bottom->labelsFont();
  font.setPixelSize(10);
  parts_->bottom->setLabelsFont(font);
  parts_->bottom->setTruncateLabels(true);
  // The plot can change width without a resize of the widget, for example when the value labels
  // get wider.
  connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) { fit(); });
  ChartLook::embed(chart, this);
}

ChartsBarChart::~ChartsBarChart() = default;

void ChartsBarChart::setBars(const QList<Bar>& bars, ValueText axisText, ValueText tooltipText) {
  bars_ = bars;
  tooltipText_ = std::move(tooltipText);
  parts_->series->clear();
  QStringList names;
  QList<QString> used;
  QList<double> values;
  for (qsizetype i = 0; i < bars.size(); ++i) {
    auto* set = new QBarSet(QString());
    // Bars of 5, 8 and 2 give the sets 5 0 0, 0 8 0 and 0 0 2: the zeros add no height, so each
    // bar still starts at the base. A bar's index in its set is therefore its position in `bars_`,
    // which the tooltip relies on.
    for (qsizetype j = 0; j < bars.size(); ++j) set->append(i == j ? bars.at(i).value : 0.0);
    set->setColor(bars.at(i).colour);
    set->setBorderColor(bars.at(i).colour);
    connect(set, &QBarSet::hovered, this, [this](bool shown, int index) {
      if (!shown) return QToolTip::hideText();
      QToolTip::showText(QCursor::pos(), tooltipAt(index), this);
    });
    parts_->series->append(set);
    // The axis drops repeated categories, so two items of the same name would otherwise leave the
    // later bars under the wrong names.
    names << ChartLook::distinct(bars.at(i).name, used);
    values << bars.at(i).value;
  }
  parts_->bottom->clear();
  parts_->bottom->append(names);
  ChartLook::fillValueAxis(*parts_->left, AnalyticsCharts::axisMaximum(values), axisText);
  fit();
}

double ChartsBarChart::axisTop() const { return parts_->left->max(); }

QString ChartsBarChart::tooltipAt(qsizetype position) const {
  if (position < 0 || position >= bars_.size() || !tooltipText_) return {};
  return tooltipText_(bars_.at(position).value);
}

void ChartsBarChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit();
}

// Bars keep their 16 pixels whatever the plot's width.
void ChartsBarChart::fit() {
  // Without bars there is no category to divide the width by.
  if (bars_.isEmpty()) return;
  const double category = parts_->chart->plotArea().width() / double(bars_.size());
  // A plot 320 wide with 5 bars has categories of 64, so the share is 16 / 64 = 0.25. With 40 bars
  // a category is 8 wide, the share stops at 1 and the bars are 8 wide.
  if (category > 0) parts_->series->setBarWidth(std::min(1.0, kBarWidth / category));
}

}  // namespace tallora

// C linkage keeps the exported name exactly as written, so it can be found by its text.
extern "C" Q_DECL_EXPORT tallora::AnalyticsBarChart* tallora_make_bar_chart(int height, QWidget* parent) {
  return new tallora::ChartsBarChart(height, parent);
}
