#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/state/pos_customer_display_state.h"
#include "features/customer/domain/entities/customer.h"
#include "features/pos/presentation/state/pos_state.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

namespace tallora {

// The main window's side of the customer display: after every change of the
// sale or of its flow it pushes a full snapshot of the sale to the display,
// one delivery at a time; changes made meanwhile collapse into one follow-up
// that carries the state current when the delivery ends. When the display
// becomes ready (opened, found or brought back) the current sale goes out at
// once, so a display opened in the middle of a sale shows it. Publishes no state.
class PosCustomerDisplaySyncNotifier final : public StateNotifierBase {
 public:
  static constexpr int kVersion = 3;

  explicit PosCustomerDisplaySyncNotifier(Ref ref, QObject* parent = nullptr);

  // Starts following the sale, the flow and the display's readiness.
  void build();

  bool isSending() const { return sending_; }
  bool isPending() const { return pending_; }

  void _scheduleCurrentState();
  void _scheduleSend(const PosState& sale);
  // The snapshot of a sale with the flow's customer, keys in the order written.
  OrderedVariantMap _createSnapshot(const PosState& sale) const;
  // The snapshot of a sale with the customer selected in the flow (none: no customer).
  static OrderedVariantMap snapshotOf(const PosState& sale, const std::optional<Customer>& customer);
  static QVariantMap _itemToJson(const PosItem& item);

 protected:
  void onDisposed() override { disposed_ = true; }

 private:
  static QCoro::Task<> _queueSend(QPointer<PosCustomerDisplaySyncNotifier> self, PosState sale);

  Ref ref_;
  std::shared_ptr<PosCustomerDisplayPresenter> presenter_;
  bool sending_ = false;
  bool pending_ = false;
  bool disposed_ = false;
};

}  // namespace tallora
