/*
 * Lays out the analytics cards in one scrolling column and fills them from a state, one card at a
 * time. show applies the margins, the selector and the error strip at once, then compares the
 * state with the one given before and queues the cards whose data differ. A zero-interval timer
 * works through the queue in fillNext, one card per turn of the event loop, so the interface can
 * respond between cards. The cards read given_ when they are filled, so a state that arrives
 * midway is what the remaining ones show. Once the queue is empty the settled callback runs.
 */
#include "features/analytics/presentation/widgets/analytics_content.h"

#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/charts/analytics_bar_chart.h"
#include "features/analytics/presentation/charts/analytics_line_chart.h"
#include "features/analytics/presentation/widgets/analytics_card.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "features/analytics/presentation/widgets/category_card.h"
#include "features/analytics/presentation/widgets/donut_card.h"
#include "features/analytics/presentation/widgets/granularity_selector.h"
#include "features/analytics/presentation/widgets/kpi_section.h"
#include "features/analytics/presentation/widgets/top_customers_card.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace tallora {
namespace {

QColor paletteAt(qsizetype position) { return ChartPalette::series(position); }

// Counts of customers: whole ticks as whole numbers, others with one decimal.
// Customers come whole.
QString customers(double count) { return AnalyticsFormat::number(std::llround(count)); }

// The legend and ring of a distribution's items.
template <class Item, class LabelOf>
void showDistribution(DonutCard& card, const std::optional<DistributionSummary<Item>>& summary, LabelOf labelOf) {
  // The three lists run parallel to the summary's items. With no summary they stay empty, and the
  // card is shown with whatever donutOf reports for an empty list.
  QList<double> values;
  QList<QString> labels;
  QList<double> percentages;
  if (summary) {
    for (const Item& item : summary->items) {
      values << item.total;
      labels << labelOf(item);
      percentages << item.percentage;
    }
  }
  const AnalyticsCharts::Donut donut = AnalyticsCharts::donutOf(values);
  QList<DonutCard::Section> sections;
  QList<DonutCard::LegendRow> legend;
  // Colour, label and percentage are looked up by the section's position and not by counting
  // loops, so they stay matched even if there are fewer sections than items. The percentage is the
  // one delivered with the item, not one computed from the totals.
  for (const AnalyticsCharts::Section& section : donut.sections) {
    sections.append({section.value, paletteAt(section.position)});
    legend.append({paletteAt(section.position), labels.at(section.position),
                   AnalyticsCharts::legendPercent(percentages.at(section.position))});
  }
  card.show(sections, legend, donut.empty);
}

}  // namespace

AnalyticsContent::AnalyticsContent(Actions actions, QWidget* parent)
    : QWidget(parent),
      scroll_(new RefreshScrollArea(actions.refresh, this)),
      column_(nullptr),
      selector_(new GranularitySelector(actions.choose)),
      inlineError_(new LoadStateView(LoadStateView::Form::banner)),
      retry_(actions.retry),
      inlineGap_(new QWidget()),
      kpis_(new KpiSection()),
      salesChart_(AnalyticsLineChart::create(240)),
      salesCard_(new AnalyticsCard(QStringLiteral("Ventas por período"),
                                   QStringLiteral("Evolución de ventas según la granularidad seleccionada"), salesChart_)),
      donutRow_(new QBoxLayout(QBoxLayout::LeftToRight)),
      channels_(new DonutCard(QStringLiteral("Ventas por canal"), QStringLiteral("Participación de cada canal de venta"))),
      payments_(new DonutCard(QStringLiteral("Métodos de pago"), QStringLiteral("Participación de cada método de pago"))),
      rankingChart_(AnalyticsBarChart::create(240)),
      rankingCard_(new AnalyticsCard(QStringLiteral("Ranking de productos"), AnalyticsCharts::rankingSubtitle(0),
                                     rankingChart_)),
      newCustomersChart_(AnalyticsLineChart::create(220)),
      newCustomersCard_(new AnalyticsCard(QStringLiteral("Clientes nuevos"), QStringLiteral("Clientes registrados por período"),
                                          newCustomersChart_)),
      documents_(new DonutCard(QStringLiteral("Documentos por estado"),
                               QStringLiteral("Clasificación de comprobantes electrónicos"))),
      categories_(new CategoryCard()),
      customers_(new TopCustomersCard()),
      filler_(new QTimer(this)) {
  // Single shot, because fillNext starts the timer again itself; with an interval of 0 it fires on
  // the next turn of the event loop.
  filler_->setSingleShot(true);
  filler_->setInterval(0);
  connect(filler_, &QTimer::timeout, this, &AnalyticsContent::fillNext);
  // The cards were created without a parent. Adding them to column_ makes this widget their
  // parent, and setWidget below hands it to the scroll area, which then owns it all.
  auto* list = new QWidget();
  list->setObjectName(QStringLiteral("AnalyticsList"));
  list->setAttribute(Qt::WA_TranslucentBackground);
  column_ = new QVBoxLayout(list);
  column_->setSpacing(0);
  column_->addWidget(selector_);
  column_->addSpacing(16);
  column_->addWidget(inlineError_);
  // The gap is a widget and not a spacing, so that show can hide it together with the error strip.
  inlineGap_->setFixedHeight(14);
  column_->addWidget(inlineGap_);
  column_->addWidget(kpis_);
  for (QWidget* card : {static_cast<QWidget*>(salesCard_)}) {
    column_->addSpacing(16);
    column_->addWidget(card);
  }
  column_->addSpacing(16);
  donutRow_->setSpacing(16);
  // Equal stretch gives both cards the same width in a row, and top alignment keeps the shorter
  // one from being pulled to the height of the other.
  donutRow_->addWidget(channels_, 1, Qt::AlignTop);
  donutRow_->addWidget(payments_, 1, Qt::AlignTop);
  // The two donut cards get their parent only here, when their row joins column_.
  column_->addLayout(donutRow_);
  for (QWidget* card : {static_cast<QWidget*>(rankingCard_), static_cast<QWidget*>(newCustomersCard_),
                        static_cast<QWidget*>(documents_), static_cast<QWidget*>(categories_),
                        static_cast<QWidget*>(customers_)}) {
    column_->addSpacing(16);
    column_->addWidget(card);
  }
  // Takes up spare height, so that a tall window does not spread the cards apart.
  column_->addStretch(1);
  scroll_->setWidget(list);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
}

void AnalyticsContent::show(const AnalyticsState& state, bool narrow, int top) {
  // For a wide page with a top of 76 the margins are 24, 76, 24 and 40; a narrow one gets 12 at
  // the sides and 110 below.
  column_->setContentsMargins(narrow ? 12 : 24, top, narrow ? 12 : 24, narrow ? 110 : 40);
  // When wide, the bar is there even if nothing scrolls, so the width left for the cards does not
  // jump as their heights change.
  scroll_->setVerticalScrollBarPolicy(narrow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
  selector_->show(state.granularity, AnalyticsUi::isCompact(this));
  // The failure's strip takes the place of the selector's gap below it.
  inlineError_->setVisible(state.hasError());
  inlineGap_->setVisible(state.hasError());
  if (state.hasError()) {
    inlineError_->showFailure(QString(), QStringLiteral("Error al actualizar: ") + state.errorDescription(), retry_);
  }
  // Only the cards whose data changed are filled again (a list carried over
  // unchanged is shared, so comparing it costs nothing).
  const bool all = !given_ || narrow != givenNarrow_;
  // Compares one field of the two states through a pointer to member. The array below calls it at
  // once, which must happen before given_ is replaced, or every field would equal itself. The
  // loading flags are not compared, so a change in them alone queues no card.
  const auto changed = [&](auto member) { return all || !((*given_).*member == state.*member); };
  const std::array<std::pair<Card, bool>, 9> cards{
      std::pair{Card::kpis, changed(&AnalyticsState::kpis)},
      std::pair{Card::sales, changed(&AnalyticsState::series)},
      std::pair{Card::channels, changed(&AnalyticsState::byChannel)},
      std::pair{Card::payments, changed(&AnalyticsState::byPaymentMethod)},
      std::pair{Card::ranking, changed(&AnalyticsState::ranking)},
      std::pair{Card::newCustomers, changed(&AnalyticsState::newCustomers)},
      std::pair{Card::documents, changed(&AnalyticsState::documentStatus)},
      std::pair{Card::categories, changed(&AnalyticsState::byCategory)},
      std::pair{Card::customers, changed(&AnalyticsState::topCustomers)}};
  given_ = state;
  givenNarrow_ = narrow;
  QList<Card> pending;
  for (const auto& [card, differs] : cards) {
    // A card still waiting from an earlier call stays queued even if this state did not change it,
    // since it was never filled. With kpis and sales waiting and only the ranking changed, the
    // queue becomes kpis, sales, ranking.
    if (differs || pending_.contains(card)) pending << card;
  }
  pending_ = pending;
  if (pending_.isEmpty()) {
    // The timer may still be running to report the end of an earlier fill. Stopping it drops that
    // report, so a caller has to check isSettled after show, as AnalyticsBody does.
    filler_->stop();
  } else if (!filler_->isActive()) {
    filler_->start();
  }
}

// Turns true as soon as the last card is taken from the queue, one turn before the settled
// callback runs.
bool AnalyticsContent::isSettled() const { return pending_.isEmpty(); }

void AnalyticsContent::fillNext() {
  if (pending_.isEmpty()) {
    // Reached on the turn after the last card was filled, so the callback does not run inside a
    // fill.
    if (onSettled_) onSettled_();
    return;
  }
  fill(pending_.takeFirst());
  // Started even when that was the last card: the next turn finds the queue empty and reports that
  // the content is settled.
  filler_->start();
}

void AnalyticsContent::fill(Card card) {
  // given_ is set whenever a card is waiting, because show stores the state before it fills the
  // queue.
  const AnalyticsState& state = *given_;
  switch (card) {
    case Card::kpis:
      kpis_->show(state.kpis, givenNarrow_);
      return;
    case Card::sales:
      showSales();
      return;
    case Card::channels:
      // The row is shared with the payments card but turned only here. That is enough because a
      // change of width mode queues both cards.
      donutRow_->setDirection(givenNarrow_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
      channels_->arrange(givenNarrow_ ? 44 : 52, givenNarrow_ ? 190 : 230);
      showDistribution(*channels_, state.byChannel, [](const ChannelDistribution& item) { return item.channel; });
      return;
    case Card::payments:
      payments_->arrange(givenNarrow_ ? 44 : 52, givenNarrow_ ? 190 : 230);
      showDistribution(*payments_, state.byPaymentMethod,
                       [](const PaymentMethodDistribution& item) { return item.paymentMethod; });
      return;
    case Card::ranking:
      showRanking();
      return;
    case Card::newCustomers:
      showNewCustomers();
      return;
    case Card::documents:
      showDocuments();
      return;
    case Card::categories:
      categories_->show(state.byCategory);
      return;
    case Card::customers:
      customers_->show(state.topCustomers);
      return;
  }
}

void AnalyticsContent::showSales() {
  const AnalyticsState& state = *given_;
  // The chart below is given its data even when the card is empty, so no earlier points remain
  // behind the notice.
  salesCard_->setEmpty(state.series.isEmpty());
  AnalyticsLineChart::Data sales;
  for (const SalesSeriesPoint& point : state.series) {
    sales.values << point.total;
    sales.labels << point.label;
  }
  sales.line = paletteAt(0);
  sales.area = AnalyticsUi::withAlpha(paletteAt(0), 0.18);
  sales.axisText = &AnalyticsFormat::compactMoney;
  sales.tooltipText = &AnalyticsFormat::money;
  salesChart_->setData(std::move(sales));
}

void AnalyticsContent::showNewCustomers() {
  const AnalyticsState& state = *given_;
  newCustomersCard_->setEmpty(state.newCustomers.isEmpty());
  AnalyticsLineChart::Data fresh;
  for (const NewCustomersPoint& point : state.newCustomers) {
    fresh.values << double(point.count);
    fresh.labels << point.label;
  }
  fresh.line = paletteAt(1);
  fresh.area = AnalyticsUi::withAlpha(paletteAt(1), 0.16);
  fresh.axisText = &customers;
  // The axis text rounds its number, so a tick at 2.5 would read as 3; this flag tells the chart
  // that the values are whole.
  fresh.wholeNumbers = true;
  fresh.tooltipText = [](double count) { return customers(count) + QStringLiteral(" clientes"); };
  newCustomersChart_->setData(std::move(fresh));
}

void AnalyticsContent::showRanking() {
  // Subtitle, empty state and bars all come from this one list, so the count in the subtitle
  // agrees with the bars given to the chart.
  const QList<ProductRanking> ranked = AnalyticsCharts::rankedProducts(given_->ranking);
  rankingCard_->setSubtitle(AnalyticsCharts::rankingSubtitle(ranked.size()));
  rankingCard_->setEmpty(ranked.isEmpty());
  QList<AnalyticsBarChart::Bar> bars;
  // The colour follows the place in the ranking and not the product, so a product that moves up or
  // down changes colour.
  for (qsizetype i = 0; i < ranked.size(); ++i) bars.append({ranked.at(i).name, ranked.at(i).revenue, paletteAt(i)});
  rankingChart_->setBars(bars, &AnalyticsFormat::compactMoney, &AnalyticsFormat::money);
}

void AnalyticsContent::showDocuments() {
  const AnalyticsCharts::StatusCounts counts = AnalyticsCharts::statusCountsOf(given_->documentStatus);
  // groups and names are matched by index, so a status added or moved in one must be added or
  // moved in the other.
  const std::array<std::pair<qint64, QColor>, 3> groups{
      std::pair{counts.valid, ChartPalette::valid()}, std::pair{counts.pending, ChartPalette::pending()},
      std::pair{counts.rejected, ChartPalette::rejected()}};
  const std::array<QString, 3> names{QStringLiteral("Autorizados"), QStringLiteral("En proceso"),
                                     QStringLiteral("Rechazados")};
  QList<DonutCard::Section> sections;
  QList<DonutCard::LegendRow> legend;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // A status with no documents gets no section in the ring but keeps its legend row. Counts of
    // 12, 0 and 3 give two sections and three rows.
    if (groups[i].first > 0) sections.append({double(groups[i].first), groups[i].second});
    legend.append({groups[i].second, names[i], AnalyticsFormat::number(groups[i].first)});
  }
  // These sizes are the same in both layouts, unlike those of the channel and payment cards.
  documents_->arrange(48, 210);
  documents_->show(sections, legend, counts.empty());
}

}  // namespace tallora
