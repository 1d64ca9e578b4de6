/*
 * Captures the default audio input as mono 16-bit samples and passes them to a callback. A
 * successful start() parks the running source in input_, where Qt's readyRead signal drives
 * delivery until stop() or the destructor ends it. A failed start() leaves input_ null, with any
 * earlier capture already stopped.
 */
#include "platform/speech/qt_microphone.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <vector>

namespace tallora {

struct QtMicrophone::Input {
  std::unique_ptr<QAudioSource> source;
  QIODevice* device = nullptr;
  QByteArray pending;
};

QtMicrophone::QtMicrophone() = default;

QtMicrophone::~QtMicrophone() { stop(); }

bool QtMicrophone::start(int sampleRate, SamplesHandler onSamples) {
  stop();
  const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
  if (microphone.isNull()) return false;
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!microphone.isFormatSupported(format)) return false;
  auto input = std::make_unique<Input>();
  input->source = std::make_unique<QAudioSource>(microphone, format);
  input->device = input->source->start();
  if (!input->device || input->source->error() != QAudio::NoError) return false;
  // The lambda borrows this pointer, so stop() must disconnect the device before it frees the
  // Input.
  Input* raw = input.get();
  QObject::connect(input->device, &QIODevice::readyRead, input->device, [raw, onSamples = std::move(onSamples)] {
    raw->pending += raw->device->readAll();
    // A read may end inside a sample: 5 pending bytes give 2 samples, and the fifth byte waits for
    // the next read.
    const qsizetype whole = raw->pending.size() / qsizetype(sizeof(qint16));
    if (whole == 0) return;
    std::vector<qint16> samples(static_cast<size_t>(whole));
    memcpy(samples.data(), raw->pending.constData(), size_t(whole) * sizeof(qint16));
    raw->pending.remove(0, whole * qsizetype(sizeof(qint16)));
    // Kept last because the handler may call stop(), which frees what raw points to.
    onSamples(samples);
  });
  input_ = std::move(input);
  return true;
}

void QtMicrophone::stop() {
  if (!input_) return;
  if (input_->device) QObject::disconnect(input_->device, nullptr, nullptr, nullptr);
  input_->source->stop();
  // Stopping may come from inside the device's own signal: free it afterwards.
  input_->source.release()->deleteLater();
  input_.reset();
}

}  // namespace tallora
