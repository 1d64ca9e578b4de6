// The assistant's voice view offscreen, its orb and wave animating at the
// display's rate for 10 s (a quarter of it in each state, the level moving as
// a voice does while listening). Each frame's work is timed from the frame
// tick, once the animations have moved, until the orb and the wave are
// painted again; prints its 95th percentile against the 16 ms of a frame and
// the process's CPU use over the run.
#include "bench_stats.h"
#include "features/assistant/presentation/voice/assistant_voice_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/assistant_voice_orb.h"
#include "presentation/widgets/voice/assistant_voice_wave.h"
#include "presentation/widgets/voice/voice_ticker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using namespace tallora;
using namespace Qt::StringLiterals;

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double percentile(QList<double> values, double share) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min<qsizetype>(values.size() - 1, static_cast<qsizetype>(std::ceil(share * values.size())) - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setEffectEnabled(Qt::UI_General, true);
  QCommandLineParser parser;
  QCommandLineOption secondsOption(u"seconds"_s, u"How long the view animates."_s, u"s"_s, u"10"_s);
  QCommandLineOption darkOption(u"dark"_s, u"The dark theme."_s);
  parser.addOptions({secondsOption, darkOption});
  parser.addHelpOption();
  parser.process(app);
  const double seconds = parser.value(secondsOption).toDouble();

  QWidget window;
  AppTheme::apply(&window, parser.isSet(darkOption) ? AppTheme::dark() : AppTheme::light());
  window.setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new AssistantVoiceView(&window);
  layout->addWidget(view);
  window.resize(560, 900);  // the spacious layout: the largest orb and wave
  window.show();

  auto* orb = view->findChild<AssistantVoiceOrb*>();
  auto* wave = view->findChild<AssistantVoiceWave*>();
  const AssistantVoiceOrbState states[] = {AssistantVoiceOrbState::idle, AssistantVoiceOrbState::listening,
                                           AssistantVoiceOrbState::processing, AssistantVoiceOrbState::speaking};
  QElapsedTimer clock;
  QList<double> frameMs;
  // Connected after the orb's and the wave's animations: they have moved when this runs.
  QObject::connect(view->frameTicker(), &VoiceTicker::frame, view, [&](double) {
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const int quarter = std::min(3, static_cast<int>(4 * elapsed / seconds));
    const double level = 0.5 + 0.45 * std::sin(elapsed * 7.3) * std::sin(elapsed * 1.9);
    QElapsedTimer work;
    work.start();
    view->setInputs({.orbState = states[quarter], .soundLevel = level, .recognizedText = u"crear un cliente"_s,
                     .assistantMessage = u"¿Cuál es el número de cédula?"_s});
    orb->repaint();
    wave->repaint();
    frameMs << work.nsecsElapsed() / 1e6;
  });

  std::printf("voice view %dx%d, frame interval %lld ms, %.0f s\n", view->width(), view->height(),
              static_cast<long long>(view->frameTicker()->frameInterval().count()), seconds);
  const double cpuBefore = processCpuMs();
  clock.start();
  QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
  app.exec();
  const double wallMs = clock.nsecsElapsed() / 1e6;
  const double cpuMs = processCpuMs() - cpuBefore;

  const double p95 = percentile(frameMs, 0.95);
  std::printf("%-28s p95 %8.3f ms   median %8.3f ms   max %8.3f ms   goal 16 ms   ratio p95/goal %6.3f   (%lld frames, %.1f per s)\n",
              "frame work (orb + wave)", p95, bench::median(frameMs), percentile(frameMs, 1.0), p95 / 16.0,
              static_cast<long long>(frameMs.size()), frameMs.size() / (wallMs / 1000));
  std::printf("%-28s %8.1f ms of CPU in %8.1f ms   %5.1f %% of one core\n", "CPU use", cpuMs, wallMs,
              100 * cpuMs / wallMs);
  return 0;
}
