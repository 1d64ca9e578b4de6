// The signing viewer on long documents, offscreen, no server: a PDF of
// `--pages` pages (200) written here with QPdfWriter, opened in the real
// PdfSignViewer in a 1366×768 window and scrolled through from top to bottom.
//   - first page: from handing the bytes to the viewer until its first page
//     is painted with the page's picture, against the floor of QtPdf alone
//     (loading the same bytes into a QPdfDocument and rendering page 1 at the
//     same pixel size on the calling thread). Median of the runs.
//   - scrolling: the scroll bar moved `--step-px` at a time, as a wheel does,
//     each step timed until the pages' canvas has been painted again (the
//     frame time), 95th percentile and longest against the 16 ms of a frame;
//     meanwhile a 2 ms timer records the longest gap between its ticks (the
//     longest the event loop could not run). Then how long the page shown at
//     the end waits for its picture once the scrolling stops: what is still
//     queued for pages scrolled past is paid there.
//   - memory: heap in use (mallinfo2) and VmRSS grown from the first page
//     to every page visited, for the full document and for one a quarter as
//     long: with the pictures kept in a bounded cache the two growths are
//     about the same (`ratio long/short` near 1), and the cache holds no more
//     than its limit.
//   bench_pdf_viewer [--pages N] [--runs N] [--step-px N] [--tick-ms N] [--trace-over MS]
// `--trace-over MS` prints on stderr what every stall of the scroll of MS
// milliseconds or more was made of.
#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"
#include "features/pdf_signature/presentation/widgets/pdf_sign_viewer.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "presentation/theme/app_theme.h"

#include "bench_stats.h"
#include "event_trace.h"
#include "run_until.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using namespace tallora;
using namespace tallora::bench;

constexpr int kWaitMs = 30000;

double elapsedMs(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

// The CPU time of the calling thread: on a loaded machine a gap also holds time the thread was not scheduled.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(QList<double> values, double p) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

// A contract-like document: a heading, forty lines of text and a ruled box on each page.
QByteArray makePdf(int pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  writer.setTitle(QStringLiteral("Contrato de prueba"));
  QPainter painter(&writer);
  QFont body = painter.font();
  body.setPixelSize(11);
  QFont heading = body;
  heading.setPixelSize(20);
  heading.setBold(true);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    painter.setFont(heading);
    painter.drawText(QPointF(56, 80), QStringLiteral("Cláusula %1").arg(page + 1));
    painter.setFont(body);
    for (int line = 0; line < 40; ++line) {
      painter.drawText(QPointF(56, 120 + line * 15),
                       QStringLiteral("%1.%2 Las partes acuerdan las condiciones de pago, entrega y garantía "
                                      "descritas en este documento y sus anexos.")
                           .arg(page + 1)
                           .arg(line + 1));
    }
    painter.drawRect(QRectF(56, 740, 220, 60));
  }
  painter.end();
  return bytes;
}

struct Memory {
  double heapKiB = 0;
  double residentKiB = 0;
};

Memory memoryNow() {
  Memory memory;
  memory.heapKiB = double(mallinfo2().uordblks) / 1024.0;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) memory.residentKiB = line.mid(6).trimmed().split(' ').front().toDouble();
    }
  }
  return memory;
}

// Counts the paints of a widget and the area they covered.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints() const { return paints_; }
  double pixels() const { return pixels_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    ++paints_;
    for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) pixels_ += double(rect.width()) * rect.height();
    return false;
  }

 private:
  int paints_ = 0;
  double pixels_ = 0;
};

// Runs the event loop until `widget` has been painted once more than `before`.
void waitForPaint(const PaintCounter& counter, int before) {
  QElapsedTimer clock;
  clock.start();
  while (counter.paints() <= before) {
    if (clock.elapsed() > kWaitMs) throw std::runtime_error("the canvas was not painted");
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
}

// One viewer in the window, its controls beside it as the signing page holds them.
struct Viewer {
  explicit Viewer(QWidget& root) : controls(new PdfViewerControls), view(new PdfSignViewer(controls.get(), {})) {
    root.layout()->addWidget(view);
    view->show();
    QCoreApplication::processEvents();
  }
  ~Viewer() {
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QSize pagePixels(int index) const {
    return (view->canvas()->pageRect(index).size() * view->canvas()->devicePixelRatioF()).toSize();
  }
  bool pictured(int index) const { return !view->images()->image(index, pagePixels(index)).isNull(); }

  std::unique_ptr<PdfViewerControls> controls;
  PdfSignViewer* view;
};

// From the bytes handed over to page 1 painted with its picture.
double openToFirstPage(QWidget& root, const QByteArray& bytes, QSize* pixels) {
  Viewer viewer(root);
  PaintCounter paints(viewer.view->canvas());
  QElapsedTimer clock;
  clock.start();
  viewer.view->setBytes(bytes);
  if (!runUntil(viewer.view->images(), &PdfPageImages::pageReady, [&] { return viewer.pictured(0); }, kWaitMs)) {
    throw std::runtime_error("page 1 was not rendered");
  }
  waitForPaint(paints, paints.paints());
  const double ms = elapsedMs(clock);
  *pixels = viewer.pagePixels(0);
  return ms;
}

// QtPdf alone: the same bytes loaded and page 1 rendered at the same size.
double bareFirstPage(const QByteArray& bytes, QSize pixels) {
  QElapsedTimer clock;
  clock.start();
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  const QImage image = document.render(0, pixels);
  if (image.isNull()) throw std::runtime_error("QtPdf did not render page 1");
  return elapsedMs(clock);
}

struct Scroll {
  QList<double> frameMs;
  double longestGapMs = 0;
  // The UI thread's CPU time within the longest gap, and the most it spent within any one gap.
  double longestGapCpuMs = 0;
  double mostCpuInGapMs = 0;
  double settleMs = 0;
  // The canvas's area painted per step, in logical pixels, and the viewport's size.
  double pixelsPerStep = 0;
  QSize view;
  Memory grown;
  int cached = 0;
};

// `traceOverMs` above 0: the stalls of the scroll (not of the opening) are printed on stderr.
Scroll scrollThrough(QWidget& root, const QByteArray& bytes, int stepPx, int tickMs, double traceOverMs = 0) {
  Viewer viewer(root);
  viewer.view->setBytes(bytes);
  if (!runUntil(viewer.view->images(), &PdfPageImages::pageReady, [&] { return viewer.pictured(0); }, kWaitMs)) {
    throw std::runtime_error("page 1 was not rendered");
  }
  QCoreApplication::processEvents();
  const Memory before = memoryNow();

  Scroll result;
  PaintCounter paints(viewer.view->canvas());
  QScrollBar* bar = viewer.view->scrollArea()->verticalScrollBar();
  result.view = viewer.view->scrollArea()->viewport()->size();
  QElapsedTimer sinceTick;
  sinceTick.start();
  double cpuMark = threadCpuMs();
  QTimer ticker;
  ticker.setInterval(tickMs);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const double gap = elapsedMs(sinceTick);
    const double cpu = threadCpuMs();
    if (gap > result.longestGapMs) {
      result.longestGapMs = gap;
      result.longestGapCpuMs = cpu - cpuMark;
    }
    result.mostCpuInGapMs = std::max(result.mostCpuInGapMs, cpu - cpuMark);
    cpuMark = cpu;
    sinceTick.restart();
    static_cast<TracingApplication*>(qApp)->tick();
  });
  auto* tracer = static_cast<TracingApplication*>(qApp);
  tracer->traceStallsOver(traceOverMs);
  ticker.start();
  const double pixelsBefore = paints.pixels();
  for (int value = stepPx; value <= bar->maximum() + stepPx - 1; value += stepPx) {
    const int before = paints.paints();
    QElapsedTimer frame;
    frame.start();
    bar->setValue(std::min(value, bar->maximum()));
    waitForPaint(paints, before);
    result.frameMs << elapsedMs(frame);
  }
  result.pixelsPerStep = (paints.pixels() - pixelsBefore) / double(std::max<qsizetype>(1, result.frameMs.size()));
  const int last = viewer.controls->currentPage() - 1;
  QElapsedTimer settle;
  settle.start();
  if (!runUntil(viewer.view->images(), &PdfPageImages::pageReady, [&] { return viewer.pictured(last); }, kWaitMs)) {
    throw std::runtime_error("the last page was not rendered");
  }
  result.settleMs = elapsedMs(settle);
  ticker.stop();
  tracer->traceStallsOver(0);
  QCoreApplication::processEvents();
  const Memory after = memoryNow();
  result.grown = {after.heapKiB - before.heapKiB, after.residentKiB - before.residentKiB};
  result.cached = viewer.view->images()->cachedImages();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  TracingApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The PDF signing viewer on a long document."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("pages"), QStringLiteral("Pages of the document."), QStringLiteral("n"),
                    QStringLiteral("200")});
  parser.addOption({QStringLiteral("runs"), QStringLiteral("Openings measured."), QStringLiteral("n"),
                    QStringLiteral("7")});
  parser.addOption({QStringLiteral("step-px"), QStringLiteral("Pixels per scroll step."), QStringLiteral("px"),
                    QStringLiteral("120")});
  parser.addOption({QStringLiteral("tick-ms"), QStringLiteral("The stall timer's interval."), QStringLiteral("ms"),
                    QStringLiteral("2")});
  parser.addOption({QStringLiteral("trace-over"), QStringLiteral("Print on stderr the events of every stall this long."),
                    QStringLiteral("ms"), QStringLiteral("0")});
  parser.process(application);
  const int pages = qMax(4, parser.value(QStringLiteral("pages")).toInt());
  const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
  const int stepPx = qMax(1, parser.value(QStringLiteral("step-px")).toInt());
  const int tickMs = qMax(1, parser.value(QStringLiteral("tick-ms")).toInt());

  try {
    QWidget root;
    AppTheme::apply(&root, AppTheme::light());
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    root.resize(1366, 768);
    root.show();

    const QByteArray document = makePdf(pages);
    const QByteArray shorter = makePdf(pages / 4);
    std::printf("document: %d pages, %.1f KiB (and %d pages for the memory comparison)\n", pages,
                double(document.size()) / 1024.0, pages / 4);

    QSize pixels;
    openToFirstPage(root, document, &pixels);  // uncounted: first use of QtPdf and the fonts
    QList<double> viewerOpen;
    QList<double> bareOpen;
    for (int i = 0; i < runs; ++i) {
      viewerOpen << openToFirstPage(root, document, &pixels);
      bareOpen << bareFirstPage(document, pixels);
    }
    printRatio("open to first page painted", "ms ", viewerOpen, bareOpen, "viewer", "QtPdf");

    const Scroll full =
        scrollThrough(root, document, stepPx, tickMs, parser.value(QStringLiteral("trace-over")).toDouble());
    const double p95 = percentile(full.frameMs, 0.95);
    const double longest = *std::max_element(full.frameMs.begin(), full.frameMs.end());
    std::printf("scroll frame time  p95 %8.2f ms   median %6.2f ms   longest %8.2f ms   goal 16.0 ms   ratio p95/goal "
                "%6.2f   (%lld steps of %d px)\n",
                p95, median(full.frameMs), longest, p95 / 16.0, static_cast<long long>(full.frameMs.size()), stepPx);
    std::printf("longest event-loop stall while scrolling %8.2f ms   goal 16.0 ms   ratio stall/goal %6.2f   (UI thread's "
                "CPU within it %.2f ms; most CPU within one gap %.2f ms)\n",
                full.longestGapMs, full.longestGapMs / 16.0, full.longestGapCpuMs, full.mostCpuInGapMs);
    std::printf("canvas area painted per step %8.0f px, %.2f of the view (%d×%d)\n", full.pixelsPerStep,
                full.pixelsPerStep / (double(full.view.width()) * full.view.height()), full.view.width(), full.view.height());
    std::printf("last page's picture after the scrolling stops %8.1f ms\n", full.settleMs);

    const Scroll part = scrollThrough(root, shorter, stepPx, tickMs);
    const double pageMiB = double(pixels.width()) * pixels.height() * 4 / (1024.0 * 1024.0);
    std::printf("memory grown, every page visited: heap %8.0f KiB (%d pages) vs %8.0f KiB (%d pages)   ratio long/short "
                "%5.2f\n",
                full.grown.heapKiB, pages, part.grown.heapKiB, pages / 4,
                part.grown.heapKiB > 0 ? full.grown.heapKiB / part.grown.heapKiB : 0.0);
    std::printf("                                  VmRSS %8.0f KiB (%d pages) vs %8.0f KiB (%d pages)   ratio long/short "
                "%5.2f\n",
                full.grown.residentKiB, pages, part.grown.residentKiB, pages / 4,
                part.grown.residentKiB > 0 ? full.grown.residentKiB / part.grown.residentKiB : 0.0);
    std::printf("page cache after the scroll: %d pictures of %.1f MiB each (%.1f MiB)\n", full.cached, pageMiB,
                full.cached * pageMiB);
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pdf_viewer: %s\n", error.what());
    return 1;
  }
  return 0;
}
