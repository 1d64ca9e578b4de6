#pragma once

#include "core/auth/session_notifier.h"
#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/taxpayer/presentation/notifiers/emission_points_notifier.h"
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

class QLabel;

namespace tallora {

class PosPaymentDetailsTile;
class PosReadOnlyEmissionLocation;
class ProductFormDropdown;
class ProgressRing;

// Where the sale is issued and how it is paid: a summary line, the
// establishment and emission point (chosen by the owner, shown locked to
// everyone else), the payment method and the additional payment conditions,
// which open as a dialog from a window 760 wide and as a bottom sheet below.
// It keeps nothing of its own: it shows the sale, the flow and the session,
// and every change goes through the sale's notifiers.
class PosPaymentConfiguration : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kDialogMinWidth = 760;

  explicit PosPaymentConfiguration(QWidget* parent = nullptr);

  QString summary() const { return summaryText_; }
  bool showsOwnerLocation() const;
  ProductFormDropdown* establishmentField() const { return establishment_; }
  ProductFormDropdown* emissionPointField() const { return emissionPoint_; }
  ProgressRing* emissionPointsLoading() const { return pointsLoading_; }
  PosReadOnlyEmissionLocation* readOnlyLocation() const { return readOnly_; }
  ProductFormDropdown* paymentMethodField() const { return paymentMethod_; }
  PosPaymentDetailsTile* detailsTile() const { return details_; }

  // The payment conditions are open (until what was saved is applied).
  bool isEditingDetails() const { return editing_; }
  // Opens the payment conditions prefilled from the sale and applies what is
  // saved; completes once the form has closed.
  QCoro::Task<> editDetails();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runEditDetails(QPointer<PosPaymentConfiguration> self);
  static QCoro::Task<> runSelectEstablishment(QPointer<PosPaymentConfiguration> self, QString establishmentId);
  void render();
  void watchEmissionPoints(const std::optional<QString>& establishmentId);
  void elideSummary();

  QPointer<ProviderContainer> container_;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> flowSubscription_;
  ProviderSubscription<std::shared_ptr<SessionNotifier>> sessionSubscription_;
  ProviderSubscription<std::shared_ptr<EstablishmentsNotifier>> establishmentsSubscription_;
  ProviderSubscription<std::shared_ptr<EmissionPointsNotifier>> pointsSubscription_;
  std::optional<QString> watchedEstablishmentId_;

  QLabel* summary_;
  QString summaryText_;
  QWidget* ownerLocation_;
  ProductFormDropdown* establishment_;
  ProductFormDropdown* emissionPoint_;
  ProgressRing* pointsLoading_;
  PosReadOnlyEmissionLocation* readOnly_;
  ProductFormDropdown* paymentMethod_;
  PosPaymentDetailsTile* details_;
  bool editing_ = false;
};

}  // namespace tallora
