#pragma once

// An application that can time every event it hands out, to tell what a stall
// of the event loop was made of. With a threshold set, a stall meter calls
// `tick()` on each of its ticks; when the gap since the previous tick reached
// the threshold, the events the loop handled in between are printed on stderr
// (each of at least 0.5 ms, with the nested ones that took 1 ms or more, and
// how many shorter ones there were).

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaEnum>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace tallora::bench {

class TracingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  void traceStallsOver(double ms) {
    uiThread_ = QThread::currentThread();
    thresholdMs_ = ms;
    sinceTick_.start();
    cpuAtTick_ = cpuMs();
  }

  // A tick of the stall meter: prints what the gap since the previous one held, if it was long.
  // `where` (may be empty) says where the measured work stood when the gap ended, e.g. "line 10".
  void tick(const QByteArray& where = {}) {
    if (thresholdMs_ <= 0) return;
    const double gap = double(sinceTick_.nsecsElapsed()) / 1e6;
    sinceTick_.restart();
    const double cpu = cpuMs();
    const double busy = cpu - cpuAtTick_;
    cpuAtTick_ = cpu;
    if (gap >= thresholdMs_) {
      std::fprintf(stderr, "stall %.2f ms (cpu %.2f)%s%s: %lld events, %lld shorter than 0.5 ms (%.2f ms in all)\n",
                   gap, busy, where.isEmpty() ? "" : " at ", where.constData(), static_cast<long long>(handled_),
                   static_cast<long long>(shortCount_), shortMs_);
      for (const QByteArray& line : lines_) std::fprintf(stderr, "%s\n", line.constData());
    }
    lines_.clear();
    handled_ = 0;
    shortCount_ = 0;
    shortMs_ = 0;
  }

  bool notify(QObject* receiver, QEvent* event) override {
    // Other threads (the network's) deliver their events through here too; only the UI thread's are traced.
    if (thresholdMs_ <= 0 || QThread::currentThread() != uiThread_) return QApplication::notify(receiver, event);
    const int depth = depth_++;
    const qsizetype start = lines_.size();
    // Read before: the event may delete its receiver.
    const char* className = receiver->metaObject()->className();
    const QString name = receiver->objectName();
    const QEvent::Type type = event->type();
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = cpuMs();
    const bool result = QApplication::notify(receiver, event);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = cpuMs() - cpuStart;
    --depth_;
    // The meter's own tick may have emptied the list meanwhile.
    const qsizetype mark = std::min(start, lines_.size());
    if (depth == 0) {
      ++handled_;
      if (ms < 0.5) {
        lines_.resize(mark);
        ++shortCount_;
        shortMs_ += ms;
        return result;
      }
    } else if (ms < 0.3 || depth > 5) {
      lines_.resize(mark);
      return result;
    }
    // Written before the nested events it held.
    lines_.insert(mark, QByteArray(depth * 2 + 2, ' ') +
                            QStringLiteral("%1 %2 '%3' %4 ms (cpu %5)")
                                .arg(QLatin1String(typeName(type)), QLatin1String(className), name)
                                .arg(ms, 0, 'f', 2)
                                .arg(cpu, 0, 'f', 2)
                                .toUtf8());
    return result;
  }

 private:
  static const char* typeName(QEvent::Type type) {
    static const QMetaEnum names = QMetaEnum::fromType<QEvent::Type>();
    const char* name = names.valueToKey(type);
    return name ? name : "?";
  }
  static double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
  }

  std::atomic<double> thresholdMs_ = 0;
  QThread* uiThread_ = nullptr;
  QElapsedTimer sinceTick_;
  double cpuAtTick_ = 0;
  int depth_ = 0;
  QList<QByteArray> lines_;
  qsizetype handled_ = 0;
  qsizetype shortCount_ = 0;
  double shortMs_ = 0;
};

}  // namespace tallora::bench
