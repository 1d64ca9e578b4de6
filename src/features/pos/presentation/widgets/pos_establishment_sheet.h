#pragma once

#include "core/providers/provider_container.h"
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include <QCoroTask>
#include <QFrame>

#include <optional>

namespace tallora {

class ProductEstablishmentMobileSelector;

// The narrow sale's sheet for where the sale is made: the company's
// establishments as the shared establishments state holds them (following
// it while open), with pull to refresh and paging. A tap on one answers it.
class PosEstablishmentSheet final : public QFrame {
  Q_OBJECT

 public:
  explicit PosEstablishmentSheet(ProviderContainer& container, QWidget* parent = nullptr);

  ProductEstablishmentMobileSelector* selector() const { return selector_; }

  // Opens the sheet over `context`'s window: the establishment tapped, or
  // none when the sheet was closed without one.
  static QCoro::Task<std::optional<Establishment>> show(QWidget* context);

 signals:
  void chosen(const Establishment& establishment);

 private:
  ProductEstablishmentMobileSelector* selector_;
  ProviderSubscription<std::shared_ptr<EstablishmentsNotifier>> subscription_;
};

}  // namespace tallora
