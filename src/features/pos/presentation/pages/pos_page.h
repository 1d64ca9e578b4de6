#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_customer_display_sync_notifier.h"
#include "features/pos/presentation/notifiers/pos_quote_auto_notifier.h"
#include "features/pos/presentation/notifiers/pos_voice_listening_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace tallora {

class PosCustomerDisplayAction;
class PosDesktopView;
class PosInvoiceVoiceAction;
class PosMobileView;
class PosVoiceListeningFrame;

// The screen of "/invoices/new": the point of sale. Opening it loads where
// the sale is issued; while it is shown the sale is quoted automatically.
class PosPage : public QWidget {
  Q_OBJECT

 public:
  // Room left at the top for the desktop title bar and its actions.
  static constexpr int kTopInset = 65;
  // Below this width the sale goes in steps instead of side-by-side columns.
  static constexpr int kNarrowBelow = 900;

  explicit PosPage(QWidget* parent = nullptr);
  // Leaving the page closes a finished sale (its invoice made), so coming back
  // starts the next one; a sale still being put together stays.
  ~PosPage() override;

  PosDesktopView* desktopView() const { return desktop_; }
  // The narrow layout, made the first time the page is narrow; null before.
  PosMobileView* mobileView() const { return mobile_; }
  bool isNarrow() const { return narrow_; }
  // The title bar's pair while the page is open: the customer display, then voice invoicing.
  PosCustomerDisplayAction* customerDisplayAction() const { return displayAction_; }
  PosInvoiceVoiceAction* invoiceVoiceAction() const { return voiceAction_; }
  // Drawn around the whole point of sale while the push-to-talk listens.
  PosVoiceListeningFrame* listeningFrame() const { return listeningFrame_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> initialize(QPointer<PosPage> self);
  // Shows the columns or the steps for the current width; the sale stays.
  void placeLayout();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosQuoteAutoNotifier>> quoteAuto_;
  QWidget* topDivider_ = nullptr;
  PosDesktopView* desktop_;
  PosMobileView* mobile_ = nullptr;
  QStackedWidget* layouts_;
  bool narrow_ = false;
  ProviderSubscription<std::shared_ptr<PosCustomerDisplaySyncNotifier>> displaySync_;
  PosCustomerDisplayAction* displayAction_;
  PosInvoiceVoiceAction* voiceAction_;
  QWidget* voiceSlot_;
  PosVoiceListeningFrame* listeningFrame_;
  ProviderSubscription<std::shared_ptr<PosVoiceListeningNotifier>> listening_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkout_;
  std::shared_ptr<PosCheckoutNotifier> keptCheckout_;
  QString listedInvoice_;
};

}  // namespace tallora
