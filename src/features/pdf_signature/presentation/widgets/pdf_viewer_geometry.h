#pragma once

#include <QList>

namespace tallora {

// Where the signing viewer's pages stand in its scrolling list, in logical pixels.
class PdfViewerGeometry {
 public:
  static constexpr double kMinZoom = 0.6;
  static constexpr double kMaxZoom = 3.0;
  static constexpr double kPageGap = 20;
  static constexpr double kMinPageWidth = 200;

  // width / height, turned for 90 and 270 degrees; 1 when not a finite number above 0.
  static double aspectOf(double width, double height, int rotation);
  static double clampZoom(double zoom);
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

}  // namespace tallora
