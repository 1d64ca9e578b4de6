#include "platform/speech/pocketsphinx_recognizer.h"

#include "platform/speech/spanish_pronunciations.h"

#include <pocketsphinx.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace tallora {
namespace {

const QString kNotInGrammarMessage = QStringLiteral(
    "No reconocí lo que dijiste. Las direcciones, los correos y otros textos libres escríbelos en el chat.");
const QString kNoModelMessage = QStringLiteral("No se pudo preparar el reconocimiento de voz.");

}  // namespace

struct PocketsphinxRecognizer::Decoder {
  QTemporaryDir folder;
  cmd_ln_t* config = nullptr;
  ps_decoder_t* decoder = nullptr;
  ~Decoder() {
    if (decoder) ps_free(decoder);
    if (config) cmd_ln_free_r(config);
  }
};

QString PocketsphinxRecognizer::defaultModelPath() { return QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us"); }

PocketsphinxRecognizer::PocketsphinxRecognizer(std::unique_ptr<AudioCapture> capture, QString modelPath)
    : capture_(std::move(capture)), modelPath_(std::move(modelPath)) {}

PocketsphinxRecognizer::~PocketsphinxRecognizer() {
  if (listening_) capture_->stop();
}

QCoro::Task<bool> PocketsphinxRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
  onError_ = std::move(onError);
  onStatus_ = std::move(onStatus);
  co_return QFileInfo(modelPath_ + QStringLiteral("/mdef")).isFile();
}

void PocketsphinxRecognizer::setVocabulary(const SpeechVocabulary& vocabulary) {
  vocabulary_ = vocabulary;
  vocabularyChanged_ = true;
}

bool PocketsphinxRecognizer::prepareDecoder() {
  if (decoder_ && !vocabularyChanged_) return true;
  grammar_ = SpeechGrammarBuilder::build(vocabulary_);
  auto decoder = std::make_unique<Decoder>();
  if (!decoder->folder.isValid()) return false;
  const QString dictionaryPath = decoder->folder.filePath(QStringLiteral("words.dict"));
  QFile dictionary(dictionaryPath);
  if (!dictionary.open(QIODevice::WriteOnly)) return false;
  const SpeechGrammar& grammar = grammar_;
  dictionary.write(SpanishPronunciations::dictionary(grammar.tokens, [&grammar](const QString& token) {
                     return grammar.writtenForms.value(token);
                   }).toUtf8());
  dictionary.close();
  const QByteArray model = QFile::encodeName(modelPath_);
  const QByteArray words = QFile::encodeName(dictionaryPath);
  decoder->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.constData(), "-dict", words.constData(),
                                "-logfn", "/dev/null", nullptr);
  if (!decoder->config) return false;
  decoder->decoder = ps_init(decoder->config);
  if (!decoder->decoder) return false;
  const QByteArray jsgf = grammar_.jsgf.toUtf8();
  if (ps_set_jsgf_string(decoder->decoder, "tallora", jsgf.constData()) != 0) return false;
  if (ps_set_search(decoder->decoder, "tallora") != 0) return false;
  decoder_ = std::move(decoder);
  vocabularyChanged_ = false;
  return true;
}

QCoro::Task<> PocketsphinxRecognizer::listen(ResultHandler onResult, SoundLevelHandler onSoundLevel,
                                              SpeechListenOptions options) {
  if (listening_) co_return;
  onResult_ = std::move(onResult);
  onSoundLevel_ = std::move(onSoundLevel);
  options_ = std::move(options);
  if (!prepareDecoder()) {
    if (onError_) onError_(SpeechRecognitionError{.message = kNoModelMessage, .permanent = true});
    co_return;
  }
  if (ps_start_utt(decoder_->decoder) != 0) co_return;
  heardSpeech_ = false;
  samplesInRun_ = 0;
  samplesSinceSpeech_ = 0;
  lastHypothesis_.clear();
  // Without a microphone nothing starts: the caller's start times out.
  if (!capture_->start(kSampleRate, [this](std::span<const qint16> samples) { onSamples(samples); })) {
    ps_end_utt(decoder_->decoder);
    co_return;
  }
  listening_ = true;
  if (onStatus_) onStatus_(QStringLiteral("listening"));
}

void PocketsphinxRecognizer::onSamples(std::span<const qint16> samples) {
  if (!listening_ || samples.empty()) return;
  double sum = 0;
  for (const qint16 sample : samples) sum += double(sample) * double(sample);
  const double rms = std::sqrt(sum / double(samples.size()));
  if (onSoundLevel_) onSoundLevel_(20 * std::log10(rms + 1));

  ps_process_raw(decoder_->decoder, samples.data(), samples.size(), FALSE, FALSE);
  samplesInRun_ += qint64(samples.size());
  if (ps_get_in_speech(decoder_->decoder)) {
    heardSpeech_ = true;
    samplesSinceSpeech_ = 0;
  } else {
    samplesSinceSpeech_ += qint64(samples.size());
  }
  if (options_.partialResults) {
    const char* hypothesis = ps_get_hyp(decoder_->decoder, nullptr);
    const QString words = hypothesis ? QString::fromUtf8(hypothesis) : QString();
    if (!words.isEmpty() && words != lastHypothesis_) {
      lastHypothesis_ = words;
      if (onResult_) onResult_(SpeechRecognitionResult{.recognizedWords = grammar_.toText(words)});
    }
  }
  const qint64 pauseLimit = qint64(options_.pauseFor.count()) * kSampleRate;
  const qint64 runLimit = qint64(options_.listenFor.count()) * kSampleRate;
  if ((heardSpeech_ && samplesSinceSpeech_ >= pauseLimit) || samplesInRun_ >= runLimit) endRun(true);
}

void PocketsphinxRecognizer::endRun(bool deliver) {
  if (!listening_) return;
  listening_ = false;
  capture_->stop();
  ps_end_utt(decoder_->decoder);
  if (deliver) {
    const char* hypothesis = ps_get_hyp(decoder_->decoder, nullptr);
    const QString words = hypothesis ? grammar_.toText(QString::fromUtf8(hypothesis)) : QString();
    if (!words.isEmpty()) {
      if (onResult_) onResult_(SpeechRecognitionResult{.recognizedWords = words, .finalResult = true});
    } else if (heardSpeech_ && onError_) {
      onError_(SpeechRecognitionError{.message = kNotInGrammarMessage, .permanent = false});
    }
  }
  if (onStatus_) {
    onStatus_(QStringLiteral("notListening"));
    onStatus_(QStringLiteral("done"));
  }
}

QCoro::Task<> PocketsphinxRecognizer::stop() {
  endRun(true);
  co_return;
}

QCoro::Task<> PocketsphinxRecognizer::cancel() {
  endRun(false);
  co_return;
}

}  // namespace tallora
