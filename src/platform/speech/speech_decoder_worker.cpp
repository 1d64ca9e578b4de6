#include "platform/speech/speech_decoder_worker.h"

#include "platform/speech/spanish_pronunciations.h"
#include "platform/speech/speech_grammar.h"
#include "platform/speech/speech_libraries.h"

#include <feat.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ranges>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// The word sequences `fsg` holds, before a search adds its silences and
// alternative pronunciations to it.
SpeechGrammarGraph graphOf(const Pocketsphinx& ps, fsg_model_t* fsg) {
  SpeechGrammarGraph graph(fsg_model_n_state(fsg), fsg_model_start_state(fsg), fsg_model_final_state(fsg));
  for (int32 state = 0; state < fsg_model_n_state(fsg); ++state) {
    // The iterator frees itself when it runs off the end.
    for (fsg_arciter_t* arcs = ps.fsgArcs(fsg, state); arcs; arcs = ps.arcNext(arcs)) {
      const fsg_link_t* link = ps.arcGet(arcs);
      if (!link) continue;
      const int32 word = fsg_link_wid(link);
      graph.addLink(fsg_link_from_state(link), fsg_link_to_state(link),
                    word < 0 ? QString() : QString::fromUtf8(fsg_model_word_str(fsg, word)));
    }
  }
  return graph;
}

// What ps_set_jsgf_string does, without keeping the parsed grammar for
// good (this pocketsphinx never frees it: one leak per vocabulary). With
// `graph`, also the sentences it holds.
bool setGrammar(const Pocketsphinx& ps, ps_decoder_t* decoder, cmd_ln_t* config, const char* name,
                const QByteArray& text, SpeechGrammarGraph* graph = nullptr) {
  jsgf_t* jsgf = ps.parseGrammar(text.constData(), nullptr);
  if (!jsgf) return false;
  jsgf_rule_t* rule = ps.publicRule(jsgf);
  fsg_model_t* fsg =
      rule ? ps.buildFsg(jsgf, rule, ps.logmath(decoder), float32(ps.configFloat(config, "-lw"))) : nullptr;
  if (fsg && graph) *graph = graphOf(ps, fsg);
  const bool set = fsg && ps.setFsg(decoder, name, fsg) == 0;
  if (fsg) ps.fsgFree(fsg);
  ps.grammarFree(jsgf);
  return set;
}

// A rival group's phrases as tokens, leaving out any with a word the
// grammar (and so the dictionary) lacks.
SpeechDecoderWorker::Rivals rivalTokens(const QList<SpeechRivalGroup>& groups, const SpeechGrammar& grammar) {
  const auto tokensOf = [&grammar](const QStringList& phrases) {
    QList<QStringList> all;
    for (const QString& phrase : phrases) {
      QStringList tokens;
      for (const QString& word : SpeechGrammarBuilder::spokenWords(phrase)) {
        tokens << SpeechGrammarBuilder::tokenFor(word);
      }
      const auto known = [&grammar](const QString& token) { return grammar.writtenForms.contains(token); };
      if (!tokens.isEmpty() && std::ranges::all_of(tokens, known)) all << tokens;
    }
    return all;
  };
  SpeechDecoderWorker::Rivals all;
  for (const SpeechRivalGroup& group : groups) {
    SpeechDecoderWorker::RivalGroup tokens{.leads = tokensOf(group.leads)};
    for (const QStringList& meaning : group.meanings) {
      if (QList<QStringList> phrases = tokensOf(meaning); !phrases.isEmpty()) tokens.meanings << phrases;
    }
    if (tokens.meanings.size() > 1) all << tokens;
  }
  return all;
}

}  // namespace

std::optional<SpeechGrammarGraph> SpeechDecoderWorker::grammarGraph(const QString& jsgf) {
  const Pocketsphinx* ps = Pocketsphinx::get();
  if (!ps) return std::nullopt;
  jsgf_t* grammar = ps->parseGrammar(jsgf.toUtf8().constData(), nullptr);
  if (!grammar) return std::nullopt;
  logmath_t* logmath = ps->logmathInit(1.0001, 0, FALSE);
  jsgf_rule_t* rule = ps->publicRule(grammar);
  fsg_model_t* fsg = rule && logmath ? ps->buildFsg(grammar, rule, logmath, 1) : nullptr;
  std::optional<SpeechGrammarGraph> graph;
  if (fsg) graph = graphOf(*ps, fsg);
  if (fsg) ps->fsgFree(fsg);
  if (logmath) ps->logmathFree(logmath);
  ps->grammarFree(grammar);
  return graph;
}

QList<SpeechDecoderWorker::RivalSpot> SpeechDecoderWorker::rivalSpots(
    const QStringList& heard, const Rivals& rivals, const std::function<bool(const QStringList&)>& holds) {
  QList<RivalSpot> spots;
  for (qsizetype at = 0; at < heard.size(); ++at) {
    for (const RivalGroup& group : rivals) {
      // The longest phrase of the group said here.
      qsizetype said = -1;
      qsizetype length = 0;
      for (qsizetype meaning = 0; meaning < group.meanings.size(); ++meaning) {
        for (const QStringList& phrase : group.meanings[meaning]) {
          if (phrase.size() > length && at + phrase.size() <= heard.size() && heard.mid(at, phrase.size()) == phrase) {
            said = meaning;
            length = phrase.size();
          }
        }
      }
      if (said < 0) continue;
      const QStringList saidPhrase = heard.mid(at, length);
      // And the longest lead said just before it.
      qsizetype from = at;
      for (const QStringList& lead : group.leads) {
        if (at - lead.size() < from && lead.size() <= at && heard.mid(at - lead.size(), lead.size()) == lead) {
          from = at - lead.size();
        }
      }
      QStringList others;
      for (qsizetype meaning = 0; meaning < group.meanings.size(); ++meaning) {
        if (meaning == said) continue;
        for (const QStringList& phrase : group.meanings[meaning]) {
          if (phrase == saidPhrase) continue;
          if (holds && !holds(heard.first(at) + phrase + heard.sliced(at + length))) continue;
          others << phrase.join(u' ');
        }
      }
      others.removeDuplicates();
      if (others.isEmpty()) continue;
      QStringList variant = heard.first(from);
      if (!group.leads.isEmpty()) {
        QStringList leads;
        for (const QStringList& lead : group.leads) leads << lead.join(u' ');
        variant << u"[ ( "_s + leads.join(u" | "_s) + u" ) ]"_s;
      }
      variant << u"( "_s + others.join(u" | "_s) + u" )"_s;
      variant << heard.sliced(at + length);
      spots << RivalSpot{.at = at, .length = length, .variant = u"( "_s + variant.join(u' ') + u" )"_s};
    }
  }
  return spots;
}

namespace {

QString rivalsOf(QStringList variants) {
  variants.removeDuplicates();
  if (variants.isEmpty()) return {};
  return u"#JSGF V1.0;\ngrammar rivals;\npublic <rival> = "_s + variants.join(u" | "_s) + u";\n"_s;
}

}  // namespace

QString SpeechDecoderWorker::rivalGrammar(const QStringList& heard, const Rivals& rivals,
                                          const std::function<bool(const QStringList&)>& holds) {
  QStringList variants;
  for (const RivalSpot& spot : rivalSpots(heard, rivals, holds)) variants << spot.variant;
  return rivalsOf(variants);
}

struct SpeechDecoderWorker::Decoder {
  explicit Decoder(const Pocketsphinx& api) : ps(api) {}
  ~Decoder() {
    if (judge) ps.free(judge);
    if (judgeConfig) ps.configFree(judgeConfig);
    if (decoder) ps.free(decoder);
    if (config) ps.configFree(config);
  }
  const Pocketsphinx& ps;
  QTemporaryDir folder;
  SpeechGrammar grammar;
  cmd_ln_t* config = nullptr;
  ps_decoder_t* decoder = nullptr;
  // The rivals' passes: the same model and words, every senone scored each
  // frame (see kMarginAtHalf).
  cmd_ln_t* judgeConfig = nullptr;
  ps_decoder_t* judge = nullptr;
  // The vocabulary's rival phrases as tokens.
  Rivals rivals;
  // The sentences the grammar holds: a rival it does not is none.
  SpeechGrammarGraph graph;
  // The mean of the microphone's spectrum the grammar's pass over the run's audio started from.
  std::vector<mfcc_t> startMean;

  std::vector<mfcc_t> cepstralMean() const {
    std::vector<mfcc_t> mean(size_t(feat_cepsize(ps.feat(decoder))));
    ps.cmnGet(ps.feat(decoder)->cmn_struct, mean.data());
    return mean;
  }
  void setCepstralMean(const std::vector<mfcc_t>& mean, ps_decoder_t* of = nullptr) const {
    if (!of) of = decoder;
    if (mean.size() == size_t(feat_cepsize(ps.feat(of)))) ps.cmnSet(ps.feat(of)->cmn_struct, mean.data());
  }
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
  // The rivals' passes (`judge`) score every senone in every frame and
  // decode every frame: the decoder scores a frame against its best senone
  // among those its search has active, and a pass skips what its speech
  // detector, which learns from each pass, takes for silence. Either way two
  // grammars' passes over the same audio would not compare.
  const auto configure = [&](bool judge) {
    return ps->configInit(nullptr, ps->args(), TRUE, "-hmm", model.constData(), "-dict", words.constData(),
                          "-samprate", "16000", "-logfn", "/dev/null",
                          // The phone loop of context-free phones: a tenth of the work of triphones.
                          "-allphone_ci", "yes",
                          // Wider beams than the defaults (1e-48, 7e-29, 1e-48): Spanish
                          // through an English model leaves the right words' path far
                          // below the best one for a while, and the word-exit beam above
                          // all pruned it (words right 75 -> 82 %, decoding 0.09 -> 0.15
                          // of real time).
                          "-beam", "1e-64", "-wbeam", "1e-45", "-pbeam", "1e-64",
                          // A word costs more than the default 0.65: short number words
                          // ("un", "dos") no longer fill a breath (82 -> 84 %; at 0.01
                          // and 2 it got worse).
                          "-wip", "0.05", "-compallsen", judge ? "yes" : "no", "-remove_silence", judge ? "no" : "yes",
                          nullptr);
  };
  decoder->config = configure(false);
  if (!decoder->config) return false;
  decoder->decoder = ps->init(decoder->config);
  if (!decoder->decoder) return false;
  decoder->judgeConfig = configure(true);
  if (!decoder->judgeConfig) return false;
  decoder->judge = ps->init(decoder->judgeConfig);
  if (!decoder->judge) return false;
  // The free phone loop the grammar's result is measured against.
  if (ps->setAllphone(decoder->decoder, "phones", nullptr) != 0) return false;
  if (!setGrammar(*ps, decoder->decoder, decoder->config, "tallora", grammar.jsgf.toUtf8(), &decoder->graph)) {
    return false;
  }
  decoder->rivals = rivalTokens(vocabulary.rivals, grammar);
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
  decoder_->startMean = decoder_->cepstralMean();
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
  if (qint64(replay_.size()) < kMaxReplaySamples) replay_.insert(replay_.end(), heard.begin(), heard.end());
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
    emit finished(run, QString(), false, 0, {});
    return;
  }
  inUtterance_ = false;
  decoder_->ps.endUtterance(decoder_->decoder);
  if (!meanLearnt_ && heardSpeech_) {
    meanLearnt_ = true;
    decoder_->startMean = decoder_->cepstralMean();
    if (deliver && qint64(replay_.size()) < kMaxReplaySamples && decoder_->ps.startUtterance(decoder_->decoder) == 0) {
      decoder_->ps.processRaw(decoder_->decoder, replay_.data(), replay_.size(), FALSE, FALSE);
      decoder_->ps.endUtterance(decoder_->decoder);
    }
  }
  const QString words = deliver ? decoder_->grammar.toText(hypothesis()) : QString();
  const Confidence sure = words.isEmpty() ? Confidence{} : confidence();
  replay_ = {};
  emit finished(run, words, heardSpeech_, sure.sentence, sure.words);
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

QString SpeechDecoderWorker::hypothesis(ps_decoder_t* of) const {
  const char* words = decoder_->ps.hypothesis(of ? of : decoder_->decoder, nullptr);
  return words ? QString::fromUtf8(words) : QString();
}

QList<SpeechPathSegment> SpeechDecoderWorker::segments(ps_decoder_t* of) const {
  QList<SpeechPathSegment> path;
  const Pocketsphinx& ps = decoder_->ps;
  for (ps_seg_t* seg = ps.segIter(of ? of : decoder_->decoder); seg; seg = ps.segNext(seg)) {
    SpeechPathSegment segment;
    qint32 language = 0, backoff = 0;
    ps.segProb(seg, &segment.acoustic, &language, &backoff);
    ps.segFrames(seg, &segment.first, &segment.last);
    const char* word = ps.segWord(seg);
    // Silences and noises ("<sil>", "<s>", "[NOISE]", the loop's "SIL") are not speech.
    segment.speech = word && word[0] != '<' && word[0] != '[' && qstrcmp(word, "SIL") != 0;
    // Nor are the grammar's empty links ("(NULL)") and the model's noise ("+NSN+") words.
    segment.word = segment.speech && word[0] != '(' && word[0] != '+';
    if (segment.last >= segment.first) path << segment;
  }
  return path;
}

SpeechDecoderWorker::Confidence SpeechDecoderWorker::confidence() {
  const Pocketsphinx& ps = decoder_->ps;
  const QList<SpeechPathSegment> words = segments();
  const QStringList heard = hypothesis().split(u' ', Qt::SkipEmptyParts);
  if (replay_.empty()) return {};
  // The same audio through the free phone loop: the best any sequence of
  // phones explains it, normalised by the same mean of the microphone as the
  // grammar's pass was. The mean is then left as that pass left it, so
  // hearing the audio twice counts once.
  const std::vector<mfcc_t> mean = decoder_->cepstralMean();
  decoder_->setCepstralMean(decoder_->startMean);
  QList<SpeechPathSegment> phones;
  if (ps.setSearch(decoder_->decoder, "phones") == 0 && ps.startUtterance(decoder_->decoder) == 0) {
    ps.processRaw(decoder_->decoder, replay_.data(), replay_.size(), FALSE, TRUE);
    ps.endUtterance(decoder_->decoder);
    phones = segments();
  }
  // The same audio through the heard sentence alone, and through the heard
  // sentence with each rival phrase open to the other meanings of its group
  // the grammar could have heard there: two small grammars decoded alike by
  // the judge, so their paths compare.
  // Each rival phrase is judged on its own (a word's own margin), and the
  // narrowest margin is the sentence's.
  std::optional<double> margin;
  QList<std::optional<double>> wordMargins(heard.size());
  const auto held = [this](const QStringList& sentence) { return decoder_->graph.accepts(sentence); };
  const QList<RivalSpot> spots = rivalSpots(heard, decoder_->rivals, held);
  if (!spots.isEmpty()) {
    const QString alone = u"#JSGF V1.0;\ngrammar heard;\npublic <heard> = "_s + heard.join(u' ') + u";\n"_s;
    const std::optional<QList<SpeechPathSegment>> said = pathThrough(alone);
    for (const RivalSpot& spot : said ? spots : QList<RivalSpot>()) {
      const std::optional<QList<SpeechPathSegment>> other = pathThrough(rivalsOf({spot.variant}));
      if (!other) continue;
      const double spotMargin = rivalMargin(*said, *other);
      margin = std::min(margin.value_or(spotMargin), spotMargin);
      for (qsizetype word = spot.at; word < spot.at + spot.length; ++word) {
        wordMargins[word] = std::min(wordMargins[word].value_or(spotMargin), spotMargin);
      }
    }
  }
  ps.setSearch(decoder_->decoder, "tallora");
  decoder_->setCepstralMean(mean);
  if (phones.isEmpty()) return {};
  const QList<double> gaps = wordGaps(words, phones);
  Confidence sure{.sentence = confidenceOfGaps(scoreGap(words, phones), gaps)};
  if (margin) sure.sentence = std::min(sure.sentence, confidenceOfMargin(*margin));
  // The path's words are the heard ones, in order; should they ever differ
  // in number, no word's margin can be placed.
  sure.words = wordConfidences(
      gaps, gaps.size() == wordMargins.size() ? wordMargins : QList<std::optional<double>>(gaps.size()),
      hiddenSpeech(words, phones));
  return sure;
}

std::optional<QList<SpeechPathSegment>> SpeechDecoderWorker::pathThrough(const QString& jsgf) {
  const Pocketsphinx& ps = decoder_->ps;
  ps_decoder_t* judge = decoder_->judge;
  if (!setGrammar(ps, judge, decoder_->judgeConfig, "rivals", jsgf.toUtf8())) return std::nullopt;
  decoder_->setCepstralMean(decoder_->startMean, judge);
  if (ps.setSearch(judge, "rivals") != 0 || ps.startUtterance(judge) != 0) return std::nullopt;
  ps.processRaw(judge, replay_.data(), replay_.size(), FALSE, FALSE);
  ps.endUtterance(judge);
  if (hypothesis(judge).isEmpty()) return std::nullopt;
  return segments(judge);
}

QList<double> SpeechDecoderWorker::wordGaps(const QList<SpeechPathSegment>& words,
                                            const QList<SpeechPathSegment>& phones) {
  int frames = 0;
  for (const SpeechPathSegment& segment : words) frames = std::max(frames, segment.last + 1);
  for (const SpeechPathSegment& segment : phones) frames = std::max(frames, segment.last + 1);
  // The loop's score frame by frame, summed from the start.
  std::vector<double> upTo(size_t(frames) + 1, 0.0);
  std::vector<double> perFrame(size_t(frames), 0.0);
  for (const SpeechPathSegment& segment : phones) {
    const double each = double(segment.acoustic) / double(segment.last - segment.first + 1);
    for (int f = std::max(segment.first, 0); f <= segment.last; ++f) perFrame[size_t(f)] = each;
  }
  for (int f = 0; f < frames; ++f) upTo[size_t(f) + 1] = upTo[size_t(f)] + perFrame[size_t(f)];
  QList<double> gaps;
  for (const SpeechPathSegment& segment : words) {
    if (!segment.word) continue;
    const int first = std::max(segment.first, 0);
    const double loop = upTo[size_t(segment.last) + 1] - upTo[size_t(first)];
    gaps << (double(segment.acoustic) - loop) / double(segment.last - first + 1);
  }
  return gaps;
}

double SpeechDecoderWorker::scoreGap(const QList<SpeechPathSegment>& words, const QList<SpeechPathSegment>& phones) {
  // Whole paths, silences included: a wrong sentence often hides speech it
  // cannot hold in a silence or a noise.
  const auto total = [](const QList<SpeechPathSegment>& path) {
    qint64 score = 0;
    int speech = 0;
    for (const SpeechPathSegment& segment : path) {
      score += segment.acoustic;
      if (segment.speech) speech += segment.last - segment.first + 1;
    }
    return std::pair(score, speech);
  };
  const auto [grammar, grammarSpeech] = total(words);
  const auto [loop, loopSpeech] = total(phones);
  // Per frame of speech, as the two passes found it on average.
  return 2 * double(grammar - loop) / double(std::max(grammarSpeech + loopSpeech, 1));
}

double SpeechDecoderWorker::rivalMargin(const QList<SpeechPathSegment>& heard, const QList<SpeechPathSegment>& rival) {
  const auto total = [](const QList<SpeechPathSegment>& path) {
    qint64 score = 0;
    for (const SpeechPathSegment& segment : path) score += segment.acoustic;
    return score;
  };
  return double(total(heard) - total(rival));
}

double SpeechDecoderWorker::confidenceOfMargin(double margin) {
  return 1 / (1 + std::exp(-(margin - kMarginAtHalf) / kMarginScale));
}

double SpeechDecoderWorker::confidenceOfWordGap(double gap) {
  return 1 / (1 + std::exp(-(gap - kWordGapAtHalf) / kGapScale));
}

double SpeechDecoderWorker::confidenceOfGap(double gap) {
  return 1 / (1 + std::exp(-(gap - kGapAtHalf) / kGapScale));
}

int SpeechDecoderWorker::hiddenSpeech(const QList<SpeechPathSegment>& words, const QList<SpeechPathSegment>& phones) {
  const auto isWord = [](const SpeechPathSegment& segment) { return segment.word; };
  const auto first = std::ranges::find_if(words, isWord);
  const auto last = std::ranges::find_if(words | std::views::reverse, isWord);
  if (first == words.end()) return 0;
  int most = 0;
  for (auto pause = first; pause != last.base(); ++pause) {
    if (pause->word) continue;
    int speech = 0;
    for (const SpeechPathSegment& phone : phones) {
      if (!phone.speech) continue;
      speech += std::max(0, std::min(phone.last, pause->last) - std::max(phone.first, pause->first) + 1);
    }
    most = std::max(most, speech);
  }
  return most;
}

double SpeechDecoderWorker::confidenceOfHiddenSpeech(int frames) {
  return 1 / (1 + std::exp((double(frames) - kHiddenSpeechAtHalf) / kHiddenSpeechScale));
}

QList<double> SpeechDecoderWorker::wordConfidences(const QList<double>& wordGaps,
                                                  const QList<std::optional<double>>& wordMargins,
                                                  int hiddenSpeechFrames) {
  const double placed = confidenceOfHiddenSpeech(hiddenSpeechFrames);
  QList<double> sure;
  for (qsizetype i = 0; i < wordGaps.size(); ++i) {
    double word = std::min(confidenceOfWordGap(wordGaps[i]), placed);
    if (i < wordMargins.size() && wordMargins[i]) word = std::min(word, confidenceOfMargin(*wordMargins[i]));
    sure << word;
  }
  return sure;
}

double SpeechDecoderWorker::confidenceOfGaps(double sentenceGap, const QList<double>& wordGaps) {
  double sure = confidenceOfGap(sentenceGap);
  for (const double gap : wordGaps) sure = std::min(sure, confidenceOfWordGap(gap));
  return sure;
}

}  // namespace tallora
