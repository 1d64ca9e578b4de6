#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The chart area of a wide card: 600 × 210, plot height 210 - 38 - 8 = 164.
const QSizeF kArea(600, 210);

TEST(BarChartGeometry, ScalePeakSlotsAndBars) {
  struct Case {
    QList<double> values;
    double scale;
    std::optional<int> peak;
  };
  const QList<Case> cases{
      {{100, 400, 250}, 400, 1},
      {{0.4, 0.6}, 1, std::nullopt},    // all below 1: no peak
      {{1.0, 0.5}, 1, 0},               // exactly the scale
      {{300, 500, 500}, 500, 1},        // the first of two equal highs
      {{0, 0, 0}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const BarChartGeometry g = BarChartGeometry::of(c.values, kArea);
    EXPECT_EQ(g.scale, c.scale);
    EXPECT_EQ(g.peak, c.peak);
    EXPECT_EQ(g.plotHeight, 164);
    EXPECT_EQ(g.gridLines, QList<double>({38, 38 + 164.0 / 3, 38 + 2 * 164.0 / 3, 202}));
  }

  const BarChartGeometry g = BarChartGeometry::of({100, 400, 250}, kArea);
  EXPECT_EQ(g.slotWidth, 200);
  EXPECT_EQ(g.barWidth, 42);  // 0.58 × 200 is more than the cap
  // Bar 0: (0.25 × 0.84 + 0.16) × 164 = 60.68 high, centred in its slot, down to 38 + 164.
  EXPECT_DOUBLE_EQ(g.bars[0].height(), (0.25 * 0.84 + 0.16) * 164);
  EXPECT_DOUBLE_EQ(g.bars[0].left(), 79);
  EXPECT_DOUBLE_EQ(g.bars[0].bottom(), 202);
  EXPECT_DOUBLE_EQ(g.bars[1].height(), 164);  // the peak fills the plot
  EXPECT_DOUBLE_EQ(g.bars[1].top(), 38);
  EXPECT_DOUBLE_EQ(g.barOpacities[0], 0.25 * 0.035 + 0.06);
  // A zero still shows 16 % of the plot.
  EXPECT_DOUBLE_EQ(BarChartGeometry::of({0, 10}, kArea).bars[0].height(), 0.16 * 164);
  // Narrow slots: 0.58 of the slot.
  EXPECT_DOUBLE_EQ(BarChartGeometry::of({1, 2, 3, 4, 5, 6}, QSizeF(300, 210)).barWidth, 0.58 * 50);
  EXPECT_TRUE(BarChartGeometry::of({}, kArea).bars.isEmpty());
  EXPECT_EQ(BarChartGeometry::dashStarts(30), QList<double>({0, 14, 28}));
}

TEST(BarChartGeometry, TheTooltipShowsOnlyOverThePeakAndStaysInside) {
  const BarChartGeometry g = BarChartGeometry::of({100, 400, 250}, kArea);
  EXPECT_FALSE(g.tooltip(std::nullopt, kArea));
  EXPECT_FALSE(g.tooltip(0, kArea));
  EXPECT_FALSE(g.tooltip(2, kArea));
  // Peak centre x = 300, top 38: left 312, top 24.
  EXPECT_EQ(g.tooltip(1, kArea), QRectF(312, 24, 108, 46));
  // The last bar as peak: pushed back inside the right edge (w − 112).
  const BarChartGeometry right = BarChartGeometry::of({1, 2, 9}, kArea);
  EXPECT_EQ(right.tooltip(2, kArea)->left(), 600 - 112);
  EXPECT_EQ(right.tooltip(2, kArea)->top(), 24);
  // A short peak bar in a low area keeps the box above the bottom (h − 46).
  const BarChartGeometry low = BarChartGeometry::of({5}, QSizeF(600, 60));
  EXPECT_EQ(low.tooltip(0, QSizeF(600, 60))->top(), 14);
  EXPECT_FALSE(BarChartGeometry::of({0.4, 0.6}, kArea).tooltip(1, kArea));
}

TEST(BarChartGeometry, TheHoveredBarIsTheOneUnderThePointer) {
  struct Case {
    double x;
    double width;
    int count;
    std::optional<int> index;
  };
  const QList<Case> cases{
      {0, 600, 6, 0},    {99.9, 600, 6, 0}, {100, 600, 6, 1},  {599, 600, 6, 5},
      {650, 600, 6, 5},  {-5, 600, 6, 0},   {300, 0, 6, std::nullopt}, {300, 600, 0, std::nullopt},
      // Over the chart area's own width: the last bar's right half picks the last bar.
      {590, 600, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarChartGeometry::hoverIndex(c.x, c.width, c.count), c.index) << c.x << " of " << c.width;
  }
}

}  // namespace
}  // namespace tallora::testing
