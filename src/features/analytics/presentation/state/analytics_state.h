#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"
#include "features/analytics/domain/entities/granularity.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// Everything the analytics page shows: the eleven series of the last
// successful load, the chosen granularity, the two running flags and the
// failure of the last load (kept whole, so its description can be shown).
// The three grouped series remember the granularity they were read with.
struct AnalyticsState {
  Granularity granularity = Granularity::month;
  std::optional<DashboardKpis> kpis;
  QList<DashboardTrendPoint> trend;
  QList<SalesSeriesPoint> series;
  std::optional<DistributionSummary<ChannelDistribution>> byChannel;
  std::optional<DistributionSummary<PaymentMethodDistribution>> byPaymentMethod;
  QList<ProductRanking> ranking;
  std::optional<DistributionSummary<CategoryDistribution>> byCategory;
  QList<TopCustomer> topCustomers;
  QList<NewCustomersPoint> newCustomers;
  QList<DocumentStatusPoint> documentStatus;
  QList<DocumentStatusSeriesPoint> documentStatusSeries;
  bool isLoading = false;
  bool isRefreshing = false;
  std::exception_ptr error;

  std::optional<Granularity> seriesGranularity;
  std::optional<Granularity> newCustomersGranularity;
  std::optional<Granularity> documentStatusSeriesGranularity;

  struct Patch {
    std::optional<Granularity> granularity;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::exception_ptr error;
    bool clearError = false;
  };
  // The series are carried over unchanged; the error is kept unless replaced or cleared.
  AnalyticsState copyWith(const Patch& patch) const;

  bool hasError() const { return static_cast<bool>(error); }
  // What the page says about the failure: its message text.
  QString errorDescription() const;
  // Whether each grouped series was read with the selected granularity.
  bool groupedSeriesMatch() const;
};

}  // namespace tallora
