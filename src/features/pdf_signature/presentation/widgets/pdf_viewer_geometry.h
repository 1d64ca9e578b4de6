#pragma once

#include <QList>
#include <QMap>
#include <QPointF>

#include <optional>

namespace tallora {

// Where the signing viewer's pages stand in its scrolling list, in logical pixels.
class PdfViewerGeometry {
 public:
  static constexpr double kMinZoom = 0.6;
  static constexpr double kMaxZoom = 3.0;
  static constexpr double kPageGap = 20;
  static constexpr double kMinPageWidth = 200;
  // "Ajustar página" may go below the steps' least zoom: a tall page in a
  // wide window needs it to fit whole.
  static constexpr double kFitMinZoom = 0.2;
  static constexpr double kListMargin = 16;

  // width / height, turned for 90 and 270 degrees; 1 when not a finite number above 0.
  static double aspectOf(double width, double height, int rotation);
  static double clampZoom(double zoom);
  // Any zoom the viewer may hold: the steps' range widened down to a fit.
  static double clampStoredZoom(double zoom);
  // The zoom at which a page of `aspect` fits whole (width and height) in a
  // viewport `available` wide and `viewportHeight` high; never above 1 (the width).
  static double fitZoom(double available, double viewportHeight, double aspect);
  // Where the rail scrolls to show item `index`: its top less 160, within [0, extent].
  static double revealOffset(double itemTop, double extent);
  // (available − 32, at least 200) × zoom.
  static double pageWidth(double available, double zoom);
  // Where page `index` begins: the pages before it with their gaps.
  static double pageStart(const QList<double>& heights, int index);
  // The scroll offset of a jump to page `index`: its start less 8, not below 0.
  static double offsetFor(const QList<double>& heights, int index);
  // The page (from 0) showing the most height in [offset, offset + viewport);
  // ties go to the earlier page.
  static int currentIndex(const QList<double>& heights, double offset, double viewport);
};

// Two fingers on the pages zoom them: the zoom follows the distance between
// the fingers from where the second went down. With one finger, or three and
// more, nothing changes.
class PdfPinch {
 public:
  void press(int id, QPointF at, double currentZoom);
  // The zoom the fingers ask for now, when they ask for one.
  std::optional<double> move(int id, QPointF at);
  void release(int id);
  int fingers() const { return int(points_.size()); }

 private:
  void restart(double currentZoom);

  QMap<int, QPointF> points_;
  double startDistance_ = 0;
  double startZoom_ = 1;
};

}  // namespace tallora
