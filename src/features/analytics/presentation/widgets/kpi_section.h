#pragma once

#include "features/analytics/application/analytics_charts.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace tallora {

class AmountLabel;

// The four key figures, 132 high: side by side with 12 between them when
// wide, a horizontally scrolling row of 158-wide cards (wider for a large
// figure) when narrow.
class KpiSection : public QWidget {
 public:
  explicit KpiSection(QWidget* parent = nullptr);

  void show(const std::optional<DashboardKpis>& kpis, bool narrow);
  // Label, value and caption of each card, in order.
  QStringList texts() const;

 private:
  struct Card {
    QWidget* frame;
    QLabel* label;
    AmountLabel* value;
    QLabel* caption;
  };

  QScrollArea* scroll_;
  QWidget* row_;
  QHBoxLayout* rowLayout_;
  QList<Card> cards_;
};

}  // namespace tallora
