/*
 * Switches a stack between a loading page, an error page and a page built from the latest data.
 * `watch` subscribes to the provider, and each state it delivers goes to `render`, which picks the
 * page; new data is kept in `shown_`, and `rebuild` makes the whole page again from it. `arrange`
 * and `setRole` also go through `rebuild`, so they need no new load. `content_` and `scroll_` are
 * guarded pointers, because the data page is deleted and replaced while the body lives on.
 */
#include "features/dashboard/presentation/widgets/dashboard_body.h"

#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/activity_card.h"
#include "features/dashboard/presentation/widgets/dashboard_columns.h"
#include "features/dashboard/presentation/widgets/dashboard_metrics.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "features/dashboard/presentation/widgets/primary_sales_card.h"
#include "features/dashboard/presentation/widgets/quick_actions.h"
#include "features/dashboard/presentation/widgets/sales_chart.h"
#include "features/taxpayer/presentation/widgets/remaining_documents_badge.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {

DashboardBody::DashboardBody(QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)), loading_(new QWidget), loadingBox_(new QWidget(loading_)) {
  setObjectName(QStringLiteral("DashboardBody"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);

  loading_->setObjectName(QStringLiteral("DashboardLoading"));
  auto* loadingColumn = new QVBoxLayout(loading_);
  loadingColumn->setContentsMargins(0, topOffset_, 0, 0);
  loadingBox_->setFixedHeight(260);
  (new QVBoxLayout(loadingBox_))->addWidget(new ProgressRing(36, AppTheme::accent(), loadingBox_), 0, Qt::AlignCenter);
  loadingColumn->addWidget(loadingBox_);
  loadingColumn->addStretch(1);
  // The first page added becomes the stack's current one, so loading shows until a state arrives.
  stack_->addWidget(loading_);

  error_ = new LoadStateView;
  error_->setFailureIcon(MaterialIcons::cloudOff);
  stack_->addWidget(error_);
}

// A second call while watching is ignored; `unwatch` has to come first to change containers. The
// callback holds the container by reference, so the container must outlive the subscription.
void DashboardBody::watch(ProviderContainer& container) {
  if (notifier_) return;
  notifier_ = container.read(dashboardProvider);
  subscription_ = container.listenState(
      dashboardProvider,
      [this, &container](const AsyncValue<DashboardData>& state) {
        // A new notifier (a rebuilt provider) starts without an earlier result.
        const auto current = container.read(dashboardProvider);
        if (current != notifier_) {
          notifier_ = current;
          // If `shown_` were kept, a failure of the new notifier would leave the old one's figures
          // up with a toast instead of the error page.
          shown_.reset();
          stack_->setCurrentWidget(loading_);
        }
        render(state);
      },
      true);
}

// With `shown_` cleared, later `arrange` and `setRole` calls store their values but build nothing.
// Deleting the page also nulls `content_` and `scroll_`.
void DashboardBody::unwatch() {
  subscription_ = {};
  notifier_.reset();
  shown_.reset();
  stack_->setCurrentWidget(loading_);
  delete content_;
}

QWidget* DashboardBody::currentView() const { return stack_->currentWidget(); }

void DashboardBody::arrange(bool narrow, int topOffset) {
  if (narrow == narrow_ && topOffset == topOffset_) return;
  narrow_ = narrow;
  topOffset_ = topOffset;
  // Both standing pages get the offset even while hidden, as either may be shown later. An offset
  // of 76 starts the error page's content at 100.
  loading_->layout()->setContentsMargins(0, topOffset_, 0, 0);
  error_->layout()->setContentsMargins(24, topOffset_ + 24, 24, 24);
  rebuild();
}

void DashboardBody::setRole(const QString& normalizedRole) {
  if (normalizedRole == role_) return;
  role_ = normalizedRole;
  rebuild();
}

// The error is tested first, so a state with both an error and an older value counts as failed. A
// value still marked as loading is passed over until the load ends.
void DashboardBody::render(const AsyncValue<DashboardData>& state) {
  if (state.hasError()) {
    // Figures on screen stay until new ones arrive; the notifier tries again by itself.
    if (shown_ && content_) {
      // One toast per run of failures: the flag stays set until a value arrives, so repeated
      // attempts stay quiet.
      if (!staleReported_) {
        staleReported_ = true;
        AppToast::show(this, QStringLiteral("No se pudieron actualizar las cifras: ") + userMessageOf(state.error()) +
                                 QStringLiteral(" Se mostrarán las últimas recibidas mientras se reintenta."));
      }
      return;
    }
    error_->showFailure(QStringLiteral("No pudimos cargar el resumen"), userMessageOf(state.error()),
                        [this] { retry(); });
    stack_->setCurrentWidget(error_);
    // Keeps a later `arrange` or `setRole` from building a page over the error.
    shown_.reset();
    delete content_;
    return;
  }
  if (state.hasValue() && !state.isLoading()) {
    staleReported_ = false;
    shown_ = *state.value();
    rebuild();
  }
  // Loading: whatever is on screen stays (the loading view at first).
}

void DashboardBody::rebuild() {
  if (!shown_) return;
  // Read before the delete, since the scroll area goes with the old page.
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  delete content_;
  content_ = narrow_ ? narrowContent(*shown_) : wideContent(*shown_);
  content_->setObjectName(narrow_ ? QStringLiteral("DashboardNarrowContent") : QStringLiteral("DashboardWideContent"));
  stack_->addWidget(content_);
  stack_->setCurrentWidget(content_);
  // A reload keeps the reader's place.
  if (scroll_) scroll_->verticalScrollBar()->setValue(scrolled);
}

// Here the page is the DashboardColumns and `scroll_` sits inside it; in `narrowContent` both are
// the same widget.
QWidget* DashboardBody::wideContent(const DashboardData& data) {
  // The lambda copies the notifier instead of holding `this`, and each rebuild captures the one
  // current at that time.
  scroll_ = new RefreshScrollArea([notifier = notifier_] { return refreshQuietly(notifier); });
  scroll_->setObjectName(QStringLiteral("DashboardScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* content = new DashboardColumns(
      {new PrimarySalesCard(data.summary, false), new QuickActions(false, role_)}, scroll_,
      {new DashboardMetrics(data.summary), new SalesChart(data.sales), new ActivityCard(data, false),
       new RemainingDocumentsBadge({.compact = false, .elevated = true, .fullCard = true})},
      topOffset_);
  scroll_->viewport()->setAutoFillBackground(false);
  return content;
}

QWidget* DashboardBody::narrowContent(const DashboardData& data) {
  scroll_ = new RefreshScrollArea([notifier = notifier_] { return refreshQuietly(notifier); });
  scroll_->setObjectName(QStringLiteral("DashboardScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QMargins insets = AppSpacing::pageInsets();
  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);
  layout->setContentsMargins(insets.left(), topOffset_, 0, insets.bottom());
  layout->setSpacing(DashboardUi::kCardGap);
  // The sales band reaches the right edge; the cards below keep the inset.
  layout->addWidget(new PrimarySalesCard(data.summary, true));
  QWidget* cards =
      DashboardUi::column({new QuickActions(true, role_), new ActivityCard(data, true), new SalesChart(data.sales),
                           new RemainingDocumentsBadge({.compact = false, .elevated = true, .fullCard = true})},
                          QMargins(0, 0, insets.right(), 0));
  layout->addWidget(cards);
  layout->addStretch(1);
  scroll_->setWidget(inner);
  scroll_->viewport()->setAutoFillBackground(false);
  return scroll_;
}

// Static, with the notifier held by value: new data makes `rebuild` delete the scroll area that
// asked for the refresh, and the notifier has to last until the await is done.
QCoro::Task<> DashboardBody::refreshQuietly(std::shared_ptr<DashboardNotifier> notifier) {
  if (!notifier) co_return;
  // A failure shows through the state.
  try {
    co_await notifier->refresh();
  } catch (...) {
  }
}

// Doesn't hand back a result; the outcome reaches `render` through the subscription.
void DashboardBody::retry() {
  if (notifier_) notifier_->reload();
}

}  // namespace tallora
