/*
 * Declares a widget that owns the state of one window-wide sale screen: pointers to its parts, a
 * provider container that starts out null, and one subscription each for the sale and the checkout
 * notifiers. A single render() takes no arguments, so it has to work from what the members hold.
 */
#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/widgets/pos_processing_overlay.h"
#include "features/pos/presentation/views/pos_invoice_success.h"

#include <QWidget>

// Qt's class lives in the global namespace, so it is declared before tallora opens.
class QStackedLayout;

namespace tallora {

// Only pointers to these panels appear here, so code that calls into one must include that panel's
// own header.
class PosCheckoutPanel;
class PosCustomerPanel;
class PosInvoiceDetailsPanel;

// The point of sale in a wide window: customer, lines and checkout side by
// side while a sale is built, the success view once it is invoiced.
class PosDesktopView : public QWidget {
  Q_OBJECT

 public:
  explicit PosDesktopView(QWidget* parent = nullptr);

  PosCustomerPanel* customerPanel() const { return customer_; }
  PosInvoiceDetailsPanel* detailsPanel() const { return details_; }
  PosCheckoutPanel* checkoutPanel() const { return checkout_; }
  PosInvoiceSuccess* success() const { return success_; }
  PosProcessingOverlay* overlay() const { return overlay_; }
  bool showsSuccess() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  // The widget pointers have no default value, unlike container_: the constructor has to set them
  // before a getter is used.
  QStackedLayout* stack_;
  QWidget* columns_;
  PosCustomerPanel* customer_;
  PosInvoiceDetailsPanel* details_;
  PosCheckoutPanel* checkout_;
  PosInvoiceSuccess* success_;
  PosProcessingOverlay* overlay_;
  bool wasSuccess_ = false;
};

}  // namespace tallora
