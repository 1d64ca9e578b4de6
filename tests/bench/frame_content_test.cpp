/*
 * Checks showsContent on whole 1280×800 frames built in memory, with no window involved. Each case
 * pairs a function that builds its frame with the expected verdict, and one loop runs them all and
 * names the case that fails. The cases sit on both sides of the kContentPixels threshold, with the
 * odd pixels either spread widely or placed where the background vote samples.
 */
#include "bench/frame_content.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tallora::bench {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::uint32_t kBackground = 0x00efefef;
// The pixels the content check votes among on a 1280×800 window (every 250th).
constexpr std::size_t kVoteStride = std::size_t(kWidth) * kHeight / 4096;

using Frame = std::vector<std::uint32_t>;

Frame filled(std::uint32_t colour = kBackground) { return Frame(std::size_t(kWidth) * kHeight, colour); }

// `count` pixels of `colour` at every `step`-th pixel from the first.
Frame withPixels(std::size_t count, std::size_t step, std::uint32_t colour = 0x00202020) {
  Frame frame = filled();
  // The last index written is (count - 1) * step, which has to stay below the frame's 1,024,000
  // pixels.
  for (std::size_t i = 0; i < count; ++i) frame[i * step] = colour;
  return frame;
}

struct Case {
  const char* what;
  std::function<Frame()> frame;
  bool content;
};

TEST(FrameContent, TellsContentFromAPlainFill) {
  const Case cases[] = {
      {"a plain fill", [] { return filled(); }, false},
      {"black, as a window is mapped", [] { return filled(0); }, false},
      {"a fill whose padding byte varies", [] {
         Frame frame = filled();
         // Half the pixels become 0xffefefef and half stay 0x00efefef, so the expected false holds
         // only if the top byte is ignored.
         for (std::size_t i = 0; i < frame.size(); i += 2) frame[i] |= 0xff000000;
         return frame;
       }, false},
      {"one pixel short of the bar", [] { return withPixels(kContentPixels - 1, 997); }, false},
      {"the bar", [] { return withPixels(kContentPixels, 997); }, true},
      // The vote sees every stray pixel and still finds the background.
      {"stray pixels short of the bar, all among the voters", [] { return withPixels(kContentPixels - 1, kVoteStride); },
       false},
      {"a word of text, 40×12 pixels of ink", [] {
         Frame frame = filled();
         // Twelve rows of every second pixel from 620 to 658 give 12 × 20 = 240 dark pixels.
         for (int y = 394; y < 406; ++y) {
           for (int x = 620; x < 660; x += 2) frame[std::size_t(y) * kWidth + x] = 0;
         }
         return frame;
       }, true},
      {"two halves of different colours", [] {
         Frame frame = filled();
         std::fill(frame.begin(), frame.begin() + frame.size() / 2, 0x00f5f6f8);
         return frame;
       }, true},
      {"no colour in the majority", [] {
         Frame frame = filled();
         // 0, 0x00404040 and 0x00808080 each take about a third of the pixels, so none reaches
         // half.
         for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = std::uint32_t(i % 3) * 0x00404040;
         return frame;
       }, true},
  };
  for (const Case& c : cases) {
    const Frame frame = c.frame();
    EXPECT_EQ(showsContent(frame.data(), frame.size()), c.content) << c.what;
  }
}

}  // namespace
}  // namespace tallora::bench
