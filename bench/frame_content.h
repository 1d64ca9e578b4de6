#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tallora::bench {

// X pixels of depth 24 are read as 32 bits whose top byte is padding.
inline constexpr std::uint32_t kColourBits = 0x00ffffff;

// Whether a window's pixels show content rather than a plain fill: at least
// kContentPixels pixels differ from the most common colour. A fill of one
// colour has none; the bare window's one-word label has about 190 and the
// app's splash logo thousands, so the bar sits well under the smallest real
// content yet above a stray pixel or two. The top byte of each pixel (X's
// unused padding) is ignored.
inline constexpr std::size_t kContentPixels = 64;
inline bool showsContent(const std::uint32_t* pixels, std::size_t count) {
  // The most common colour, found by a majority vote among some 4,096 evenly spaced pixels rather than a count of
  // every colour. When fewer than kContentPixels pixels differ from the most common colour, it wins the vote (in a
  // window of more than twice that many pixels); when more differ from it, at least as many differ from whichever
  // colour wins. Either way the answer is the one a full count would give.
  const std::size_t stride = std::max<std::size_t>(1, count / 4096);
  std::uint32_t candidate = 0;
  std::size_t votes = 0;
  for (std::size_t i = 0; i < count; i += stride) {
    const std::uint32_t colour = pixels[i] & kColourBits;
    if (votes == 0) {
      candidate = colour;
      votes = 1;
    } else {
      votes += colour == candidate ? 1 : std::size_t(-1);
    }
  }
  // Counted in blocks: the inner loop vectorises, and a frame with content stops at its first blocks.
  constexpr std::size_t kBlock = 4096;
  std::size_t differing = 0;
  for (std::size_t start = 0; start < count && differing < kContentPixels; start += kBlock) {
    const std::size_t end = std::min(count, start + kBlock);
    for (std::size_t i = start; i < end; ++i) differing += (pixels[i] & kColourBits) != candidate;
  }
  return differing >= kContentPixels;
}

}  // namespace tallora::bench
