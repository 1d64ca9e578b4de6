// Start-up to the first frame with content, and resident memory, of the real
// app (tallora_app loading data/libapp.so) against a bare frameless Qt window
// (bench_bare_window), started alternately in the same run. Both programs
// write TALLORA_FIRST_FRAME on stderr once their first frame with content is
// painted (TALLORA_REPORT_FIRST_FRAME set); the time is taken from just before
// the process is started. Memory is VmRSS and VmHWM of /proc/<pid>/status,
// read once the window has been idle for a moment, with the number of shared
// libraries mapped (/proc/<pid>/maps); "signed in" is the host's
// own start driven through the sign-in screens (bench_signed_in_app).
//   bench_startup [--runs N] [--signed-in-runs N] [--settle-ms MS]
// Runs on whatever display the environment gives (scripts/bench.sh: Xvfb).
#include "bench_stats.h"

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

using tallora::bench::printRatio;

constexpr int kStartTimeoutMs = 30000;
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
    QEventLoop loop;
    bool seen = false;
    QObject::connect(&process_, &QProcess::readyReadStandardError, &loop, [&] {
      output_ += process_.readAllStandardError();
      if (output_.contains(line)) {
        seen = true;
        loop.quit();
      }
    });
    QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process_.start();
    loop.exec();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!seen) {
      std::fprintf(stderr, "bench_startup: %s gave no %s; its stderr ends with:\n%s\n",
                   qPrintable(process_.program()), line.constData(), output_.right(3000).constData());
      return std::nullopt;
    }
    return elapsed;
  }

  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  QByteArray output_;
};

struct Sample {
  double startMs = 0;
  Memory idle;
};

std::optional<Sample> measure(const QString& program, const QProcessEnvironment& environment, int settleMs) {
  Run run(program, environment);
  const auto started = run.startAndWaitFor("TALLORA_FIRST_FRAME", kStartTimeoutMs);
  if (!started) return std::nullopt;
  wait(settleMs);
  const auto memory = memoryOf(run.pid());
  if (!memory) return std::nullopt;
  return Sample{*started, *memory};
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
  parser.process(application);
  const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
  const int signedInRuns = qMax(0, parser.value(QStringLiteral("signed-in-runs")).toInt());
  const int settleMs = qMax(0, parser.value(QStringLiteral("settle-ms")).toInt());

  const QDir here(QCoreApplication::applicationDirPath());
  const QString app = here.absoluteFilePath(QStringLiteral("tallora_app"));
  const QString bare = here.absoluteFilePath(QStringLiteral("bench_bare_window"));
  const QString signedInApp = here.absoluteFilePath(QStringLiteral("bench_signed_in_app"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TALLORA_REPORT_FIRST_FRAME"), QStringLiteral("1"));

  std::printf("platform: %s, display %s\n",
              qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default (xcb)"))),
              qPrintable(environment.value(QStringLiteral("DISPLAY"), QStringLiteral("none"))));
  // One start of each first, not counted: the page cache holds both programs and Qt afterwards.
  if (!measure(app, environment, 0) || !measure(bare, environment, 0)) return 1;

  QList<double> appStart, bareStart, appRss, bareRss, appHwm, bareHwm, appLibraries, bareLibraries;
  bool appCups = false;
  for (int i = 0; i < runs; ++i) {
    const auto a = measure(app, environment, settleMs);
    const auto b = measure(bare, environment, settleMs);
    if (!a || !b) return 1;
    appStart << a->startMs;
    bareStart << b->startMs;
    appRss << a->idle.rssMiB;
    bareRss << b->idle.rssMiB;
    appHwm << a->idle.hwmMiB;
    bareHwm << b->idle.hwmMiB;
    appLibraries << a->idle.libraries;
    bareLibraries << b->idle.libraries;
    appCups = appCups || a->idle.cups;
  }
  printRatio("start-up to first frame", "ms ", appStart, bareStart);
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
