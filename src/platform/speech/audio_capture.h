#pragma once

#include <QtGlobal>

#include <functional>
#include <span>

namespace tallora {

// A source of mono 16-bit samples (the microphone, or recorded audio in
// tests). Samples are delivered on the UI event loop.
class AudioCapture {
 public:
  using SamplesHandler = std::function<void(std::span<const qint16> samples)>;

  virtual ~AudioCapture() = default;

  // False when no input can be opened at `sampleRate` (no microphone, no
  // permission); nothing is delivered then.
  virtual bool start(int sampleRate, SamplesHandler onSamples) = 0;
  virtual void stop() = 0;
};

}  // namespace tallora
