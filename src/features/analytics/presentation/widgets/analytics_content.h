#pragma once

#include "features/analytics/presentation/state/analytics_state.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

#include <functional>

class QBoxLayout;
class QVBoxLayout;

namespace tallora {

class AnalyticsBarChart;
class AnalyticsCard;
class LoadStateView;
class AnalyticsLineChart;
class CategoryCard;
class DonutCard;
class GranularitySelector;
class KpiSection;
class RefreshScrollArea;
class TopCustomersCard;

// The analytics page's content, one list that always scrolls: the selector,
// the inline error when the last load failed, the key figures, the five chart
// cards and the two list cards. Pulling past the top refreshes. It keeps its
// cards and hands each the state's series, so a chart animates its changes.
class AnalyticsContent : public QWidget {
 public:
  struct Actions {
    std::function<QCoro::Task<>()> refresh;
    std::function<void(Granularity)> choose;
    std::function<void()> retry;
  };

  explicit AnalyticsContent(Actions actions, QWidget* parent = nullptr);

  void show(const AnalyticsState& state, bool narrow, int top);

  RefreshScrollArea* scrollArea() const { return scroll_; }
  GranularitySelector* selector() const { return selector_; }
  LoadStateView* inlineError() const { return inlineError_; }
  KpiSection* kpis() const { return kpis_; }
  AnalyticsCard* salesCard() const { return salesCard_; }
  AnalyticsLineChart* salesChart() const { return salesChart_; }
  DonutCard* channelCard() const { return channels_; }
  DonutCard* paymentCard() const { return payments_; }
  AnalyticsCard* rankingCard() const { return rankingCard_; }
  AnalyticsBarChart* rankingChart() const { return rankingChart_; }
  AnalyticsCard* newCustomersCard() const { return newCustomersCard_; }
  AnalyticsLineChart* newCustomersChart() const { return newCustomersChart_; }
  DonutCard* documentsCard() const { return documents_; }
  CategoryCard* categoryCard() const { return categories_; }
  TopCustomersCard* customersCard() const { return customers_; }

 private:
  void showSeries(const AnalyticsState& state);
  void showDonuts(const AnalyticsState& state, bool narrow);

  RefreshScrollArea* scroll_;
  QVBoxLayout* column_;
  GranularitySelector* selector_;
  LoadStateView* inlineError_;
  std::function<void()> retry_;
  QWidget* inlineGap_;
  KpiSection* kpis_;
  AnalyticsLineChart* salesChart_;
  AnalyticsCard* salesCard_;
  QBoxLayout* donutRow_;
  DonutCard* channels_;
  DonutCard* payments_;
  AnalyticsBarChart* rankingChart_;
  AnalyticsCard* rankingCard_;
  AnalyticsLineChart* newCustomersChart_;
  AnalyticsCard* newCustomersCard_;
  DonutCard* documents_;
  CategoryCard* categories_;
  TopCustomersCard* customers_;
  // What the cards show now, to draw again only those whose data changed.
  std::optional<AnalyticsState> shown_;
  bool shownNarrow_ = false;
};

}  // namespace tallora
