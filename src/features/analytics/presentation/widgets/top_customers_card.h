#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"
#include "features/analytics/presentation/widgets/analytics_card.h"

class QVBoxLayout;

namespace tallora {

// "Mejores clientes": one row per customer with an initial badge, the name,
// the number of documents and the revenue.
class TopCustomersCard : public AnalyticsCard {
 public:
  explicit TopCustomersCard(QWidget* parent = nullptr);

  void show(const QList<TopCustomer>& customers);

 private:
  QVBoxLayout* rows_;
};

}  // namespace tallora
