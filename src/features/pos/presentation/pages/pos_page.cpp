#include "features/pos/presentation/pages/pos_page.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/pos/presentation/customer_display/pos_customer_display_action.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/pos_voice_listening_provider.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/widgets/pos_invoice_voice_action.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/pos/presentation/widgets/pos_voice_listening_frame.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/divider_line.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {

PosPage::PosPage(QWidget* parent)
    : QWidget(parent), desktop_(new PosDesktopView), layouts_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("PosPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, kTopInset, 0, 0);
  layout->setSpacing(0);
  // In the theme's divider colour: a sheet's "palette(midlight)" is read once,
  // before the page joins its window, and stayed light on the dark theme.
  topDivider_ = dividerLine(this);
  layout->addWidget(topDivider_);
  layouts_->addWidget(desktop_);
  // The columns' least width must not hold the window wider than the steps need.
  layouts_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(layouts_, 1);

  // Voice invoicing sits 8 px after the display's tile.
  displayAction_ = new PosCustomerDisplayAction(this);
  displayAction_->hide();
  voiceSlot_ = new QWidget(this);
  voiceSlot_->setObjectName(QStringLiteral("PosInvoiceVoiceSlot"));
  auto* voiceRow = new QHBoxLayout(voiceSlot_);
  voiceRow->setContentsMargins(8, 0, 0, 0);
  voiceAction_ = new PosInvoiceVoiceAction(voiceSlot_);
  voiceRow->addWidget(voiceAction_);
  // Both wait hidden until the title bar takes them.
  voiceSlot_->hide();
  listeningFrame_ = new PosVoiceListeningFrame(this);
}

PosPage::~PosPage() {
  const std::shared_ptr<PosCheckoutNotifier> checkout = keptCheckout_;
  if (!checkout) return;
  // After the page has gone, as its own task: the notifier outlives the page.
  QTimer::singleShot(0, checkout.get(), [checkout] {
    if (!checkout->isDisposed() && checkout->state().invoice) checkout->newSale();
  });
}

void PosPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  try {
    // Keeps the automatic quote alive while the page is open.
    quoteAuto_ = container_->watch(posQuoteAutoProvider);
    // Keeps the customer display in step with the sale from now on.
    displaySync_ = container_->watch(posCustomerDisplaySyncProvider);
    listening_ = container_->listenState(posVoiceListeningProvider, [this](const bool& on) {
      listeningFrame_->setListening(on);
    }, true);
    keptCheckout_ = container_->read(posCheckoutProvider);
    // The invoice list open behind the point of sale shows the new invoice at once.
    checkout_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState& state) {
      if (!state.invoice || state.invoice->id == listedInvoice_ || !container_) return;
      listedInvoice_ = state.invoice->id;
      if (container_->exists(invoiceListProvider)) runDetached(container_->read(invoiceListProvider)->refresh());
    });
  } catch (const std::exception& error) {
    qWarning("[POS] %s", error.what());
    return;
  }
  placeLayout();
  if (!narrow_) desktop_->detailsPanel()->picker()->field()->setFocus(Qt::OtherFocusReason);
  QTimer::singleShot(0, this, [self = QPointer<PosPage>(this)] {
    if (!self) return;
    setPageActions(self, {self->displayAction_, self->voiceSlot_});
    runDetached(initialize(self));
  });
}

void PosPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLayout();
}

void PosPage::placeLayout() {
  // Under the narrow shell's app bar, which draws its own hairline: the page
  // starts below the bar and adds no second line 10 px under the first.
  const bool underAppBar = window()->width() < Breakpoints::kWideShell;
  layout()->setContentsMargins(0, underAppBar ? AppMobileAppBar::kHeight : kTopInset, 0, 0);
  topDivider_->setVisible(!underAppBar);
  narrow_ = width() < kNarrowBelow;
  if (narrow_ && !mobile_) {
    mobile_ = new PosMobileView;
    layouts_->addWidget(mobile_);
  }
  QWidget* wanted = narrow_ ? static_cast<QWidget*>(mobile_) : desktop_;
  if (layouts_->currentWidget() != wanted) layouts_->setCurrentWidget(wanted);
}

QCoro::Task<> PosPage::initialize(QPointer<PosPage> self) {
  if (!self || !self->container_) co_return;
  const auto flow = self->container_->read(posFlowProvider);
  // A sale under way (the page opened again) keeps its establishment and point.
  if (flow->state().isReady()) co_return;
  co_await flow->initialize();
}

}  // namespace tallora
