#pragma once

#include "platform/speech/audio_capture.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace tallora::testing {

// Recorded audio played into a recogniser as if from the microphone.
class RecordedAudio final : public AudioCapture {
 public:
  bool start(int, SamplesHandler onSamples) override {
    onSamples_ = std::move(onSamples);
    return true;
  }
  void stop() override { onSamples_ = {}; }

  // Delivers `samples` in 100 ms chunks at 16 kHz, as the microphone would.
  void play(const std::vector<qint16>& samples) {
    for (size_t at = 0; at < samples.size() && onSamples_; at += 1600) {
      const size_t count = std::min<size_t>(1600, samples.size() - at);
      onSamples_(std::span<const qint16>(samples.data() + at, count));
    }
  }

 private:
  SamplesHandler onSamples_;
};

// Mono 16-bit samples of a PCM WAV file at 16 kHz (linear resampling), empty
// when the file is not one.
inline std::vector<qint16> readWavAt16k(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 44 || !bytes.startsWith("RIFF")) return {};
  int rate = 0;
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    if (id == "fmt ") rate = int(qFromLittleEndian<quint32>(bytes.constData() + at + 12));
    if (id == "data" && rate > 0) {
      const qsizetype count = std::min<qsizetype>(size, bytes.size() - at - 8) / 2;
      std::vector<qint16> source(static_cast<size_t>(count));
      for (qsizetype i = 0; i < count; ++i) source[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + at + 8 + 2 * i);
      std::vector<qint16> resampled;
      const double step = double(rate) / 16000.0;
      for (double position = 0; position + 1 < double(source.size()); position += step) {
        const size_t index = size_t(position);
        const double fraction = position - double(index);
        resampled.push_back(qint16((1 - fraction) * source[index] + fraction * source[index + 1]));
      }
      return resampled;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// `sentence` spoken by espeak-ng's `voice` into `path`; false without espeak-ng.
inline bool speakToWav(const QString& voice, const QString& sentence, const QString& path) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
  if (program.isEmpty()) return false;
  return QProcess::execute(program, {QStringLiteral("-v"), voice, QStringLiteral("-w"), path, sentence}) == 0;
}

}  // namespace tallora::testing
