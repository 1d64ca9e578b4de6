/*
 * Reads the analytics figures one request after another and publishes them together in one new
 * state. Loads, refreshes, retries and changes of granularity all go through one coroutine, which
 * lets a single load run at a time and handles its failure. The fetching coroutine fills a local
 * result and looks up the selected granularity in the notifier's state as it goes, so a choice
 * made during a load still reaches it. After a wait, both check that the notifier is still there
 * before they use it.
 */
#include "features/analytics/presentation/notifiers/analytics_notifier.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"

#include <utility>

namespace tallora {
namespace {

const QString kAnalyticsTag = QStringLiteral("📊 [Analytics] ");

void calling(const char* operation) { debugLog(kAnalyticsTag + QStringLiteral("Llamando ") + QLatin1String(operation) + "..."); }


// The word brings its own leading space: 12 and " puntos" give " (12 puntos)".
QString counted(qsizetype count, const char* word) {
  return QStringLiteral(" (") + QString::number(count) + QLatin1String(word) + u')';
}

template <class Item>
QString summarised(const DistributionSummary<Item>& summary) {
  return QStringLiteral(" (total: ") + QString::number(summary.total) + QStringLiteral(", items: ") +
         QString::number(summary.items.size()) + u')';
}

// Thrown when the notifier went away during a request: nothing is published.
struct Abandoned {};

}  // namespace

AnalyticsNotifier::AnalyticsNotifier(QString environment, AnalyticsUseCases useCases, IssuedInvoicesMark issued)
    : StateNotifier(AnalyticsState{}),
      environment_(std::move(environment)),
      useCases_(std::move(useCases)),
      issued_(std::move(issued)) {}

void AnalyticsNotifier::refreshIfMissingIssued() {
  if (isDisposed() || !issued_.missed()) return;
  if (state().isLoading || state().isRefreshing) {
    // run() clears this flag when its load ends and calls this method again, so a request made
    // during a load is not lost, and several become one.
    recheckIssued_ = true;
    return;
  }
  runDetached(run(this, true));
}

QCoro::Task<> AnalyticsNotifier::load(bool refreshing) { return run(this, refreshing); }

QCoro::Task<> AnalyticsNotifier::refresh() { return run(this, true); }

void AnalyticsNotifier::reload() { runDetached(run(this, false)); }

QCoro::Task<> AnalyticsNotifier::setGranularity(Granularity granularity) {
  // With a null notifier run() returns at its first check, which gives the caller a finished task
  // without a load.
  if (granularity == state().granularity) return run(nullptr, false);
  // Set before the load starts, because fetchAll reads the granularity from the state. If a load
  // is already running, the call below returns at once and that load picks up the new choice.
  setState(state().copyWith({.granularity = granularity}));
  return run(this, false);
}

// Static, with a guarded pointer in place of `this`: the notifier may be deleted during a wait,
// and the pointer then turns null where `this` would dangle.
QCoro::Task<> AnalyticsNotifier::run(QPointer<AnalyticsNotifier> self, bool refreshing) {
  if (!self || self->isDisposed()) co_return;
  if (self->state().isLoading || self->state().isRefreshing) co_return;
  // Nothing is awaited between the check above and these flags, so a second call on the same
  // thread cannot slip in.
  self->setState(self->state().copyWith({.isLoading = !refreshing, .isRefreshing = refreshing, .clearError = true}));
  // Taken before the first request: an invoice issued during the load may be absent from figures
  // already read, so the mark kept on success must not cover it.
  const quint64 issuedBefore = self->issued_.now();
  // Copies, so that the requests under way do not depend on members of a notifier that may be
  // deleted.
  const QString environment = self->environment_;
  const AnalyticsUseCases useCases = self->useCases_;
  std::exception_ptr failure;
  std::optional<AnalyticsState> fetched;
  try {
    fetched = co_await fetchAll(self, environment, useCases);
  } catch (const Abandoned&) {
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    // Built from the current state, so the earlier figures stay beside the error. The invoice mark
    // is left alone, as no newer figures were shown.
    self->setState(self->state().copyWith({.isLoading = false, .isRefreshing = false, .error = failure}));
  } else {
    // Before the new state goes out, so that a listener asking missesIssuedInvoices() gets the
    // answer for the new figures.
    self->issued_.keep(issuedBefore);
    AnalyticsState next = *fetched;
    // The result was built from a default state and does not carry the user's selection, which is
    // in the current one.
    next.granularity = self->state().granularity;
    self->setState(std::move(next));
  }
  // Once only: a failed read is not tried again and again.
  if (self && std::exchange(self->recheckIssued_, false)) self->refreshIfMissingIssued();
}

QCoro::Task<AnalyticsState> AnalyticsNotifier::fetchAll(QPointer<AnalyticsNotifier> self, QString environment,
                                                        AnalyticsUseCases useCases) {
  // The granularity selected now; it may change at every wait.
  const auto selected = [&self]() -> Granularity {
    // The exception leaves fetchAll from whichever step asked, and run() ends quietly on it.
    if (!self || self->isDisposed()) throw Abandoned{};
    return self->state().granularity;
  };
  // Each step ends by checking that the notifier still lives: a disposed
  // one sends nothing more.
  const auto done = [&selected](const char* operation, const QString& detail = {}) {
    // Called for its check alone; the granularity it returns is not needed here.
    selected();
    debugLog(kAnalyticsTag + QStringLiteral("✅ ") + QLatin1String(operation) + QStringLiteral(" OK") + detail);
  };
  debugLog(kAnalyticsTag + QStringLiteral("Iniciando _fetchAll (env=") + environment + QStringLiteral(", granularity=") +
           granularityName(selected()) + u')');
  // Filled locally and returned whole: if a step throws, the figures read before it in this load
  // are dropped with it.
  AnalyticsState result;

  calling("getDashboardKpis");
  result.kpis = co_await useCases.dashboardKpis->call(environment);
  done("getDashboardKpis");

  calling("getDashboardTrend");
  result.trend = co_await useCases.dashboardTrend->call(environment);
  done("getDashboardTrend", counted(result.trend.size(), " puntos"));

  calling("getSalesSeries");
  // Noted before the wait, because the selection can change during it. If day is asked for and
  // another is chosen meanwhile, the series stays marked as day and the loop at the end reads it
  // again.
  result.seriesGranularity = selected();
  result.series = co_await useCases.salesSeries->call(environment, *result.seriesGranularity);
  done("getSalesSeries", counted(result.series.size(), " puntos"));

  calling("getSalesByChannel");
  result.byChannel = co_await useCases.salesByChannel->call(environment);
  done("getSalesByChannel", summarised(*result.byChannel));

  calling("getSalesByPaymentMethod");
  result.byPaymentMethod = co_await useCases.salesByPaymentMethod->call(environment);
  done("getSalesByPaymentMethod", summarised(*result.byPaymentMethod));

  calling("getProductRanking");
  result.ranking = co_await useCases.productRanking->call(environment);
  done("getProductRanking", counted(result.ranking.size(), " items"));

  calling("getCategoryDistribution");
  result.byCategory = co_await useCases.categoryDistribution->call(environment);
  done("getCategoryDistribution", summarised(*result.byCategory));

  calling("getTopCustomers");
  result.topCustomers = co_await useCases.topCustomers->call(environment);
  done("getTopCustomers", counted(result.topCustomers.size(), " clientes"));

  calling("getNewCustomers");
  result.newCustomersGranularity = selected();
  result.newCustomers = co_await useCases.newCustomers->call(*result.newCustomersGranularity);
  done("getNewCustomers", counted(result.newCustomers.size(), " puntos"));

  calling("getDocumentStatus");
  result.documentStatus = co_await useCases.documentStatus->call(environment);
  done("getDocumentStatus", counted(result.documentStatus.size(), " estados"));

  calling("getDocumentStatusSeries");
  result.documentStatusSeriesGranularity = selected();
  result.documentStatusSeries =
      co_await useCases.documentStatusSeries->call(environment, *result.documentStatusSeriesGranularity);
  done("getDocumentStatusSeries", counted(result.documentStatusSeries.size(), " puntos"));

  // A granularity chosen while the load ran: the grouped series read before
  // it are read again, until every one matches the selection.
  for (Granularity now = selected(); true; now = selected()) {
    // Each pass reads one series at most and then looks at the selection again. If all three were
    // read by day and another granularity is chosen, three passes read them again and a fourth
    // ends the loop. If the choice returns to day after the first pass, only the sales series is
    // read once more.
    if (result.seriesGranularity != now) {
      calling("getSalesSeries");
      result.series = co_await useCases.salesSeries->call(environment, now);
      // Marked with the granularity the request was made with, not the one selected now, so that a
      // change during the wait is noticed in the next pass.
      result.seriesGranularity = now;
      done("getSalesSeries", counted(result.series.size(), " puntos"));
    } else if (result.newCustomersGranularity != now) {
      calling("getNewCustomers");
      result.newCustomers = co_await useCases.newCustomers->call(now);
      result.newCustomersGranularity = now;
      done("getNewCustomers", counted(result.newCustomers.size(), " puntos"));
    } else if (result.documentStatusSeriesGranularity != now) {
      calling("getDocumentStatusSeries");
      result.documentStatusSeries = co_await useCases.documentStatusSeries->call(environment, now);
      result.documentStatusSeriesGranularity = now;
      done("getDocumentStatusSeries", counted(result.documentStatusSeries.size(), " puntos"));
    } else {
      // Reached without a wait since `now` was read, so the three series match the selection at
      // this moment.
      break;
    }
  }
  debugLog(kAnalyticsTag + QStringLiteral("_fetchAll completado"));
  co_return result;
}

}  // namespace tallora
