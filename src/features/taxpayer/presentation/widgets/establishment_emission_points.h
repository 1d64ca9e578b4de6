#pragma once

#include "core/providers/provider_subscription.h"
#include "features/taxpayer/domain/entities/emission_point.h"
#include "features/taxpayer/domain/entities/establishment.h"
#include "features/taxpayer/presentation/state/emission_points_state.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <vector>

namespace tallora {

class EmissionPointsNotifier;

// The status badge of an emission point: ONLINE, OFFLINE, ACTIVO, INACTIVO,
// PENDIENTE, the status itself, or "SIN ESTADO".
QWidget* emissionPointStatus(const QString& status, QWidget* parent = nullptr);

// One emission point: its names and status, an edit action and, expanded, the
// twelve sequentials of production and tests.
class EmissionPointCard : public QFrame {
  Q_OBJECT

 public:
  EmissionPointCard(const EmissionPoint& point, std::function<void()> onEdit, bool initiallyExpanded,
                    QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_; }
  void _toggleExpanded();

 private:
  void rebuild();

  EmissionPoint point_;
  std::function<void()> onEdit_;
  bool expanded_;
};

// The emission points section of one establishment: count, create and refresh
// actions, a card per point, "Cargar más" and the loading, error and empty
// states. Reads and drives the establishment's member of the emission points family.
class EstablishmentEmissionPoints : public QWidget {
  Q_OBJECT

 public:
  explicit EstablishmentEmissionPoints(const Establishment& establishment, QWidget* parent = nullptr);

  static QString _buildSubtitle(int totalElements);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::shared_ptr<EmissionPointsNotifier> notifier();
  void rebuild(const EmissionPointsState& state);
  void openForm(std::optional<EmissionPoint> point);

  Establishment establishment_;
  std::vector<Subscription> subscriptions_;
  QWidget* content_ = nullptr;
  QHash<QString, bool> expanded_;  // card expansion by point id, across rebuilds
};

}  // namespace tallora
