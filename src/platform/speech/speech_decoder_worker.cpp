#include "platform/speech/speech_decoder_worker.h"

#include "platform/speech/spanish_pronunciations.h"
#include "platform/speech/speech_grammar.h"
#include "platform/speech/speech_libraries.h"

#include <feat.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// What ps_set_jsgf_string does, without keeping the parsed grammar for
// good (this pocketsphinx never frees it: one leak per vocabulary).
bool setGrammar(const Pocketsphinx& ps, ps_decoder_t* decoder, cmd_ln_t* config, const QByteArray& text) {
  jsgf_t* jsgf = ps.parseGrammar(text.constData(), nullptr);
  if (!jsgf) return false;
  jsgf_rule_t* rule = ps.publicRule(jsgf);
  fsg_model_t* fsg =
      rule ? ps.buildFsg(jsgf, rule, ps.logmath(decoder), float32(ps.configFloat(config, "-lw"))) : nullptr;
  const bool set = fsg && ps.setFsg(decoder, "tallora", fsg) == 0;
  if (fsg) ps.fsgFree(fsg);
  ps.grammarFree(jsgf);
  return set;
}

}  // namespace

struct SpeechDecoderWorker::Decoder {
  explicit Decoder(const Pocketsphinx& api) : ps(api) {}
  ~Decoder() {
    if (decoder) ps.free(decoder);
    if (config) ps.configFree(config);
  }
  const Pocketsphinx& ps;
  QTemporaryDir folder;
  SpeechGrammar grammar;
  cmd_ln_t* config = nullptr;
  ps_decoder_t* decoder = nullptr;
};

SpeechDecoderWorker::SpeechDecoderWorker(QString modelPath) : modelPath_(std::move(modelPath)) {}

SpeechDecoderWorker::~SpeechDecoderWorker() {
  if (decoder_ && inUtterance_) decoder_->ps.endUtterance(decoder_->decoder);
}

bool SpeechDecoderWorker::prepare(const SpeechVocabulary& vocabulary) {
  const Pocketsphinx* ps = Pocketsphinx::get();
  if (!ps) return false;
  auto decoder = std::make_unique<Decoder>(*ps);
  decoder->grammar = SpeechGrammarBuilder::build(vocabulary);
  if (!decoder->folder.isValid()) return false;
  const QString dictionaryPath = decoder->folder.filePath(QStringLiteral("words.dict"));
  QFile dictionary(dictionaryPath);
  if (!dictionary.open(QIODevice::WriteOnly)) return false;
  const SpeechGrammar& grammar = decoder->grammar;
  dictionary.write(SpanishPronunciations::dictionary(grammar.tokens, [&grammar](const QString& token) {
                     return grammar.writtenForms.value(token);
                   }).toUtf8());
  dictionary.close();
  const QByteArray model = QFile::encodeName(modelPath_);
  const QByteArray words = QFile::encodeName(dictionaryPath);
  decoder->config = ps->configInit(nullptr, ps->args(), TRUE, "-hmm", model.constData(), "-dict", words.constData(),
                                "-samprate", "16000", "-logfn", "/dev/null", nullptr);
  if (!decoder->config) return false;
  decoder->decoder = ps->init(decoder->config);
  if (!decoder->decoder) return false;
  if (!setGrammar(*ps, decoder->decoder, decoder->config, grammar.jsgf.toUtf8())) return false;
  if (ps->setSearch(decoder->decoder, "tallora") != 0) return false;
  if (decoder_ && meanLearnt_) {
    // A new vocabulary keeps what was learnt of the microphone.
    std::vector<mfcc_t> mean(size_t(feat_cepsize(ps->feat(decoder_->decoder))));
    ps->cmnGet(ps->feat(decoder_->decoder)->cmn_struct, mean.data());
    ps->cmnSet(ps->feat(decoder->decoder)->cmn_struct, mean.data());
  }
  decoder_ = std::move(decoder);
  return true;
}

void SpeechDecoderWorker::begin(quint64 run, const SpeechVocabulary& vocabulary, bool vocabularyChanged,
                                SpeechListenOptions options) {
  if (decoder_ && inUtterance_) decoder_->ps.endUtterance(decoder_->decoder);
  inUtterance_ = false;
  run_ = run;
  if ((!decoder_ || vocabularyChanged) && !prepare(vocabulary)) {
    emit started(run, false);
    return;
  }
  if (decoder_->ps.startUtterance(decoder_->decoder) != 0) {
    emit started(run, false);
    return;
  }
  inUtterance_ = true;
  limitSent_ = false;
  options_ = std::move(options);
  heardSpeech_ = false;
  samplesInRun_ = 0;
  samplesSinceSpeech_ = 0;
  lastHypothesis_.clear();
  replay_.clear();
  emit started(run, true);
}

void SpeechDecoderWorker::process(quint64 run, const std::vector<qint16>& samples) {
  if (run != run_ || !inUtterance_ || samples.empty()) return;
  double sum = 0;
  for (const qint16 sample : samples) sum += double(sample) * double(sample);
  emit soundLevel(run, 20 * std::log10(std::sqrt(sum / double(samples.size())) + 1));

  const std::vector<qint16> heard = dithered(samples);
  decoder_->ps.processRaw(decoder_->decoder, heard.data(), heard.size(), FALSE, FALSE);
  if (!meanLearnt_ && qint64(replay_.size()) < kMaxReplaySamples) replay_.insert(replay_.end(), heard.begin(), heard.end());
  samplesInRun_ += qint64(samples.size());
  if (decoder_->ps.inSpeech(decoder_->decoder)) {
    heardSpeech_ = true;
    samplesSinceSpeech_ = 0;
  } else {
    samplesSinceSpeech_ += qint64(samples.size());
  }
  if (options_.partialResults) {
    const QString words = hypothesis();
    if (!words.isEmpty() && words != lastHypothesis_) {
      lastHypothesis_ = words;
      emit partialResult(run, decoder_->grammar.toText(words));
    }
  }
  const qint64 pauseLimit = qint64(options_.pauseFor.count()) * kSampleRate;
  const qint64 runLimit = qint64(options_.listenFor.count()) * kSampleRate;
  if (!limitSent_ && ((heardSpeech_ && samplesSinceSpeech_ >= pauseLimit) || samplesInRun_ >= runLimit)) {
    limitSent_ = true;
    emit limitReached(run);
  }
}

void SpeechDecoderWorker::finish(quint64 run, bool deliver) {
  if (run != run_ || !inUtterance_) {
    emit finished(run, QString(), false, 0);
    return;
  }
  inUtterance_ = false;
  decoder_->ps.endUtterance(decoder_->decoder);
  if (!meanLearnt_ && heardSpeech_) {
    meanLearnt_ = true;
    if (deliver && qint64(replay_.size()) < kMaxReplaySamples && decoder_->ps.startUtterance(decoder_->decoder) == 0) {
      decoder_->ps.processRaw(decoder_->decoder, replay_.data(), replay_.size(), FALSE, FALSE);
      decoder_->ps.endUtterance(decoder_->decoder);
    }
  }
  replay_ = {};
  const QString words = deliver ? decoder_->grammar.toText(hypothesis()) : QString();
  emit finished(run, words, heardSpeech_, words.isEmpty() ? 0 : confidence());
}

std::vector<qint16> SpeechDecoderWorker::dithered(const std::vector<qint16>& samples) {
  std::vector<qint16> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Triangular noise of ±kDitherAmplitude: the difference of two uniform draws.
    ditherState_ = ditherState_ * 1664525u + 1013904223u;
    const int first = int(ditherState_ >> 16) % (kDitherAmplitude + 1);
    ditherState_ = ditherState_ * 1664525u + 1013904223u;
    const int second = int(ditherState_ >> 16) % (kDitherAmplitude + 1);
    out[i] = qint16(std::clamp(int(samples[i]) + first - second, -32768, 32767));
  }
  return out;
}

QString SpeechDecoderWorker::hypothesis() const {
  const char* words = decoder_->ps.hypothesis(decoder_->decoder, nullptr);
  return words ? QString::fromUtf8(words) : QString();
}

double SpeechDecoderWorker::confidence() const {
  // A log value in the decoder's base; 0 (a probability of 1) when the
  // search could not tell.
  const qint32 posterior = decoder_->ps.probability(decoder_->decoder);
  return std::clamp(decoder_->ps.logExp(decoder_->ps.logmath(decoder_->decoder), posterior), 0.0, 1.0);
}

}  // namespace tallora
