/*
 * Pins the arithmetic behind the voice orb and the wave bars: scales, opacities, outline, cycle
 * lengths, bar geometry, intensity and colour. The functions are called directly with a state, a
 * point t in the cycle and a sound level, so no widget is shown and no clock runs. Expected values
 * are worked out by hand or from the formula written beside the check. A change to a constant in
 * the drawing code therefore has to be repeated here.
 */
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/voice_colors.h"
#include "presentation/widgets/voice/voice_orb_frame.h"
#include "presentation/widgets/voice/voice_wave_bars.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <numbers>

namespace tallora {
namespace {

using State = AssistantVoiceOrbState;
using namespace std::chrono_literals;

// Each hue of the three that get blended uses a channel of its own, so a wrong mix shows up as a
// wrong red, green or blue.
const VoiceColors kColors{
    .primary = QColor(0, 0, 200), .secondary = QColor(0, 200, 0), .tertiary = QColor(200, 0, 0),
    .onPrimary = Qt::white, .onSurfaceVariant = QColor(90, 90, 90)};

TEST(VoiceOrbFrame, ScalesAndAlphasFollowTheStateTheLevelAndTheCycle) {
  struct Case {
    const char* name;
    State state;
    double t, level;
    double reaction, body, glow, glowAlpha;
  };
  // t = 0.25 puts sin 2πt at 1 (s = 1); t = 0.75 at −1 (s = 0).
  const Case cases[] = {
      {"listening, silent", State::listening, 0.3, 0.0, 0.0, 0.98, 1.04, 0.18},
      {"listening, loud", State::listening, 0.3, 1.0, 1.0, 1.07, 1.17, 0.30},
      {"listening, above 1 as 1", State::listening, 0.6, 1.8, 1.0, 1.07, 1.17, 0.30},
      {"listening, below 0 as 0", State::listening, 0.6, -0.4, 0.0, 0.98, 1.04, 0.18},
      {"listening, NaN as 0", State::listening, 0.6, std::nan(""), 0.0, 0.98, 1.04, 0.18},
      {"idle at the top of its breath", State::idle, 0.25, 0.9, 0.12, 1.0, 1.065, 0.10},
      {"idle at the bottom", State::idle, 0.75, 0.9, 0.12, 0.985, 1.04, 0.10},
      {"processing at the top", State::processing, 0.25, 0.0, 0.52, 1.02, 1.12, 0.16},
      {"processing at the bottom", State::processing, 0.75, 0.0, 0.28, 0.985, 1.04, 0.16},
      // sin 4πt = 1 at t = 0.125.
      {"speaking at its peak", State::speaking, 0.125, 0.0, 0.70, 0.98 + 0.07 * 0.70, 1.05 + 0.10 * 0.70, 0.20},
      {"speaking at its low", State::speaking, 0.375, 0.0, 0.38, 0.98 + 0.07 * 0.38, 1.05 + 0.10 * 0.38, 0.20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = VoiceOrbFrame::of(c.state, c.t, c.level);
    EXPECT_NEAR(frame.reaction, c.reaction, 1e-9);
    EXPECT_NEAR(frame.bodyScale, c.body, 1e-9);
    EXPECT_NEAR(frame.glowScale, c.glow, 1e-9);
    EXPECT_NEAR(frame.glowAlpha, c.glowAlpha, 1e-9);
    // The halo: 1.02 + 0.025 (cos 2πt + 1) / 2 + 0.025 × reaction.
    EXPECT_NEAR(frame.haloScale, 1.02 + 0.025 * (std::cos(2 * std::numbers::pi * c.t) + 1) / 2 + 0.025 * c.reaction, 1e-9);
  }
}

TEST(VoiceOrbFrame, TheOutlineDeformsWithinItsAmplitude) {
  const QPointF centre(100, 100);
  const double radius = 80;
  // The amplitude is a share of the radius: 0.057 of 80 is 4.56, so the points must lie between
  // 75.44 and 84.56 from the centre. With 0 the outline has to be a plain circle.
  for (const double amplitude : {0.0, 0.012, 0.057}) {
    SCOPED_TRACE(amplitude);
    const QPainterPath path = VoiceOrbFrame::outline(centre, radius, amplitude, 0.37);
    double least = radius, most = radius;
    int points = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
      if (path.elementAt(i).isMoveTo() || path.elementAt(i).isLineTo()) ++points;
      const double distance = std::hypot(path.elementAt(i).x - centre.x(), path.elementAt(i).y - centre.y());
      least = std::min(least, distance);
      most = std::max(most, distance);
    }
    // Enough points for the straight pieces to look like a curve.
    EXPECT_GE(points, 121);
    EXPECT_GE(least, radius - amplitude * radius - 1e-9);
    EXPECT_LE(most, radius + amplitude * radius + 1e-9);
    // The bounds above would also accept a perfect circle, so this asks for real movement: a
    // spread of more than 2.28 at amplitude 0.057.
    if (amplitude > 0) {
      EXPECT_GT(most - least, amplitude * radius * 0.5);
    }
  }
}

TEST(AssistantVoiceCycles, EachStateHasItsOwnOrbAndWaveCycle) {
  struct Case {
    State state;
    std::chrono::milliseconds orb, wave;
  };
  const Case cases[] = {{State::idle, 3600ms, 3600ms},
                        {State::listening, 1900ms, 1300ms},
                        {State::processing, 1500ms, 1700ms},
                        {State::speaking, 2200ms, 1450ms}};
  for (const Case& c : cases) {
    EXPECT_EQ(VoiceOrbFrame::cycle(c.state), c.orb);
    EXPECT_EQ(VoiceWaveBars::cycle(c.state), c.wave);
  }
  // The first cycle has a length of its own, equal to none of the four above.
  EXPECT_EQ(VoiceOrbFrame::firstCycle, 3200ms);
}

QList<double> heights(const QList<VoiceWaveBar>& bars) {
  QList<double> list;
  for (const auto& bar : bars) list << bar.rect.height();
  return list;
}

TEST(VoiceWaveBars, ASilentListeningWaveStandsFlatAtItsFloor) {
  const double height = 50;
  // At a height of 50 this is 4, and the highest is 44, so a silent bar stands at 4 + 0.1315 × 40
  // = 9.26. The minimum of 3 takes over on canvases lower than 37.5.
  const double lowest = std::max(0.08 * height, 3.0);
  const double highest = 0.88 * height;
  // Several points of the cycle, to show that silence stops the movement and not just lowers it.
  for (const double t : {0.0, 0.31, 0.77}) {
    const auto bars = VoiceWaveBars::layout(State::listening, t, 0.0, {400, height}, 27, kColors);
    ASSERT_EQ(bars.size(), 27);
    for (const double h : heights(bars)) EXPECT_NEAR(h, lowest + 0.1315 * (highest - lowest), 1e-9);
  }
  // A level wakes the bars: the middle stands taller than the ends.
  const auto loud = heights(VoiceWaveBars::layout(State::listening, 0.31, 0.9, {400, height}, 27, kColors));
  // Bar 13 is the middle one of 27, counted from 0.
  EXPECT_GT(loud[13], loud[0]);
  EXPECT_GT(loud[13], lowest + 0.1315 * (highest - lowest));
  for (const double h : loud) EXPECT_LE(h, highest + 1e-9);
}

TEST(VoiceWaveBars, GeometryCountsAndEmptyCanvases) {
  struct Case {
    const char* name;
    QSizeF canvas;
    int count;
    int expectedBars;
    double barWidth;
  };
  // A bar takes 0.38 of its slot, held between 1.6 and 3.2. Three bars in 90 have slots of 30, and
  // 11.4 is cut to 3.2; 29 bars in 40 would get about 0.52 and are raised to 1.6, wider than their
  // slot; 30 bars in 210 get 2.66.
  const Case cases[] = {
      {"one bar counts as three", {90, 40}, 1, 3, 3.2},
      {"two bars count as three", {90, 40}, 2, 3, 3.2},
      {"narrow slots give the thinnest bar", {40, 40}, 29, 29, 1.6},
      {"in between, 0.38 of the slot", {210, 40}, 30, 30, 0.38 * 7},
      {"no width, no bars", {0, 40}, 27, 0, 0},
      {"no height, no bars", {300, 0}, 27, 0, 0},
      {"negative width, no bars", {-5, 40}, 27, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bars = VoiceWaveBars::layout(State::speaking, 0.4, 0.5, c.canvas, c.count, kColors);
    ASSERT_EQ(bars.size(), c.expectedBars);
    // Uses the same minimum of three as the layout. For one bar in 90 the slot is 30 and the
    // centres fall at 15, 45 and 75.
    const double slot = c.canvas.width() / std::max(c.count, 3);
    for (int i = 0; i < bars.size(); ++i) {
      const QRectF rect = bars[i].rect;
      EXPECT_NEAR(rect.width(), c.barWidth, 1e-9);
      EXPECT_NEAR(rect.center().x(), i * slot + slot / 2, 1e-9);  // centred in its slot
      EXPECT_NEAR(rect.center().y(), c.canvas.height() / 2, 1e-9);
    }
  }
}

TEST(VoiceWaveBars, IntensityStaysWithinZeroAndOne) {
  for (const State state : {State::idle, State::listening, State::processing, State::speaking}) {
    for (const double p : {0.0, 0.5, 1.0}) {
      // Puts g, base and level at their top together, and the next line puts them at 0, to test
      // the extremes of each state.
      const double highest = VoiceWaveBars::intensity(state, p, 1.0, 1.0, 0.2, 1.0);
      const double lowest = VoiceWaveBars::intensity(state, p, 0.0, 0.0, 0.2, 0.0);
      EXPECT_GE(lowest, 0.0);
      EXPECT_LE(highest, 1.0);
    }
  }
  // Idle: 0.05 + 0.10 base + 0.06 g.
  EXPECT_NEAR(VoiceWaveBars::intensity(State::idle, 0.5, 1.0, 0.5, 0.0, 0.0), 0.16, 1e-9);
  // Listening just above the hush threshold starts at 0.10.
  EXPECT_NEAR(VoiceWaveBars::intensity(State::listening, 0.0, 0.0, 0.0, 0.0, 0.02), 0.10 + 0.6 * 0.02, 1e-9);
}

TEST(VoiceWaveBars, BarColoursBlendAcrossTheRowAndTheCycle) {
  using C = VoiceColors;
  struct Case {
    const char* name;
    State state;
    double p, g, t;
    QColor expected;
  };
  // Here p runs from 0 at the left end to 1 at the right, and g is 1 in the middle. Idle opacity
  // rises with g from 0.28 to 0.42. Processing adds t to p, so 0.25 + 0.25 lands halfway on
  // tertiary and 0.6 + 0.4 makes a full turn back to primary.
  const Case cases[] = {
      {"idle: faint onSurfaceVariant at the end", State::idle, 0, 0, 0, C::withOpacity(kColors.onSurfaceVariant, 0.28)},
      {"idle: stronger in the middle", State::idle, 0.5, 1, 0, C::withOpacity(kColors.onSurfaceVariant, 0.42)},
      {"listening: primary at the left", State::listening, 0, 0, 0.3, kColors.primary},
      {"listening: secondary at the right", State::listening, 1, 0, 0.3, kColors.secondary},
      {"processing: tertiary halfway round", State::processing, 0.25, 0, 0.25, kColors.tertiary},
      {"processing: primary again after a full turn", State::processing, 0.6, 0, 0.4, kColors.primary},
      {"speaking: tertiary in the middle", State::speaking, 0.5, 1, 0.7, kColors.tertiary},
      {"speaking: secondary at the right", State::speaking, 1, 0, 0.7, kColors.secondary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor got = VoiceWaveBars::color(c.state, c.p, c.g, c.t, kColors);
    // The tolerance covers the rounding of channels when colours are mixed or given an opacity.
    EXPECT_NEAR(got.redF(), c.expected.redF(), 0.01);
    EXPECT_NEAR(got.greenF(), c.expected.greenF(), 0.01);
    EXPECT_NEAR(got.blueF(), c.expected.blueF(), 0.01);
    EXPECT_NEAR(got.alphaF(), c.expected.alphaF(), 0.01);
  }
}

// The orb and the wave paint with the scheme's own hues in both themes.
TEST(VoiceColors, AreTheSchemesHuesInBothThemes) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const ColorScheme& scheme = theme->scheme;
    // The fields are filled by position and are all colours, so a changed order in VoiceColors
    // would still compile; this list has to follow it.
    EXPECT_EQ(VoiceColors::of(*theme), (VoiceColors{scheme.primary, scheme.secondary, scheme.tertiary,
                                                                      scheme.onPrimary, scheme.onSurfaceVariant}));
  }
}

}  // namespace
}  // namespace tallora
