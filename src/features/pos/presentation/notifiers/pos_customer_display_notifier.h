#pragma once

#include "core/providers/state_notifier.h"
#include "features/pos/presentation/state/pos_customer_display_state.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tallora {

// The customer display window's state: handles the window channel from the
// main window ("update" with a snapshot, "reset") and holds what the display
// shows. Lives as long as the display window's container.
class PosCustomerDisplayNotifier final : public StateNotifier<PosCustomerDisplayState> {
 public:
  explicit PosCustomerDisplayNotifier(QObject* parent = nullptr);

  // Installs the channel handler (once) and starts from the initial state.
  void build();

  // Replaces the whole state with the one read from the snapshot; a snapshot
  // that cannot be read keeps the previous state.
  void updateFromJson(const QVariantMap& json);
  void reset();

  bool isRegistered() const { return registered_; }

  // One call on the channel: "update" answers whether its argument was a map,
  // "reset" answers true; any other method fails as not supported.
  QVariant _handle(const QString& method, const QVariant& argument);

  static std::optional<QVariantMap> _toMap(const QVariant& value);
  static int _itemCount(const QVariantMap& json);

 protected:
  void onDisposed() override { _dispose(); }

 private:
  void _initialize();
  void _registerMethodHandler();
  void _dispose();

  bool registered_ = false;
};

}  // namespace tallora
