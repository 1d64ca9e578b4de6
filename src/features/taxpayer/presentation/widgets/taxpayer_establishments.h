#pragma once

#include "core/providers/provider_subscription.h"
#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QWidget>

#include <vector>

namespace tallora {

// The company page's "Establecimientos" tab: the establishments as selectable
// chips with refresh and "load more", the selected one's details and, for
// users other than cashiers, its emission points. It drives the app-wide
// establishments notifier, so a selection here is the point of sale's too.
class TaxpayerEstablishments : public QWidget {
  Q_OBJECT

 public:
  explicit TaxpayerEstablishments(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild(const EstablishmentsState& state);

  std::vector<Subscription> subscriptions_;
  QWidget* content_ = nullptr;
  QString shownEmissionPointsOf_;
  bool loaded_ = false;
};

// A pill with a dot and the status: green for ONLINE, red otherwise,
// "DESCONOCIDO" when blank.
QWidget* establishmentStatus(const QString& status, QWidget* parent = nullptr);

}  // namespace tallora
