/*
 * Picks one of four fixed size sets from the available space, testing height before width, so 800
 * high but 400 wide still gives "regular".
 */
#include "features/assistant/presentation/voice/assistant_voice_layout.h"

#include <algorithm>

namespace tallora {

AssistantVoiceLayout AssistantVoiceLayout::fromConstraints(double width, std::optional<double> height) {
  const double h = height.value_or(720);
  AssistantVoiceLayout layout;
  if (h < 540) {
    layout = {"compact", 18, 12, 14, 132, 36, 320, 21, 8, 8, 10, 12};
  } else if (h < 700 || width < 420) {
    layout = {"regular", 20, 18, 18, 164, 44, 360, 23, 12, 12, 14, 18};
  } else if (h < 850) {
    layout = {"comfortable", 24, 22, 22, 190, 50, 420, 27, 14, 14, 18, 22};
  } else {
    layout = {"spacious", 28, 28, 26, 215, 54, 460, 29, 18, 18, 22, 26};
  }
  // For 600 high, "regular" leaves 600 - 18 - 18 = 564.
  layout.minimumHeight = std::max(0.0, h - layout.topMargin - layout.bottomMargin);
  return layout;
}

}  // namespace tallora
