// The Linux speech recogniser on the assistant's and the sale's commands:
// ten sentences, each spoken by espeak-ng's "es" and "es-419" voices, played
// with a quiet room's noise floor into the real recogniser (pocketsphinx on
// its own thread) as the microphone would deliver them.
//   - word accuracy: words right after aligning what was heard with what was
//     said (substitutions, deletions and insertions count against it), over
//     all runs, against the goal of 85 %.
//   - real-time factor: the time from the first sample handed to the
//     recogniser until its last words are delivered, over the length of the
//     audio; the median of the runs against the goal of 0.2.
// The time the recogniser takes to build its grammar and load the model (on
// the first run only) is printed apart.
//   bench_speech [--runs N] [--verbose]
#include "bench_stats.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "support/await_task.h"
#include "support/recorded_audio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace tallora;

struct Recording {
  testing::SpokenCommand command;
  std::vector<qint16> samples;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs over every sentence."),
                                      QStringLiteral("N"), QStringLiteral("5"));
  const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print what each run heard."));
  parser.addOptions({runsOption, verboseOption});
  parser.process(application);
  const int runs = std::max(1, parser.value(runsOption).toInt());

  QTemporaryDir folder;
  QList<Recording> recordings;
  for (const testing::SpokenCommand& command : testing::spokenCommands()) {
    const QString path = folder.filePath(QStringLiteral("%1.wav").arg(recordings.size()));
    if (!testing::speakToWav(command.voice, command.sentence, path)) {
      std::fprintf(stderr, "bench_speech: espeak-ng could not speak \"%s\"\n", qPrintable(command.sentence));
      return 1;
    }
    recordings << Recording{command, testing::withRoomNoise(testing::readWavAt16k(path))};
  }

  auto audio = std::make_unique<testing::RecordedAudio>();
  testing::RecordedAudio* microphone = audio.get();
  PocketsphinxRecognizer recognizer(std::move(audio));
  recognizer.setVocabulary(testing::spokenCommandVocabulary());
  if (!testing::awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}))) {
    std::fprintf(stderr, "bench_speech: no acoustic model in %s\n", qPrintable(PocketsphinxRecognizer::defaultModelPath()));
    return 1;
  }

  QString heard;
  auto onResult = [&heard](const SpeechRecognitionResult& result) { heard = result.recognizedWords; };
  QElapsedTimer clock;
  clock.start();
  testing::awaitTask(recognizer.listen(onResult, [](double) {}, SpeechListenOptions{}));
  testing::awaitTask(recognizer.cancel());
  std::printf("grammar and model ready in %.1f ms\n", double(clock.nsecsElapsed()) / 1e6);

  int wordsRight = 0;
  int words = 0;
  QList<double> factors;
  for (int run = 0; run < runs; ++run) {
    double decodeSeconds = 0;
    double audioSeconds = 0;
    for (const Recording& recording : recordings) {
      heard.clear();
      testing::awaitTask(recognizer.listen(onResult, [](double) {}, SpeechListenOptions{}));
      clock.restart();
      microphone->play(recording.samples);
      testing::awaitTask(recognizer.stop());
      decodeSeconds += double(clock.nsecsElapsed()) / 1e9;
      audioSeconds += double(recording.samples.size()) / PocketsphinxRecognizer::kSampleRate;
      wordsRight += testing::wordsRight(recording.command.sentence, heard);
      words += int(recording.command.sentence.split(QLatin1Char(' ')).size());
      if (parser.isSet(verboseOption)) {
        std::printf("  %-6s %-46s heard: %s\n", qPrintable(recording.command.voice),
                    qPrintable(recording.command.sentence), qPrintable(heard));
      }
    }
    factors << decodeSeconds / audioSeconds;
  }
  const double accuracy = double(wordsRight) / words;
  std::printf("%-34s %8.3f   goal %6.3f   ratio goal/accuracy %7.4f   (%d words)\n", "word accuracy", accuracy, 0.85,
              0.85 / accuracy, words);
  const double factor = bench::median(factors);
  std::printf("%-34s %8.4f   goal %6.3f   ratio factor/goal %7.4f   (median of %d runs of %lld sentences)\n",
              "real-time factor", factor, 0.2, factor / 0.2, runs, static_cast<long long>(recordings.size()));
  return 0;
}
