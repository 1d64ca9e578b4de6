#pragma once

#include "features/analytics/presentation/state/analytics_state.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

#include <functional>

class QBoxLayout;
class QTimer;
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
// A new state fills the cards whose data changed one per turn of the event
// loop, top to bottom: filling them all at once held the loop for a few frames.
class AnalyticsContent : public QWidget {
 public:
  struct Actions {
    std::function<QCoro::Task<>()> refresh;
    std::function<void(Granularity)> choose;
    std::function<void()> retry;
  };

  explicit AnalyticsContent(Actions actions, QWidget* parent = nullptr);

  // The selector, the error strip and the margins change at once; the cards
  // follow, one per turn of the event loop.
  void show(const AnalyticsState& state, bool narrow, int top);
  // Whether every card shows the last state given.
  bool isSettled() const;
  // Called each time the cards come to show the last state given.
  void setOnSettled(std::function<void()> settled) { onSettled_ = std::move(settled); }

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
  // The cards in the order they are filled.
  enum class Card { kpis, sales, channels, payments, ranking, newCustomers, documents, categories, customers };

  void fillNext();
  // Fills `card` from the last state given.
  void fill(Card card);
  void showSales();
  void showNewCustomers();
  void showRanking();
  void showDocuments();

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
  // The last state given, to fill again only the cards whose data changed.
  std::optional<AnalyticsState> given_;
  bool givenNarrow_ = false;
  // The cards still to fill from it, in order.
  QList<Card> pending_;
  QTimer* filler_;
  std::function<void()> onSettled_;
};

}  // namespace tallora
