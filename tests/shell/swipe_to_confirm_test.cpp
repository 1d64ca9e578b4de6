// The swipe that guards an irreversible action, driven by real mouse events
// on the offscreen platform.
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/swipe_to_confirm.h"

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

namespace tallora {
namespace {

using testing::waitFor;

void send(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses the thumb, moves it `distance` pixels to the right and lets go.
void swipe(SwipeToConfirm& control, double distance) {
  const QPointF start = QRectF(control.thumbRect()).center();
  send(&control, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  send(&control, QEvent::MouseMove, start + QPointF(distance / 2, 3), Qt::NoButton, Qt::LeftButton);
  send(&control, QEvent::MouseMove, start + QPointF(distance, 0), Qt::NoButton, Qt::LeftButton);
  send(&control, QEvent::MouseButtonRelease, start + QPointF(distance, 0), Qt::LeftButton, Qt::NoButton);
}

struct SwipeCase {
  const char* name;
  int width;
  bool enabled;
  bool loading;
  double distance;  // pixels dragged to the right
  bool confirms;
};

void PrintTo(const SwipeCase& swipeCase, std::ostream* out) { *out << swipeCase.name; }

class SwipeToConfirmCases : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeToConfirmCases, OnlyAReleaseAtTheThresholdOfAnActiveControlConfirms) {
  const SwipeCase& swipeCase = GetParam();
  SwipeToConfirm control(QStringLiteral("Desliza para firmar"), MaterialIcons::check);
  control.resize(swipeCase.width, SwipeToConfirm::kHeight);
  control.setActive(swipeCase.enabled, swipeCase.loading);
  control.show();
  QSignalSpy confirmed(&control, &SwipeToConfirm::confirmed);
  const double travel = control.travel();
  EXPECT_EQ(travel, std::max(0, swipeCase.width - 70));

  swipe(control, swipeCase.distance);
  EXPECT_EQ(control.isConfirmed(), swipeCase.confirms);
  if (swipeCase.confirms) {
    // The thumb stays at the end and the action follows a moment later, once.
    EXPECT_EQ(control.offset(), travel);
    EXPECT_EQ(confirmed.count(), 0);
    ASSERT_TRUE(confirmed.wait(2000));
    EXPECT_EQ(confirmed.count(), 1);
  } else {
    // Back to rest: the confirmation flag is set on release, so none will follow.
    ASSERT_TRUE(waitFor([&] { return control.offset() == 0; }));
    EXPECT_EQ(control.progress(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, SwipeToConfirmCases,
    // A track 270 wide has a travel of 200: 154 pixels are 77 %, 156 are 78 %.
    ::testing::Values(SwipeCase{"released at 77 %", 270, true, false, 154, false},
                      SwipeCase{"released at exactly 78 %", 270, true, false, 156, true},
                      SwipeCase{"dragged past the end", 270, true, false, 900, true},
                      SwipeCase{"disabled", 270, false, false, 200, false},
                      SwipeCase{"loading", 270, true, true, 200, false},
                      SwipeCase{"a track narrower than the thumb and margins", 64, true, false, 200, false}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return "case" + std::to_string(info.index); });

TEST(SwipeToConfirm, AConfirmedSwipeIgnoresFurtherDragsUntilItsOwnerResetsIt) {
  SwipeToConfirm control(QStringLiteral("Desliza para facturar"), MaterialIcons::check);
  control.resize(360, SwipeToConfirm::kHeight);
  control.show();
  QSignalSpy confirmed(&control, &SwipeToConfirm::confirmed);
  swipe(control, control.travel());
  ASSERT_TRUE(control.isConfirmed());
  EXPECT_FALSE(control.canInteract());
  // A drag back from the end does not move the thumb nor start another confirmation.
  const QPointF end = QRectF(control.thumbRect()).center();
  send(&control, QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
  send(&control, QEvent::MouseMove, end - QPointF(200, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(control.offset(), control.travel());
  send(&control, QEvent::MouseButtonRelease, end - QPointF(200, 0), Qt::LeftButton, Qt::NoButton);
  swipe(control, control.travel());

  // The owner turns it off (busy) and on again: back at rest, ready for one more.
  control.setActive(true, true);
  EXPECT_EQ(control.offset(), 0);
  EXPECT_FALSE(control.isConfirmed());
  control.setActive(true, false);
  swipe(control, control.travel());
  // Timers of one length fire in order: a second emission of the first swipe
  // would come before this one's.
  ASSERT_TRUE(waitFor([&] { return confirmed.count() >= 2; }));
  EXPECT_EQ(confirmed.count(), 2);
}

TEST(SwipeToConfirm, LabelsAndTheirAnnouncement) {
  const struct {
    const char* label;
    const char* shown;
    const char* announced;
  } cases[] = {{"Desliza para firmar", "Desliza para firmar", "Deslizar para Desliza para firmar"},
               {"  facturar ", "facturar", "Deslizar para facturar"},
               {"", "Continuar", "Deslizar para continuar"},
               {"   ", "Continuar", "Deslizar para continuar"}};
  for (const auto& c : cases) {
    SwipeToConfirm control(QString::fromUtf8(c.label), MaterialIcons::check);
    EXPECT_EQ(control.centerText(), QString::fromUtf8(c.shown)) << c.label;
    EXPECT_EQ(control.semanticLabel(), QString::fromUtf8(c.announced)) << c.label;
    EXPECT_EQ(control.accessibleName(), QString::fromUtf8(c.announced)) << c.label;
  }
}

}  // namespace
}  // namespace tallora
