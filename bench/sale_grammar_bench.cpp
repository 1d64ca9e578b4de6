// The recogniser's grammar for a dictated sale as the catalogue grows: for
// each count of product names (with 200 customers' names), the time to build
// the JSGF text, to make the pronunciation dictionary from espeak-ng, and to
// get the decoder ready (grammar, dictionary and model, on the recogniser's
// thread: what the first listening turn waits for), the median of `--runs`.
// The names are made of Spanish shop words, as a catalogue's are, so that
// their words repeat as real ones do.
//   bench_sale_grammar [--runs N] [--counts 50,200,400,800]
#include "bench_stats.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/spanish_pronunciations.h"
#include "platform/speech/speech_grammar.h"
#include "support/await_task.h"
#include "support/recorded_audio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace tallora;

QStringList words(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }

QStringList productNames(int count) {
  const QStringList nouns = words(
      "arroz azúcar aceite agua leche yogur pan galletas café té jugo queso mantequilla huevos harina avena fideos "
      "atún sardinas frijoles lentejas detergente jabón cloro shampoo papel servilletas cuaderno lápiz esfero "
      "martillo clavos cemento pintura cable foco pilas cargador audífonos camiseta pantalón medias zapatos");
  const QStringList kinds = words(
      "blanco integral entero descremado natural dulce salado grande pequeño familiar rojo verde azul clásico "
      "premium económico tropical andino costeño casero");
  QStringList names;
  for (int i = 0; names.size() < count; ++i) {
    const QString noun = nouns[i % nouns.size()];
    const QString kind = kinds[(i / nouns.size()) % kinds.size()];
    names << QStringLiteral("%1 %2 %3 g").arg(noun, kind).arg(100 + i);
  }
  return names;
}

QStringList customerNames(int count) {
  const QStringList first = words("María José Lucía Carlos Ana Diego Gabriela Andrés Paola Luis Fernanda Jorge");
  const QStringList last = words("Paredes Cedeño Zambrano Villacís Andrade Mora Salazar Guerrero Castillo Ortiz");
  QStringList names;
  for (int i = 0; names.size() < count; ++i) names << first[i % first.size()] + u' ' + last[(i / first.size()) % last.size()];
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per count."), QStringLiteral("N"),
                                      QStringLiteral("3"));
  const QCommandLineOption countsOption(QStringLiteral("counts"), QStringLiteral("Product counts."),
                                        QStringLiteral("list"), QStringLiteral("50,200,400,800"));
  parser.addOptions({runsOption, countsOption});
  parser.process(application);
  const int runs = std::max(1, parser.value(runsOption).toInt());

  auto audio = std::make_unique<testing::RecordedAudio>();
  PocketsphinxRecognizer recognizer(std::move(audio));
  if (!testing::awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}))) {
    std::fprintf(stderr, "bench_sale_grammar: no acoustic model in %s\n",
                 qPrintable(PocketsphinxRecognizer::defaultModelPath()));
    return 1;
  }
  std::printf("names beyond %d products and %d customers are left out of the app's grammar\n",
              InvoiceVoiceVocabulary::kMaxProducts, InvoiceVoiceVocabulary::kMaxCustomers);
  for (const QString& countText : parser.value(countsOption).split(QLatin1Char(','))) {
    const int count = countText.toInt();
    // Built here without the app's cap, to see what it costs.
    SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build({}, {});
    for (const QString& name : productNames(count)) vocabulary.names << InvoiceVoiceVocabulary::partsOf(name);
    for (const QString& name : customerNames(200)) vocabulary.names << InvoiceVoiceVocabulary::partsOf(name);
    vocabulary.names.removeDuplicates();
    QList<double> grammarMs;
    QList<double> dictionaryMs;
    QList<double> readyMs;
    qsizetype tokens = 0;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer clock;
      clock.start();
      const SpeechGrammar grammar = SpeechGrammarBuilder::build(vocabulary);
      grammarMs << double(clock.nsecsElapsed()) / 1e6;
      tokens = grammar.tokens.size();
      clock.restart();
      SpanishPronunciations::dictionary(grammar.tokens, [&grammar](const QString& token) {
        return grammar.writtenForms.value(token);
      });
      dictionaryMs << double(clock.nsecsElapsed()) / 1e6;
      // A name added per run makes each run a new vocabulary for the decoder.
      vocabulary.names << QStringLiteral("prueba %1").arg(QString(QChar(u'a' + run)));
      recognizer.setVocabulary(vocabulary);
      clock.restart();
      testing::awaitTask(recognizer.listen([](const SpeechRecognitionResult&) {}, [](double) {}, SpeechListenOptions{}));
      testing::awaitTask(recognizer.cancel());
      readyMs << double(clock.nsecsElapsed()) / 1e6;
    }
    std::printf("%4d products (%5lld words): grammar %7.1f ms   dictionary %7.1f ms   decoder ready %7.1f ms\n", count,
                static_cast<long long>(tokens), bench::median(grammarMs), bench::median(dictionaryMs),
                bench::median(readyMs));
  }
  return 0;
}
