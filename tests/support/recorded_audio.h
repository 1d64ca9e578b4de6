#pragma once

#include "platform/speech/audio_capture.h"
#include "platform/speech/speech_recognizer.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cmath>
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

// Mono 16-bit samples of a PCM WAV file at 16 kHz, empty when the file is not
// one. Other rates are resampled through a windowed-sinc low-pass below the
// new Nyquist frequency: espeak-ng speaks at 22,050 Hz, and plain
// interpolation would fold its highest band into the range the model listens to.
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
      std::vector<double> source(static_cast<size_t>(count));
      for (qsizetype i = 0; i < count; ++i) source[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + at + 8 + 2 * i);
      const double step = double(rate) / 16000.0;
      const double cutoff = std::min(1.0, 1.0 / step) * 0.95;  // of the source's Nyquist frequency
      constexpr int kHalfWidth = 24;
      std::vector<qint16> resampled;
      for (double position = 0; position < double(source.size()); position += step) {
        const long centre = long(position);
        double sum = 0;
        for (long i = centre - kHalfWidth + 1; i <= centre + kHalfWidth; ++i) {
          if (i < 0 || i >= long(source.size())) continue;
          const double x = position - double(i);
          const double sinc = x == 0 ? cutoff : std::sin(M_PI * cutoff * x) / (M_PI * x);
          const double window = 0.5 + 0.5 * std::cos(M_PI * x / kHalfWidth);
          sum += source[size_t(i)] * sinc * window;
        }
        resampled.push_back(qint16(std::clamp(sum, -32768.0, 32767.0)));
      }
      return resampled;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// `speech` as a microphone hears a press to talk: the noise floor of a quiet
// room (about -55 dBFS, always the same noise) for `margin` samples before and after the
// voice and under it. A synthetic voice in digital silence is not what a
// microphone delivers: the decoder's noise and speech detection go wrong on it.
inline std::vector<qint16> withRoomNoise(const std::vector<qint16>& speech, size_t margin = 4800) {
  std::vector<qint16> audio(margin, 0);
  audio.insert(audio.end(), speech.begin(), speech.end());
  audio.insert(audio.end(), margin, 0);
  quint32 noise = 1;
  for (qint16& sample : audio) {
    noise = noise * 1103515245u + 12345u;
    sample = qint16(std::clamp(int(sample) + int((noise >> 16) % 201) - 100, -32768, 32767));
  }
  return audio;
}

// `speech` as a line that delivers digital silence around the voice (a
// microphone with a noise gate, a muted input, a virtual one): exact zeros for
// `margin` samples before and after it.
inline std::vector<qint16> withSilence(const std::vector<qint16>& speech, size_t margin = 4800) {
  std::vector<qint16> audio(margin, 0);
  audio.insert(audio.end(), speech.begin(), speech.end());
  audio.insert(audio.end(), margin, 0);
  return audio;
}

// Commands of the assistant and the sale, each with the voice that says it,
// and what the recogniser is told it may hear.
struct SpokenCommand {
  QString voice;
  QString sentence;
};
inline QList<SpokenCommand> spokenCommands() {
  const QStringList sentences{
      QStringLiteral("crea un cliente con cédula uno siete uno cero"), QStringLiteral("nombre Juan Pérez"),
      QStringLiteral("consultar stock de arroz"),  QStringLiteral("agrega dos leche"),
      QStringLiteral("quita el último producto"),  QStringLiteral("hazme una factura"),
      QStringLiteral("consumidor final"),          QStringLiteral("emitir factura"),
      QStringLiteral("agrega tres pan"),           QStringLiteral("crea un cliente con ruc cero nueve"),
  };
  QList<SpokenCommand> commands;
  for (const char* voice : {"es", "es-419"}) {
    for (const QString& sentence : sentences) commands << SpokenCommand{QString::fromLatin1(voice), sentence};
  }
  return commands;
}
inline SpeechVocabulary spokenCommandVocabulary() {
  return SpeechVocabulary{
      .phrases = QStringLiteral("crea un cliente|con cédula|con ruc|nombre|consultar stock de|agrega|"
                                "quita el último producto|hazme una factura|consumidor final|emitir factura|"
                                "cancelar|lista los clientes")
                     .split(QLatin1Char('|')),
      .names = QStringLiteral("Juan Pérez|María Cedeño|arroz|pan|leche").split(QLatin1Char('|')),
  };
}

// Words of `expected` the recogniser got right: their count less the
// substitutions, deletions and insertions of the best alignment (case apart),
// never below 0.
inline int wordsRight(const QString& expected, const QString& heard) {
  const QStringList want = expected.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QStringList got = heard.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  std::vector<int> previous(size_t(got.size()) + 1);
  for (size_t j = 0; j < previous.size(); ++j) previous[j] = int(j);
  for (qsizetype i = 1; i <= want.size(); ++i) {
    std::vector<int> row(previous.size());
    row[0] = int(i);
    for (qsizetype j = 1; j <= got.size(); ++j) {
      const int substitution = previous[size_t(j - 1)] + (want[i - 1] == got[j - 1] ? 0 : 1);
      row[size_t(j)] = std::min({previous[size_t(j)] + 1, row[size_t(j - 1)] + 1, substitution});
    }
    previous = std::move(row);
  }
  return std::max(0, int(want.size()) - previous.back());
}

// `sentence` spoken by espeak-ng's `voice` into `path`; false without espeak-ng.
inline bool speakToWav(const QString& voice, const QString& sentence, const QString& path) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
  if (program.isEmpty()) return false;
  return QProcess::execute(program, {QStringLiteral("-v"), voice, QStringLiteral("-w"), path, sentence}) == 0;
}

}  // namespace tallora::testing
