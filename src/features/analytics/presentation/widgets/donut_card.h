#pragma once

#include "features/analytics/presentation/widgets/analytics_card.h"

#include <QColor>
#include <QList>
#include <QString>

class QVBoxLayout;

namespace tallora {

class AnalyticsDonutChart;

// A donut and its legend side by side (5 to 4, 12 between), legend rows
// centred: the channel and payment-method cards, and the documents card.
class DonutCard : public AnalyticsCard {
 public:
  struct LegendRow {
    QColor colour;
    QString label;
    QString value;
  };
  struct Section {
    double value = 0;
    QColor colour;
  };

  DonutCard(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  void show(const QList<Section>& sections, const QList<LegendRow>& legend, bool empty);
  // The ring's thickness and the area's height.
  void arrange(int thickness, int height);

  AnalyticsDonutChart* chart() const { return chart_; }
  // "label value" of each legend row, in order.
  QStringList legendTexts() const;

 private:
  AnalyticsDonutChart* chart_;
  QWidget* area_;
  QWidget* legend_;
  QVBoxLayout* legendRows_;
};

}  // namespace tallora
