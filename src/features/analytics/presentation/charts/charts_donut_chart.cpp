/*
 * Draws the ring as a pie series with a hole. New sections replace all slices and then pass
 * through the gap step, which gives them their edges. Qt Charts takes the pie and hole sizes as
 * shares of the plot, so a new thickness or widget size leads to a new calculation in pixels.
 */
#include "features/analytics/presentation/charts/charts_donut_chart.h"

#include "features/analytics/presentation/charts/chart_look.h"
#include "presentation/theme/theme_roles.h"

#include <QChart>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>

namespace tallora {

struct ChartsDonutChart::Parts {
  QChart* chart = nullptr;
  QPieSeries* series = nullptr;
  QColor gap;
};

// The ring is not sized here: Qt sends a resize event before a widget is first shown, and that one
// calls fit().
ChartsDonutChart::ChartsDonutChart(int thickness, QWidget* parent)
    : AnalyticsDonutChart(parent), parts_(std::make_unique<Parts>()), thickness_(thickness) {
  auto* chart = new QChart();
  ChartLook::apply(*chart);
  // Takes back the top margin set by ChartLook::apply, so it must follow that call: fit() reckons
  // with the widget's full size.
  chart->setMargins(QMargins(0, 0, 0, 0));
  parts_->chart = chart;
  parts_->gap = roleColor(ColorRole::surfaceLowest, this);
  parts_->series = new QPieSeries();
  parts_->series->setPieStartAngle(0);
  parts_->series->setPieEndAngle(360);
  chart->addSeries(parts_->series);
  ChartLook::embed(chart, this);
}

ChartsDonutChart::~ChartsDonutChart() = default;

void ChartsDonutChart::setSections(const QList<Section>& sections) {
  parts_->series->clear();
  for (const Section& section : sections) {
    auto* slice = parts_->series->append(QString(), section.value);
    slice->setBrush(section.colour);
    slice->setLabelVisible(false);
  }
  // New slices have default pens, and whether gaps are drawn depends on all the values, so this
  // runs after the loop.
  setGapColour(parts_->gap);
}

void ChartsDonutChart::setThickness(int thickness) {
  thickness_ = thickness;
  fit();
}

void ChartsDonutChart::setGapColour(const QColor& colour) {
  parts_->gap = colour;
  // Gaps go between sections: a ring of one section has none (its edge would cut it at the top).
  const QList<QPieSlice*> slices = parts_->series->slices();
  // Sections of value 0 take no arc and do not count: 7, 0, 0 gets no gaps, while 7, 3, 0 does.
  const auto shown = std::count_if(slices.begin(), slices.end(), [](QPieSlice* slice) { return slice->value() > 0; });
  for (QPieSlice* slice : slices) slice->setPen(shown > 1 ? QPen(colour, kGap) : QPen(Qt::NoPen));
}

qsizetype ChartsDonutChart::sectionCount() const { return parts_->series->count(); }

void ChartsDonutChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit();
}

// The series sizes the ring relative to the plot: the hole and the ring
// keep their pixel sizes whatever the widget's size.
void ChartsDonutChart::fit() {
  // At least 1, so that an empty widget does not cause a division by zero.
  const double side = std::max(1, std::min(width(), height()));
  const double outer = kHoleRadius + thickness_;
  // With a thickness of 16 in a 200 by 200 widget, the outer radius is 50, the pie 100 / 200 = 0.5
  // and the hole 68 / 200 = 0.34. At 80 by 80 the pie stops at 1 and the hole is 0.85, so the ring
  // gets thinner.
  const double pie = std::min(1.0, 2 * outer / side);
  parts_->series->setPieSize(pie);
  parts_->series->setHoleSize(std::min(pie, 2.0 * kHoleRadius / side));
}

}  // namespace tallora

// The name must stay equal to the text AnalyticsDonutChart::create looks up.
extern "C" Q_DECL_EXPORT tallora::AnalyticsDonutChart* tallora_make_donut_chart(int thickness, QWidget* parent) {
  return new tallora::ChartsDonutChart(thickness, parent);
}
