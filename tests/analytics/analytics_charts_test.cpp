/*
 * Pins down the texts and numbers behind the analytics charts, without drawing anything: number
 * formats, axis limits, label spacing, curve points, donut sections, rankings and card lines. Most
 * tests run a table of inputs against exact expected values and print the input when one differs.
 * The curve tests check properties instead, namely that the line meets its data points and stays
 * between neighbouring values.
 */
#include "features/analytics/application/analytics_charts.h"
#include "features/analytics/application/analytics_format.h"
#include "presentation/theme/artwork_colors.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The non-breaking space that compact amounts carry before their unit and sign; an ordinary space
// would look the same in a failure message but not compare equal.
const QString nb(QChar(0x00A0));

TEST(AnalyticsFormatTable, MoneyCompactMoneyNumberAndPercent) {
  // Covers the rounding edges: 999.995 carries over into a new thousands group, and -0.001 rounds
  // to zero and must lose its minus sign.
  const QList<std::pair<double, QString>> money{
      {1234.5, "$1.234,50"},   {0, "$0,00"},          {-1234.5, "-$1.234,50"},
      {999.995, "$1.000,00"},  {1234567.891, "$1.234.567,89"}, {-0.001, "$0,00"},
  };
  for (const auto& [value, text] : money) EXPECT_EQ(AnalyticsFormat::money(value), text) << value;

  // The unit is chosen with rounding in mind: 999999 would read as 1000 thousand, so it becomes 1
  // M. There is no unit above M, so 1500000000 stays 1500 M, without a thousands separator.
  const QList<std::pair<double, QString>> compact{
      {0, "0" + nb + "$"},
      {950, "950" + nb + "$"},
      {12.345, "12,3" + nb + "$"},
      {1500, "1,5" + nb + "mil" + nb + "$"},
      {12345, "12,3" + nb + "mil" + nb + "$"},
      {999999, "1" + nb + "M" + nb + "$"},
      {2300000, "2,3" + nb + "M" + nb + "$"},
      {1500000000, "1500" + nb + "M" + nb + "$"},
      {-1500, "-1,5" + nb + "mil" + nb + "$"},
  };
  for (const auto& [value, text] : compact) EXPECT_EQ(AnalyticsFormat::compactMoney(value), text) << value;

  const QList<std::pair<qint64, QString>> numbers{{12345, "12.345"}, {0, "0"}, {999, "999"}, {-1234567, "-1.234.567"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(AnalyticsFormat::number(value), text) << value;

  // Percentages keep a decimal point and one digit, unlike the money texts with their comma.
  const QList<std::pair<double, QString>> percents{{12.34, "12.3"}, {0, "0.0"}, {-4.2, "-4.2"}, {100, "100.0"}};
  for (const auto& [value, text] : percents) EXPECT_EQ(AnalyticsFormat::percent(value), text) << value;
}

// Indexes wrap in both directions: 9 returns to the first colour, 11 lands on index 2, and -1
// gives the last one, which a plain % on a negative number would not.
TEST(ChartPaletteTable, TheSeriesWrapAroundItsNineColours) {
  EXPECT_EQ(ChartPalette::kSeries.size(), 9u);
  EXPECT_EQ(ChartPalette::series(0), QColor(0x4F, 0x7C, 0xFF));
  EXPECT_EQ(ChartPalette::series(8), QColor(0x65, 0x5B, 0xFF));
  EXPECT_EQ(ChartPalette::series(9), QColor(0x4F, 0x7C, 0xFF));
  EXPECT_EQ(ChartPalette::series(11), QColor(0xFF, 0xA9, 0x28));
  EXPECT_EQ(ChartPalette::series(-1), QColor(0x65, 0x5B, 0xFF));
}

TEST(AnalyticsChartModels, AxesAndLabelSteps) {
  // The axis leaves 15% of headroom above the largest value: 40 * 1.15 = 46.
  EXPECT_DOUBLE_EQ(AnalyticsCharts::axisMaximum({10, 40, 20}), 46);
  // With no positive value the axis still ends at 1, so its range is never zero.
  EXPECT_DOUBLE_EQ(AnalyticsCharts::axisMaximum({0, 0}), 1);
  EXPECT_DOUBLE_EQ(AnalyticsCharts::axisMaximum({}), 1);
  EXPECT_DOUBLE_EQ(AnalyticsCharts::axisMaximum({-5}), 1);
  // Counts: four whole ticks ("Clientes nuevos" never reads 0,3 clientes).
  EXPECT_DOUBLE_EQ(AnalyticsCharts::countAxisMaximum({1, 0}), 4);
  EXPECT_DOUBLE_EQ(AnalyticsCharts::countAxisMaximum({0}), 4);
  // 12 is four steps of 3. Steps of 2 would end at 8, too close to 7 for the headroom that the
  // other axis keeps.
  EXPECT_DOUBLE_EQ(AnalyticsCharts::countAxisMaximum({7, 3}), 12);

  // count → the positions that carry their label
  const QList<std::pair<int, QList<int>>> steps{
      {13, {0, 2, 4, 6, 8, 10, 12}}, {5, {0, 1, 2, 3, 4}}, {24, {0, 4, 8, 12, 16, 20}}, {1, {0}}};
  for (const auto& [count, labelled] : steps) {
    QStringList labels;
    for (int i = 0; i < count; ++i) labels << QString::number(i);
    QList<int> shown;
    // Starts one before the first position and ends one past the last, so that indexes outside the
    // list are shown to give an empty label rather than a failed access.
    for (int position = -1; position <= count; ++position) {
      if (!AnalyticsCharts::bottomLabel(position, labels).isEmpty()) shown << position;
    }
    EXPECT_EQ(shown, labelled) << count;
  }
  // A position between two points has no label of its own.
  EXPECT_EQ(AnalyticsCharts::bottomLabel(1.5, {"a", "b", "c"}), "");
  EXPECT_EQ(AnalyticsCharts::pointTooltip(2, {"a", "b", "c"}, "v"), "c\nv");
  QStringList thirteen;
  for (int i = 0; i < 13; ++i) thirteen << QString::number(i);
  // With 13 points every second one is labelled, so position 3 has no label and the tooltip holds
  // the value alone.
  EXPECT_EQ(AnalyticsCharts::pointTooltip(3, thirteen, "v"), "v");
}

TEST(AnalyticsChartModels, TheCurvePassesThroughEveryValueAndStaysFlatOnFlatData) {
  const QList<double> values{0, 10, 4, 4, 20};
  const auto curve = AnalyticsCharts::smoothCurve(values, 8);
  // Four gaps of 8 steps each plus the starting point make 33 points, so every eighth point must
  // be a data value.
  ASSERT_EQ(curve.size(), 1 + 4 * 8);
  for (qsizetype i = 0; i < values.size(); ++i) {
    EXPECT_DOUBLE_EQ(curve.at(i * 8).first, double(i));
    EXPECT_NEAR(curve.at(i * 8).second, values.at(i), 1e-9);
  }
  // Uses the default number of steps; equal values must not make the curve wave.
  for (const auto& [x, y] : AnalyticsCharts::smoothCurve({3, 3, 3})) EXPECT_NEAR(y, 3, 1e-9) << x;
  EXPECT_TRUE(AnalyticsCharts::smoothCurve({}).isEmpty());
  EXPECT_EQ(AnalyticsCharts::smoothCurve({7}).size(), 1);
}

// Between two values the line never leaves their range: no dip below zero
// after a sale, no rise through months without sales.
TEST(AnalyticsChartModels, TheCurveNeverOvershootsTheValues) {
  for (const QList<double>& values : QList<QList<double>>{{0, 120, 0, 0, 0, 35, 0}, {5, 0, 0, 300, 2}, {0, 0, 90}}) {
    const auto curve = AnalyticsCharts::smoothCurve(values, 12);
    for (const auto& [x, y] : curve) {
      // k is the gap that x falls in. At the last point x equals size - 1, so k is held at size -
      // 2 to keep k + 1 inside the list.
      const qsizetype k = std::min<qsizetype>(qsizetype(x), values.size() - 2);
      // The small margin allows for floating-point rounding, not for a visible overshoot.
      EXPECT_GE(y, std::min(values.at(k), values.at(k + 1)) - 1e-9) << x;
      EXPECT_LE(y, std::max(values.at(k), values.at(k + 1)) + 1e-9) << x;
    }
  }
}

TEST(AnalyticsChartModels, DonutSections) {
  struct Case {
    QList<double> values;
    bool empty;
    QList<AnalyticsCharts::Section> sections;
  };
  // A section holds the index of its value and the value itself. Zeros get no section but do not
  // shift later indexes: in {10, 0, 5} the 5 keeps index 2. A single 0 counts as empty, whereas
  // {0, 0} is not empty and merely has no sections.
  const QList<Case> cases{
      {{}, true, {}},
      {{0}, true, {}},
      {{5}, false, {{0, 5}}},
      {{0, 0}, false, {}},
      {{10, 0, 5}, false, {{0, 10}, {2, 5}}},
  };
  for (const Case& c : cases) {
    const auto donut = AnalyticsCharts::donutOf(c.values);
    EXPECT_EQ(donut.empty, c.empty) << c.values.size();
    EXPECT_EQ(donut.sections, c.sections) << c.values.size();
  }
  EXPECT_EQ(AnalyticsCharts::legendPercent(12.345), "12.3%");
  EXPECT_EQ(AnalyticsCharts::legendPercent(50), "50.0%");
}

TEST(AnalyticsChartModels, StatusGroupsRankingAndLists) {
  // Statuses are summed by group: 3 + 2 make the 5, ANULADO is the 1, and the unknown word is
  // counted in the middle figure instead of being dropped.
  const auto counts = AnalyticsCharts::statusCountsOf(
      {{"AUTORIZADO", 3}, {"RIDE_GENERADO", 2}, {"ANULADO", 1}, {"QUIEN_SABE", 4}});
  EXPECT_EQ(counts, (AnalyticsCharts::StatusCounts{5, 4, 1}));
  EXPECT_FALSE(counts.empty());
  // Emptiness depends on the sums, not on whether rows are present.
  EXPECT_TRUE(AnalyticsCharts::statusCountsOf({{"AUTORIZADO", 0}, {"ERROR", 0}}).empty());

  QList<ProductRanking> twelve;
  // Revenues fall from 100 to 89, so the input is already in order and the test checks the cut to
  // eight, not any sorting.
  for (int i = 0; i < 12; ++i) twelve << ProductRanking{QString::number(i), double(100 - i)};
  const auto taken = AnalyticsCharts::rankedProducts(twelve);
  EXPECT_EQ(taken, twelve.mid(0, 8));
  EXPECT_EQ(AnalyticsCharts::rankingSubtitle(taken.size()), "Top 8 productos por ingresos");
  EXPECT_EQ(AnalyticsCharts::rankingSubtitle(AnalyticsCharts::rankedProducts({}).size()), "Top 0 productos por ingresos");

  // Percentages outside 0..100 are held at the ends, so a bar cannot exceed its track.
  const QList<std::pair<double, double>> fractions{{140, 1}, {-5, 0}, {42, 0.42}};
  for (const auto& [percentage, fraction] : fractions) {
    EXPECT_DOUBLE_EQ(AnalyticsCharts::categoryFraction(percentage), fraction) << percentage;
  }
  // Outer spaces are skipped and the letter is capitalised, accents included; a blank name gives
  // "?".
  EXPECT_EQ(AnalyticsCharts::initialOf("  maría "), "M");
  EXPECT_EQ(AnalyticsCharts::initialOf("   "), "?");
  EXPECT_EQ(AnalyticsCharts::initialOf("élite"), "É");
}

TEST(AnalyticsChartModels, KeyFigureCards) {
  // Joins each card into one line, so that a failure shows label, value and caption together.
  const auto texts = [](const std::optional<DashboardKpis>& kpis) {
    QStringList lines;
    for (const auto& card : AnalyticsCharts::kpiCards(kpis)) lines << card.label + " | " + card.value + " | " + card.caption;
    return lines;
  };
  // Missing figures must still produce all four cards, filled with zeros, and a change of zero
  // carries a plus sign.
  EXPECT_EQ(texts(std::nullopt), (QStringList{"Ventas de hoy | $0,00 | +0.0% vs. ayer",
                                              "Comprobantes | 0 | 0 en proceso", "Clientes | 0 | +0 este mes",
                                              "Ticket promedio | $0,00 | Total 0 clientes"}));
  DashboardKpis kpis;
  kpis.todaySales = 1234.5;
  kpis.salesChangePercent = -4.2;
  kpis.todayInvoices = 1200;
  kpis.pendingInvoices = 3;
  kpis.todayCustomers = 7;
  kpis.newCustomersMonth = 1500;
  kpis.averageTicket = 20;
  kpis.totalCustomers = 12345;
  // A negative change shows its own minus and no plus, while counts in values and captions are
  // grouped by thousands.
  EXPECT_EQ(texts(kpis), (QStringList{"Ventas de hoy | $1.234,50 | -4.2% vs. ayer",
                                      "Comprobantes | 1.200 | 3 en proceso", "Clientes | 7 | +1.500 este mes",
                                      "Ticket promedio | $20,00 | Total 12.345 clientes"}));
}

}  // namespace
}  // namespace tallora::testing
