/*
 * Shows a ring chart beside a legend of dots, labels and values. The constructor builds the chart
 * and an empty legend column; show() replaces the ring's sections and rebuilds the rows, and
 * arrange() sets the sizes apart from the data. Sections and legend rows come as separate lists,
 * so the caller keeps their colours and order in step.
 */
#include "features/analytics/presentation/widgets/donut_card.h"

#include "features/analytics/presentation/charts/analytics_donut_chart.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {
namespace {

QWidget* legendItem(const DonutCard::LegendRow& row, QWidget* parent) {
  auto* item = new QWidget(parent);
  auto* line = new QHBoxLayout(item);
  line->setContentsMargins(0, 3, 0, 3);
  line->setSpacing(8);
  auto* dot = new QLabel(item);
  dot->setFixedSize(9, 9);
  dot->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }").arg(cssColor(row.colour)));
  QLabel* label = textLabel(row.label, {.style = TextStyle::caption}, item);
  // legendTexts() finds the two labels by these object names.
  label->setObjectName(QStringLiteral("legendLabel"));
  // A long name ("TARJETA DE CREDITO") breaks over lines; a word is never cut.
  label->setWordWrap(true);
  QLabel* value = textLabel(row.value, {.style = TextStyle::caption, .weight = TextWeight::heavy}, item);
  value->setObjectName(QStringLiteral("legendValue"));
  line->addWidget(dot);
  line->addWidget(label, 1);
  line->addWidget(value);
  return item;
}

}  // namespace

DonutCard::DonutCard(const QString& title, const QString& subtitle, QWidget* parent)
    : AnalyticsCard(title, subtitle, new QWidget(), parent), chart_(nullptr), area_(nullptr), legend_(nullptr),
      legendRows_(nullptr) {
  area_ = content();
  auto* row = new QHBoxLayout(area_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  chart_ = AnalyticsDonutChart::create(52, area_);
  legend_ = new QWidget(area_);
  legendRows_ = new QVBoxLayout(legend_);
  legendRows_->setContentsMargins(0, 0, 0, 0);
  legendRows_->setSpacing(0);
  legendRows_->setAlignment(Qt::AlignVCenter);
  // The stretches share the width left after the gap: of 372, 12 is the gap and the other 360
  // splits into 200 and 160, where the size limits of both allow it.
  row->addWidget(chart_, 5);
  row->addWidget(legend_, 4);
}

void DonutCard::show(const QList<Section>& sections, const QList<LegendRow>& legend, bool empty) {
  setEmpty(empty);
  QList<AnalyticsDonutChart::Section> ring;
  for (const Section& section : sections) ring.append({section.value, section.colour});
  // The gaps take the card's surface colour, looked up again on each call so that it follows the
  // theme in force.
  chart_->setGapColour(AnalyticsUi::cardColour(this));
  chart_->setSections(ring);
  // The column holds two stretches besides the rows; their widget() is null, and deleting null
  // does nothing.
  while (QLayoutItem* item = legendRows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  legendRows_->addStretch(1);
  for (const LegendRow& row : legend) legendRows_->addWidget(legendItem(row, legend_));
  legendRows_->addStretch(1);
}

void DonutCard::arrange(int thickness, int height) {
  chart_->setThickness(thickness);
  area_->setFixedHeight(height);
}

QStringList DonutCard::legendTexts() const {
  QStringList texts;
  // Direct children come in the order they were created, which is the legend's order. This relies
  // on show() deleting old rows at once: rows left for later deletion would still be listed.
  for (QWidget* item : legend_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const auto* label = item->findChild<QLabel*>(QStringLiteral("legendLabel"));
    const auto* value = item->findChild<QLabel*>(QStringLiteral("legendValue"));
    if (label && value) texts << label->text() + u' ' + value->text();
  }
  return texts;
}

}  // namespace tallora
