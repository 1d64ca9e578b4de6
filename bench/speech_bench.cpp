// The Linux speech recogniser on what a cashier and an owner say: the sale's
// commands (customers, products added, removed and changed, prices,
// quantities, the line on screen, answers, digits) over the sale's grammar,
// and the assistant's requests and answers (identifications, names, phones,
// e-mails spelt out) over its own, both built from the sandbox's catalogue
// and customers as the app builds them. Each sentence is spoken by
// espeak-ng's "es-419" and "es" voices and played into the real recogniser
// (pocketsphinx on its own thread) as the microphone delivers a press to
// talk, on a line of digital silence and over a quiet room's noise floor
// (about -55 dBFS). Every voice and line starts a recogniser of its own, as a
// new microphone would.
//   - word accuracy: words right after aligning what was heard with what was
//     said (substitutions, deletions and insertions count against it; accents
//     and case apart), per condition and in all, against the goal of 85 %.
//   - the sale's commands acted on wrongly: what was heard, read by the sale's
//     own parser, is a command other than the one said and not a harmless one
//     (unknown, cancel, no); goal 0. Counted as heard, and again as the sale
//     acts: confidence reaching --threshold and words not refused as unclear
//     (InvoiceVoiceHearing); with the share of right commands still acted on.
//   - confidence: the recogniser's confidence of its final results, for those
//     heard exactly right and the others, and how a threshold splits them.
//   - real-time factor: the time from the first sample handed to the
//     recogniser until its last words are delivered, over the length of the
//     audio; the median of the conditions against the goal of 0.2.
//   bench_speech [--runs N] [--threshold T] [--verbose] [--only TEXT]
#include "bench_stats.h"
#include "features/assistant/application/assistant_vocabulary.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/speech_decoder_worker.h"
#include "platform/speech/speech_grammar.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"
#include "support/await_task.h"
#include "support/recorded_audio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace tallora;
using namespace Qt::StringLiterals;

enum class Grammar { sale, assistant };

struct Said {
  Grammar grammar;
  QString sentence;
};

// The sale: every command form of its grammar, with the catalogue's hard
// sounds ("ll", "rr", "ñ", "ch", stressed vowels) among the products.
const QStringList kSaleSentences{
    u"consumidor final"_s,
    u"cliente María Paredes"_s,
    u"factura para José Cedeño"_s,
    u"búscame a Lucía Zambrano"_s,
    u"agrega dos leche entera"_s,
    u"agrega tres arroz flor y dos pan de molde"_s,
    u"añade un helado de vainilla"_s,
    u"ponme dos carro de juguete"_s,
    u"agrega un ron añejo y una mochila escolar"_s,
    u"dame un tomate riñón"_s,
    u"agrega un martillo de uña"_s,
    u"agrega dos audífonos inalámbricos"_s,
    u"agrega tres croquetas para perro"_s,
    u"agrega un balón de fútbol"_s,
    u"elimina el yogur de fresa"_s,
    u"quita dos cola"_s,
    u"aumenta tres azúcar blanca"_s,
    u"cambia el precio de arroz flor a dos dólares con cincuenta centavos"_s,
    u"el pan de molde cuesta un dólar con veinte"_s,
    u"cambia la cantidad de aceite de girasol a cuatro"_s,
    u"cambia la cantidad a cinco"_s,
    u"ponle tres más"_s,
    u"otro más"_s,
    u"ese bórralo"_s,
    u"quita ese producto"_s,
    u"quita el último producto"_s,
    u"opción dos"_s,
    u"el primero"_s,
    u"ninguno"_s,
    u"uno siete uno cero cero nueve ocho siete"_s,
    u"sí facturar"_s,
    u"emitir factura"_s,
    u"cancelar"_s,
};

// The assistant: its requests and the answers of a customer's creation.
const QStringList kAssistantSentences{
    u"crea un cliente con cédula uno siete uno cero cero nueve ocho siete seis cinco"_s,
    u"cédula"_s,
    u"ruc"_s,
    u"pasaporte"_s,
    u"uno siete nueve cero cero uno dos tres cuatro cinco cero cero uno"_s,
    u"se llama María Paredes"_s,
    u"nombre Andrés Villacís"_s,
    u"teléfono cero nueve ocho siete seis cinco cuatro tres dos uno"_s,
    u"maría punto paredes arroba gmail punto com"_s,
    u"diego guion bajo mora arroba hotmail punto com"_s,
    u"arroba"_s,
    u"lista los clientes"_s,
    u"busca el cliente de Carlos Andrade"_s,
    u"consulta el stock"_s,
    u"abre las facturas"_s,
    u"crea una factura"_s,
    u"guardar cliente"_s,
    u"sí"_s,
    u"no"_s,
    u"cancelar"_s,
};

struct Condition {
  QString voice;
  bool noise;
  QString label() const { return voice + (noise ? u" noise"_s : u" silence"_s); }
};

struct Heard {
  Said said;
  QString condition;
  QString words;
  double confidence = 0;
  QList<double> wordConfidences;
  int right = 0;
  int count = 0;
  bool exact = false;
  // For the sale: a command other than the one said, and one that acts.
  bool actsWrongly = false;
  // For the sale: words the sheet refuses whatever their confidence.
  bool unclear = false;
  // Whether the sale's sheet would act on it at `threshold`.
  bool acts(double threshold) const { return confidence >= threshold && !unclear; }
};

// The sentence's words as tokens: accents and case apart.
QStringList tokensOf(const QString& text) {
  QStringList tokens;
  for (const QString& word : SpeechGrammarBuilder::spokenWords(text)) tokens << SpeechGrammarBuilder::tokenFor(word);
  return tokens;
}

InvoiceVoiceIntent intentOf(const QString& text) {
  InvoiceVoiceIntent intent = InvoiceVoiceParser().parseNatural(false, text);
  intent.rawText.clear();
  return intent;
}

bool actsWrongly(const QString& said, const QString& heard) {
  const InvoiceVoiceIntent meant = intentOf(said);
  const InvoiceVoiceIntent understood = intentOf(heard);
  if (understood == meant) return false;
  using Type = InvoiceVoiceIntentType;
  return understood.type != Type::unknown && understood.type != Type::cancel && understood.type != Type::reject;
}

double share(int part, int whole) { return whole == 0 ? 0 : double(part) / double(whole); }

double percentile(QList<double> values, double p) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values[qsizetype(std::clamp(p * double(values.size() - 1), 0.0, double(values.size() - 1)))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption runsOption(u"runs"_s, u"Runs over every sentence."_s, u"N"_s, u"1"_s);
  const QCommandLineOption thresholdOption(u"threshold"_s, u"Confidence a sale's command needs to act."_s, u"T"_s,
                                           u"0.5"_s);
  const QCommandLineOption verboseOption(u"verbose"_s, u"Print what each sentence was heard as."_s);
  const QCommandLineOption onlyOption(u"only"_s, u"Only the sentences that hold this text (while trying a change)."_s,
                                      u"text"_s);
  parser.addOptions({runsOption, thresholdOption, verboseOption, onlyOption});
  parser.process(application);
  const int runs = std::max(1, parser.value(runsOption).toInt());
  const double threshold = parser.value(thresholdOption).toDouble();

  // The sandbox's catalogue of the main establishment and its customers, as the app asks for them.
  sandbox::SandboxServer server;
  sandbox::installRoutes(server);
  QStringList products;
  for (const QJsonObject& product : sandbox::SandboxCatalogue::of(server)->products(
           sandbox::SandboxCatalogue::kMainEstablishmentId)) {
    products << product.value(u"name"_s).toString();
  }
  QStringList customers;
  for (const QJsonObject& customer : sandbox::SandboxCustomers::of(server)->customers()) {
    customers << customer.value(u"name"_s).toString();
  }
  const SpeechVocabulary saleVocabulary = InvoiceVoiceVocabulary::build(products, customers);
  const SpeechVocabulary assistantVocabulary = AssistantVocabulary::build(customers);

  QList<Said> corpus;
  for (const QString& sentence : kSaleSentences) corpus << Said{Grammar::sale, sentence};
  for (const QString& sentence : kAssistantSentences) corpus << Said{Grammar::assistant, sentence};
  if (parser.isSet(onlyOption)) {
    corpus.removeIf([&](const Said& said) { return !said.sentence.contains(parser.value(onlyOption), Qt::CaseInsensitive); });
  }
  const QList<Condition> conditions{{u"es-419"_s, false}, {u"es-419"_s, true}, {u"es"_s, false}, {u"es"_s, true}};

  QTemporaryDir folder;
  QList<Heard> results;
  QList<double> factors;
  for (const Condition& condition : conditions) {
    QList<std::vector<qint16>> recordings;
    for (const Said& said : corpus) {
      const QString path = folder.filePath(u"%1.wav"_s.arg(recordings.size()));
      if (!testing::speakToWav(condition.voice, said.sentence, path)) {
        std::fprintf(stderr, "bench_speech: espeak-ng could not speak \"%s\"\n", qPrintable(said.sentence));
        return 1;
      }
      const std::vector<qint16> speech = testing::readWavAt16k(path);
      recordings << (condition.noise ? testing::withRoomNoise(speech) : testing::withSilence(speech));
    }
    for (int run = 0; run < runs; ++run) {
      // A recogniser for each grammar, new for each voice and line: what it
      // learns of a microphone stays with it.
      struct Listening {
        testing::RecordedAudio* microphone = nullptr;
        std::unique_ptr<PocketsphinxRecognizer> recognizer;
      };
      auto listening = [](const SpeechVocabulary& vocabulary) {
        auto audio = std::make_unique<testing::RecordedAudio>();
        Listening made{audio.get(), std::make_unique<PocketsphinxRecognizer>(std::move(audio))};
        made.recognizer->setVocabulary(vocabulary);
        return made;
      };
      Listening sale = listening(saleVocabulary);
      Listening assistant = listening(assistantVocabulary);
      SpeechRecognitionResult heard;
      auto onResult = [&heard](const SpeechRecognitionResult& result) { heard = result; };
      for (Listening* each : {&sale, &assistant}) {
        if (!testing::awaitTask(each->recognizer->initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}))) {
          std::fprintf(stderr, "bench_speech: no acoustic model in %s\n",
                       qPrintable(PocketsphinxRecognizer::defaultModelPath()));
          return 1;
        }
        QElapsedTimer ready;
        ready.start();
        testing::awaitTask(each->recognizer->listen(onResult, [](double) {}, SpeechListenOptions{}));
        testing::awaitTask(each->recognizer->cancel());
        if (run == 0 && condition.voice == conditions.first().voice && !condition.noise) {
          std::printf("%s grammar and model ready in %.1f ms\n", each == &sale ? "sale" : "assistant",
                      double(ready.nsecsElapsed()) / 1e6);
        }
      }
      double decodeSeconds = 0;
      double audioSeconds = 0;
      QElapsedTimer clock;
      for (qsizetype i = 0; i < corpus.size(); ++i) {
        const Said& said = corpus[i];
        Listening& into = said.grammar == Grammar::sale ? sale : assistant;
        heard = {};
        testing::awaitTask(into.recognizer->listen(onResult, [](double) {}, SpeechListenOptions{}));
        clock.restart();
        into.microphone->play(recordings[i]);
        testing::awaitTask(into.recognizer->stop());
        decodeSeconds += double(clock.nsecsElapsed()) / 1e9;
        audioSeconds += double(recordings[i].size()) / PocketsphinxRecognizer::kSampleRate;
        const QStringList want = tokensOf(said.sentence);
        const QStringList got = tokensOf(heard.recognizedWords);
        Heard result{.said = said, .condition = condition.label(), .words = heard.recognizedWords,
                     .confidence = heard.confidence, .wordConfidences = heard.wordConfidences};
        result.count = int(want.size());
        result.right = testing::wordsRight(want.join(u' '), got.join(u' '));
        result.exact = want == got;
        result.actsWrongly = said.grammar == Grammar::sale && actsWrongly(said.sentence, heard.recognizedWords);
        result.unclear = said.grammar == Grammar::sale && InvoiceVoiceHearing::isUnclear(heard.recognizedWords);
        if (parser.isSet(verboseOption)) {
          QStringList perWord;
          for (const double c : result.wordConfidences) {
            perWord << QString::number(SpeechDecoderWorker::kGapAtHalf + SpeechDecoderWorker::kGapScale * std::log(c / (1 - c)), 'f', 0);
          }
          std::printf("  %-15s %-5.3f %s%s %-58s heard: %s [%s]\n", qPrintable(result.condition), result.confidence,
                      result.exact ? "  " : (result.actsWrongly ? "!!" : "--"), result.unclear ? "?" : " ",
                      qPrintable(said.sentence),
                      qPrintable(heard.recognizedWords), qPrintable(perWord.join(u' ')));
        }
        results << result;
      }
      factors << decodeSeconds / audioSeconds;
    }
  }

  // Word accuracy per condition and grammar.
  std::printf("%-18s %14s %14s %14s %20s\n", "", "sale words", "assistant", "all", "sale acted wrongly");
  auto line = [&](const QString& label, const std::function<bool(const Heard&)>& in) {
    int right[2] = {0, 0}, count[2] = {0, 0}, wrong = 0, commands = 0;
    for (const Heard& heard : results) {
      if (!in(heard)) continue;
      const int g = heard.said.grammar == Grammar::sale ? 0 : 1;
      right[g] += heard.right;
      count[g] += heard.count;
      if (g == 0) {
        ++commands;
        wrong += heard.actsWrongly ? 1 : 0;
      }
    }
    std::printf("%-18s %13.1f%% %13.1f%% %13.1f%% %13d of %3d\n", qPrintable(label), 100 * share(right[0], count[0]),
                100 * share(right[1], count[1]), 100 * share(right[0] + right[1], count[0] + count[1]), wrong, commands);
    return share(right[0] + right[1], count[0] + count[1]);
  };
  for (const Condition& condition : conditions) {
    line(condition.label(), [&](const Heard& heard) { return heard.condition == condition.label(); });
  }
  const double accuracy = line(u"all"_s, [](const Heard&) { return true; });

  int actedWrongly = 0;
  int actedWronglyAbove = 0;
  int saleRight = 0;
  int saleRightActing = 0;
  QList<double> rightConfidences;
  QList<double> wrongConfidences;
  for (const Heard& heard : results) {
    (heard.exact ? rightConfidences : wrongConfidences) << heard.confidence;
    actedWrongly += heard.actsWrongly ? 1 : 0;
    actedWronglyAbove += heard.actsWrongly && heard.acts(threshold) ? 1 : 0;
    if (heard.said.grammar == Grammar::sale && heard.exact) {
      ++saleRight;
      saleRightActing += heard.acts(threshold) ? 1 : 0;
    }
  }
  std::printf("%-34s %8.3f   goal %6.3f   ratio goal/accuracy %7.4f   (%lld utterances)\n", "word accuracy", accuracy,
              0.85, 0.85 / accuracy, static_cast<long long>(results.size()));
  std::printf("%-34s %8d   goal %6d   (%d with confidence >= %.2f and not refused as unclear)\n",
              "sale commands acted on wrongly", actedWrongly, 0, actedWronglyAbove, threshold);
  std::printf("%-34s %7.1f%%   (%d of %d sale commands heard exactly right)\n", "right sale commands acted on",
              100 * share(saleRightActing, saleRight), saleRightActing, saleRight);

  // How the confidence separates what was heard right from the rest.
  std::printf("confidence, heard exactly right (%lld): p5 %.3f  p25 %.3f  median %.3f\n",
              static_cast<long long>(rightConfidences.size()), percentile(rightConfidences, 0.05),
              percentile(rightConfidences, 0.25), percentile(rightConfidences, 0.5));
  std::printf("confidence, heard otherwise (%lld):     median %.3f  p75 %.3f  p95 %.3f\n",
              static_cast<long long>(wrongConfidences.size()), percentile(wrongConfidences, 0.5),
              percentile(wrongConfidences, 0.75), percentile(wrongConfidences, 0.95));
  std::printf("%-10s %16s %16s %22s\n", "threshold", "right kept", "wrong kept", "sale wrongly acted");
  for (const double t : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}) {
    const auto kept = [t](const QList<double>& values) {
      return int(std::count_if(values.begin(), values.end(), [t](double c) { return c >= t; }));
    };
    const int acted = int(std::count_if(results.begin(), results.end(),
                                        [t](const Heard& heard) { return heard.actsWrongly && heard.acts(t); }));
    std::printf("%-10.2f %15.1f%% %15.1f%% %22d\n", t, 100 * share(kept(rightConfidences), int(rightConfidences.size())),
                100 * share(kept(wrongConfidences), int(wrongConfidences.size())), acted);
  }

  const double factor = bench::median(factors);
  std::printf("%-34s %8.4f   goal %6.3f   ratio factor/goal %7.4f   (median of %lld conditions and runs)\n",
              "real-time factor", factor, 0.2, factor / 0.2, static_cast<long long>(factors.size()));
  return 0;
}
