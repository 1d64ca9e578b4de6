#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"
#include "features/analytics/presentation/widgets/analytics_card.h"

#include <optional>

class QVBoxLayout;

namespace tallora {

// "Ingresos por categoría": each category's name and revenue over a bar
// filled to its percentage, in the palette colour of its position.
class CategoryCard : public AnalyticsCard {
 public:
  explicit CategoryCard(QWidget* parent = nullptr);

  void show(const std::optional<DistributionSummary<CategoryDistribution>>& summary);

 private:
  QVBoxLayout* rows_;
};

}  // namespace tallora
