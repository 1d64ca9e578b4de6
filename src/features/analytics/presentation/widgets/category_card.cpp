/*
 * Rebuilds a list of categories, each a name and an amount over a proportional bar. The
 * constructor sets up an empty column in the card's content; show() clears it and adds one entry
 * per item of the summary. Nothing is kept between calls but the column itself, so a call must
 * bring the full list.
 */
#include "features/analytics/presentation/widgets/category_card.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A 7-high bar with rounded ends, filled to `fraction` on a grey track.
class FractionBar : public QWidget {
 public:
  FractionBar(double fraction, QColor colour, QWidget* parent) : QWidget(parent), fraction_(fraction), colour_(colour) {
    setFixedHeight(7);
    setProperty("fraction", fraction);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    // The radius is half the fixed height of 7, which makes the ends half circles.
    track.addRoundedRect(QRectF(rect()), 3.5, 3.5);
    painter.fillPath(track, roleColor(ColorRole::onSurfaceFaint, this));
    // With nothing to fill, the track alone is the bar.
    if (fraction_ <= 0) return;
    QPainterPath filled;
    // The fill is a share of the current width: 0.25 of a 200 wide bar is 50.
    filled.addRoundedRect(QRectF(0, 0, width() * fraction_, height()), 3.5, 3.5);
    painter.fillPath(filled, colour_);
  }

 private:
  double fraction_;
  QColor colour_;
};

}  // namespace

CategoryCard::CategoryCard(QWidget* parent)
    : AnalyticsCard(QStringLiteral("Ingresos por categoría"), QStringLiteral("Distribución de ingresos según líneas de detalle"),
                    new QWidget(), parent),
      rows_(new QVBoxLayout(content())) {
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(10);
}

void CategoryCard::show(const std::optional<DistributionSummary<CategoryDistribution>>& summary) {
  // takeAt() only detaches an item from the layout, so the entry widget and the item are both
  // deleted here.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // No summary and a summary without items both give the empty state; the return below keeps the
  // missing one from being read.
  setEmpty(!summary || summary->items.isEmpty());
  if (!summary) return;
  for (qsizetype i = 0; i < summary->items.size(); ++i) {
    const CategoryDistribution& item = summary->items.at(i);
    auto* entry = new QWidget(content());
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* line = new QHBoxLayout();
    QLabel* name = textLabel(item.name, {.style = TextStyle::caption, .weight = TextWeight::semibold}, entry);
    // The name's own width is ignored, so a long one cannot widen the card or push the amount out;
    // it gets what the amount leaves.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name, 1);
    line->addWidget(textLabel(AnalyticsFormat::money(item.revenue),
                              {.style = TextStyle::caption, .weight = TextWeight::heavy}, entry));
    column->addLayout(line);
    column->addWidget(new FractionBar(AnalyticsCharts::categoryFraction(item.percentage),
                                      ChartPalette::series(i), entry));
    rows_->addWidget(entry);
  }
}

}  // namespace tallora
