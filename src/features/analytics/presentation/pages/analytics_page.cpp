/*
 * Connects the analytics body to the notifier that holds the figures. Showing the widget
 * subscribes it to the notifier's state; a state that arrives is stored in state_ and drawn by
 * render, while refresh, granularity and retry travel the other way, from the body to the
 * notifier. The subscriptions are made in showEvent and not in the constructor. arrange places the
 * body and the app bar and draws the stored state again, so a resize needs no new load.
 */
#include "features/analytics/presentation/pages/analytics_page.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "features/analytics/presentation/widgets/analytics_body.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/app_page_title_resolver.h"

#include <QRegularExpression>
#include <QShowEvent>

namespace tallora {
namespace {

const QString kPath = QStringLiteral("/analytics");

// The signed-in user's first name, or "Usuario".
QString firstName(const QWidget* page) {
  ProviderContainer* container = ProviderScope::maybeOf(page);
  if (!container) return QStringLiteral("Usuario");
  const auto& session = container->read(sessionProvider)->state().session;
  const QString name = session ? session->fullName.trimmed() : QString();
  // A name made only of blanks is trimmed to empty and caught here, so the split below has at
  // least one part and first() is valid.
  if (name.isEmpty()) return QStringLiteral("Usuario");
  return name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).first();
}

}  // namespace

AnalyticsPage::AnalyticsPage(QWidget* parent)
    : QWidget(parent),
      body_(new AnalyticsBody(
          AnalyticsContent::Actions{
              .refresh = [this]() -> QCoro::Task<> {
                // With no notifier the caller still gets a task it can await, one that finishes
                // without doing anything.
                if (const QPointer<AnalyticsNotifier> notifier = this->notifier()) return notifier->refresh();
                return []() -> QCoro::Task<> { co_return; }();
              },
              .choose =
                  [this](Granularity granularity) {
                    if (const QPointer<AnalyticsNotifier> notifier = this->notifier()) {
                      // The choose action returns nothing to its caller, so the notifier's work is
                      // handed to runDetached instead of being awaited.
                      runDetached(notifier->setGranularity(granularity));
                    }
                  },
              .retry =
                  [this] {
                    if (const QPointer<AnalyticsNotifier> notifier = this->notifier()) notifier->reload();
                  },
          },
          this)),
      appBar_(new AppMobileAppBar({.title = AppPageTitleResolver::resolve(kPath, QStringLiteral("Usuario")),
                                   .showBackButton = false,
                                   .translucent = true},
                                  systemClock(), this)) {
  setObjectName(QStringLiteral("AnalyticsPage"));
  AppMobileAppBar::declarePageBar(this, AnalyticsUi::kNarrowBelow);
  appBar_->setLocationPath(kPath);
  arrange();
}

AnalyticsPage::~AnalyticsPage() = default;

bool AnalyticsPage::isNarrow() const { return AnalyticsUi::isNarrow(this); }

// The page holds the notifier weakly. The shared pointer from lock() ends with this statement, so
// the result does not keep the notifier alive; it is null before the first render and after the
// notifier is gone.
QPointer<AnalyticsNotifier> AnalyticsPage::notifier() const { return notifier_.lock().get(); }

void AnalyticsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Show events repeat, so an active subscription is kept. If there was no container or listening
  // threw, subscription_ stays inactive and the next show tries again.
  if (container && !subscription_.isActive()) {
    try {
      subscription_ = container->listenState(
          analyticsProvider,
          [this](const AnalyticsState& state) {
            state_ = state;
            render();
          },
          true);
      // A sale made while the page is shown (the assistant's) is read at once.
      issued_ = container->listenState(issuedInvoicesProvider, [this](const quint64&) {
        // While the page is hidden nothing is read here; showEvent catches up when it returns.
        if (isVisible()) catchUpWithSales();
      });
    } catch (const std::exception& error) {
      // No usable API client (no configuration): the page stays on its progress view.
      qWarning("[ANALYTICS] %s", error.what());
    }
  }
  catchUpWithSales();
  arrange();
}

// The notifier outlives the page: figures read before a sale made since are
// read again when the page shows, the old ones staying meanwhile.
void AnalyticsPage::catchUpWithSales() {
  // This read runs outside the try block of showEvent, so it is skipped when the subscription
  // could not be made.
  if (!subscription_.isActive()) return;
  if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
    container->read(analyticsProvider)->refreshIfMissingIssued();
  }
}

void AnalyticsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void AnalyticsPage::render() {
  // Fetched on every render because the provider can invalidate itself and build another notifier;
  // the actions must reach the current one.
  if (ProviderContainer* container = ProviderScope::maybeOf(this)) notifier_ = container->read(analyticsProvider);
  const bool narrow = isNarrow();
  // The body covers the whole page, so its content needs a top inset: the bar's height plus 10
  // when narrow, 76 when wide.
  body_->show(state_, narrow, narrow ? AppMobileAppBar::kHeight + 10 : kWideTop);
}

void AnalyticsPage::arrange() {
  const bool narrow = isNarrow();
  appBar_->setVisible(narrow);
  body_->setGeometry(rect());
  if (narrow) {
    appBar_->setSettings({.title = AppPageTitleResolver::resolve(kPath, firstName(this)),
                          .showBackButton = false,
                          .translucent = true});
    appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
    // The body fills the same area, so the bar has to be lifted above it.
    appBar_->raise();
  }
  // Before a subscription state_ holds only defaults (not loading, no figures, no error), which
  // the body would take as a reason to show the content instead of the progress view.
  if (subscription_.isActive()) render();
}

}  // namespace tallora
