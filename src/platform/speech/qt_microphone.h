#pragma once

#include "platform/speech/audio_capture.h"

#include <memory>

namespace tallora {

// The default microphone through Qt Multimedia, mono 16-bit. Its header
// keeps to Qt Core so core code can create it; only its source is built
// with Qt Multimedia.
class QtMicrophone final : public AudioCapture {
 public:
  QtMicrophone();
  ~QtMicrophone() override;

  bool start(int sampleRate, SamplesHandler onSamples) override;
  void stop() override;

 private:
  struct Input;
  std::unique_ptr<Input> input_;
};

}  // namespace tallora
