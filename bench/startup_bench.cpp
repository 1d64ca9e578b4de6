// Start-up to the first frame with content, and resident memory, of the real
// app (tallora_app loading data/libapp.so) against a bare frameless Qt window
// (bench_bare_window), started alternately in the same run. Both programs
// write TALLORA_FIRST_FRAME on stderr once their first frame with content is
// painted (TALLORA_REPORT_FIRST_FRAME set; --no-probe leaves it unset); the
// time is taken from just before the process is started. From the same
// origin, an X DAMAGE watcher outside the programs (first_frame_watcher.h)
// times their windows' first drawing and first frame with content. Memory is
// VmRSS and VmHWM of /proc/<pid>/status,
// read once the window has been idle for a moment, with the number of shared
// libraries mapped (/proc/<pid>/maps); "signed in" is the host's
// own start driven through the sign-in screens (bench_signed_in_app).
//   bench_startup [--runs N] [--signed-in-runs N] [--settle-ms MS] [--no-probe]
// Runs on whatever display the environment gives (scripts/bench.sh: Xvfb).
// BENCH_SAVE_FIRST_FRAME=DIR saves there, as PNG, the first frame with
// content the watcher saw of each program, to check what it counted.
#include "bench_stats.h"
#include "first_frame_watcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using tallora::bench::FirstFrames;
using tallora::bench::FirstFrameWatcher;
using tallora::bench::median;
using tallora::bench::printRatio;

constexpr int kStartTimeoutMs = 30000;
// How long the watcher may lag behind the program's own report before its run goes without its figures.
constexpr int kWatcherGraceMs = 5000;
constexpr int kSignInTimeoutMs = 90000;

struct Memory {
  double rssMiB = 0;
  double hwmMiB = 0;
  double libraries = 0;  // distinct shared objects mapped
  bool cups = false;     // libcups among them
};

// The distinct shared objects in /proc/<pid>/maps.
QSet<QByteArray> librariesOf(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  QSet<QByteArray> libraries;
  if (!maps.open(QIODevice::ReadOnly)) return libraries;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype path = line.indexOf('/');
    if (path >= 0 && line.indexOf(".so", path) >= 0) libraries.insert(line.mid(path));
  }
  return libraries;
}

std::optional<Memory> memoryOf(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  Memory memory;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const auto kib = [&line] { return line.simplified().split(' ').value(1).toDouble() / 1024.0; };
    if (line.startsWith("VmRSS:")) memory.rssMiB = kib();
    if (line.startsWith("VmHWM:")) memory.hwmMiB = kib();
  }
  const QSet<QByteArray> libraries = librariesOf(pid);
  memory.libraries = double(libraries.size());
  memory.cups = std::any_of(libraries.begin(), libraries.end(),
                            [](const QByteArray& path) { return path.contains("/libcups.so"); });
  return memory;
}

void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// One started program, waited on until it writes `line` on stderr.
class Run {
 public:
  Run(const QString& program, const QProcessEnvironment& environment) {
    process_.setProgram(program);
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QFileInfo(program).absolutePath());
    process_.setStandardOutputFile(QProcess::nullDevice());
  }
  ~Run() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // Milliseconds from start until `line`, or nothing when the program ends or times out first.
  std::optional<double> startAndWaitFor(const QByteArray& line, int timeoutMs) {
    const auto started = start(line, nullptr, timeoutMs);
    if (!started) return std::nullopt;
    return started->lineMs;
  }

  struct Started {
    std::optional<double> lineMs;  // when the program wrote the line awaited
    FirstFrames frames;            // what the watcher saw
  };

  // Starts the program and waits until it writes `line` on stderr (empty: no line awaited) and until `watcher`
  // (null: none) has seen its first frame with content. Nothing when the program ends or times out before the
  // line, or without a line before the watcher's frame; a watcher still waiting kWatcherGraceMs after the line
  // is given up for this run.
  std::optional<Started> start(const QByteArray& line, FirstFrameWatcher* watcher, int timeoutMs) {
    QEventLoop loop;
    bool seen = line.isEmpty();
    bool content = watcher == nullptr;
    double lineMs = 0;
    QElapsedTimer clock;
    const auto quitWhenBoth = [&] {
      if (seen && content) loop.quit();
    };
    QObject::connect(&process_, &QProcess::readyReadStandardError, &loop, [&] {
      output_ += process_.readAllStandardError();
      if (!seen && output_.contains(line)) {
        lineMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        seen = true;
        if (!content) QTimer::singleShot(kWatcherGraceMs, &loop, &QEventLoop::quit);
        quitWhenBoth();
      }
    });
    QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    clock.start();
    process_.start();
    // The watcher reads X events only in the event loop, so every window of the process is seen with its pid known.
    if (watcher) {
      watcher->follow(process_.processId(), clock, QFileInfo(process_.program()).fileName(), [&] {
        content = true;
        quitWhenBoth();
      });
    }
    loop.exec();
    Started started;
    if (watcher) started.frames = watcher->finish();
    if (!line.isEmpty() && seen) started.lineMs = lineMs;
    if (!seen) {
      std::fprintf(stderr, "bench_startup: %s gave no %s; its stderr ends with:\n%s\n",
                   qPrintable(process_.program()), line.constData(), output_.right(3000).constData());
      return std::nullopt;
    }
    if (!content) {
      std::fprintf(stderr, "bench_startup: the X damage watcher saw no frame with content of %s\n",
                   qPrintable(process_.program()));
      if (line.isEmpty()) return std::nullopt;
    }
    return started;
  }

  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  QByteArray output_;
};

struct Sample {
  std::optional<double> probeMs;  // the program's own report of its first frame
  FirstFrames frames;
  Memory idle;
};

// With `probe` the run waits for the program's TALLORA_FIRST_FRAME line, with a watcher for its first frame with
// content as the watcher sees it, or both.
std::optional<Sample> measure(const QString& program, const QProcessEnvironment& environment, bool probe,
                              FirstFrameWatcher* watcher, int settleMs) {
  Run run(program, environment);
  const auto started = run.start(probe ? QByteArray("TALLORA_FIRST_FRAME") : QByteArray(), watcher, kStartTimeoutMs);
  if (!started) return std::nullopt;
  wait(settleMs);
  const auto memory = memoryOf(run.pid());
  if (!memory) return std::nullopt;
  return Sample{started->lineMs, started->frames, *memory};
}

// The median of the differences between two figures of the same runs, over the runs that have both.
std::optional<double> medianDifference(const QList<std::optional<double>>& later,
                                       const QList<std::optional<double>>& earlier) {
  QList<double> differences;
  for (qsizetype i = 0; i < later.size() && i < earlier.size(); ++i) {
    if (later[i] && earlier[i]) differences << *later[i] - *earlier[i];
  }
  if (differences.isEmpty()) return std::nullopt;
  return median(differences);
}

// The runs that gave a figure.
QList<double> given(const QList<std::optional<double>>& figures) {
  QList<double> values;
  for (const auto& figure : figures) {
    if (figure) values << *figure;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Start-up and memory: the app against a bare Qt window."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("runs"), QStringLiteral("Starts of each program."), QStringLiteral("n"),
                    QStringLiteral("7")});
  parser.addOption({QStringLiteral("signed-in-runs"), QStringLiteral("Signed-in starts of the app (0: skip)."),
                    QStringLiteral("n"), QStringLiteral("3")});
  parser.addOption({QStringLiteral("settle-ms"), QStringLiteral("Idle time before memory is read."),
                    QStringLiteral("ms"), QStringLiteral("2000")});
  parser.addOption({QStringLiteral("no-probe"),
                    QStringLiteral("Leave TALLORA_REPORT_FIRST_FRAME unset: the X watcher alone times the start.")});
  parser.process(application);
  const bool probe = !parser.isSet(QStringLiteral("no-probe"));
  const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
  const int signedInRuns = qMax(0, parser.value(QStringLiteral("signed-in-runs")).toInt());
  const int settleMs = qMax(0, parser.value(QStringLiteral("settle-ms")).toInt());

  const QDir here(QCoreApplication::applicationDirPath());
  const QString app = here.absoluteFilePath(QStringLiteral("tallora_app"));
  const QString bare = here.absoluteFilePath(QStringLiteral("bench_bare_window"));
  const QString signedInApp = here.absoluteFilePath(QStringLiteral("bench_signed_in_app"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (probe) {
    environment.insert(QStringLiteral("TALLORA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
  } else {
    environment.remove(QStringLiteral("TALLORA_REPORT_FIRST_FRAME"));
  }

  std::printf("platform: %s, display %s\n",
              qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default (xcb)"))),
              qPrintable(environment.value(QStringLiteral("DISPLAY"), QStringLiteral("none"))));
  FirstFrameWatcher watcherOnDisplay;
  FirstFrameWatcher* watcher = watcherOnDisplay.available() ? &watcherOnDisplay : nullptr;
  if (!watcher) {
    std::printf("X damage watcher: unavailable (%s); its figures are left out\n",
                qPrintable(watcherOnDisplay.unavailableReason()));
    if (!probe) {
      std::fprintf(stderr, "bench_startup: with --no-probe and no watcher nothing times the start\n");
      return 1;
    }
  }
  watcherOnDisplay.saveFramesTo(qEnvironmentVariable("BENCH_SAVE_FIRST_FRAME"));

  // One start of each first, not counted: the page cache holds both programs and Qt afterwards.
  if (!measure(app, environment, probe, watcher, 0) || !measure(bare, environment, probe, watcher, 0)) return 1;

  QList<std::optional<double>> appStart, bareStart, appDrawn, bareDrawn, appContent, bareContent;
  QList<double> appRss, bareRss, appHwm, bareHwm, appLibraries, bareLibraries;
  bool appCups = false;
  for (int i = 0; i < runs; ++i) {
    const auto a = measure(app, environment, probe, watcher, settleMs);
    const auto b = measure(bare, environment, probe, watcher, settleMs);
    if (!a || !b) return 1;
    appStart << a->probeMs;
    bareStart << b->probeMs;
    appDrawn << a->frames.drawnMs;
    bareDrawn << b->frames.drawnMs;
    appContent << a->frames.contentMs;
    bareContent << b->frames.contentMs;
    appRss << a->idle.rssMiB;
    bareRss << b->idle.rssMiB;
    appHwm << a->idle.hwmMiB;
    bareHwm << b->idle.hwmMiB;
    appLibraries << a->idle.libraries;
    bareLibraries << b->idle.libraries;
    appCups = appCups || a->idle.cups;
  }
  if (probe) printRatio("start-up to first frame", "ms ", given(appStart), given(bareStart));
  if (watcher && !watcher->available()) {
    std::printf("X damage watcher: stopped (%s); its figures are left out\n", qPrintable(watcher->unavailableReason()));
  } else if (watcher) {
    printRatio("first drawn frame, X watcher", "ms ", given(appDrawn), given(bareDrawn));
    printRatio("first content, X watcher", "ms ", given(appContent), given(bareContent));
    // How far the programs' own report is from what reached the screen, run by run.
    const auto appLag = medianDifference(appContent, appStart);
    const auto bareLag = medianDifference(bareContent, bareStart);
    if (appLag && bareLag) {
      std::printf("%-28s app %+10.2f ms    bare %+10.2f ms    (median of the runs' differences)\n",
                  "content watcher - probe", *appLag, *bareLag);
    }
  }
  printRatio("memory idle, VmRSS", "MiB", appRss, bareRss);
  printRatio("memory idle, VmHWM", "MiB", appHwm, bareHwm);
  printRatio("shared libraries mapped", "   ", appLibraries, bareLibraries);
  std::printf("libcups mapped at start: %s\n", appCups ? "yes" : "no");

  if (signedInRuns == 0) return 0;
  QList<double> signedRss, signedHwm, signedLibraries;
  bool signedCups = false;
  for (int i = 0; i < signedInRuns; ++i) {
    Run run(signedInApp, environment);
    if (!run.startAndWaitFor("TALLORA_SIGNED_IN", kSignInTimeoutMs)) return 1;
    const auto memory = memoryOf(run.pid());
    if (!memory) return 1;
    signedRss << memory->rssMiB;
    signedHwm << memory->hwmMiB;
    signedLibraries << memory->libraries;
    signedCups = signedCups || memory->cups;
  }
  printRatio("memory signed in, VmRSS", "MiB", signedRss, bareRss);
  printRatio("memory signed in, VmHWM", "MiB", signedHwm, bareHwm);
  printRatio("libraries mapped signed in", "   ", signedLibraries, bareLibraries);
  std::printf("libcups mapped signed in: %s\n", signedCups ? "yes" : "no");
  return 0;
}
