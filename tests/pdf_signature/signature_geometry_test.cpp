// The signature box's rules and the viewer's geometry, as tables: placement
// validation, the clamp that keeps the box on the page, conversions, the
// page layout and scroll tracking, the viewer's shared controls.
#include "features/pdf_signature/domain/entities/signature_placement.h"
#include "features/pdf_signature/domain/entities/signature_rect_converter.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace tallora::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SignaturePlacement, ValidationGivesTheFirstProblemInOrder) {
  struct Case {
    SignaturePlacement placement;
    int pages;
    const char* message;  // empty: valid
  };
  const QList<Case> cases{
      {SignaturePlacement::initial(1), 1, ""},
      {SignaturePlacement::initial(4), 4, ""},
      {SignaturePlacement::initial(5), 4, "La página debe estar entre 1 y 4."},
      {SignaturePlacement::initial(0), 4, "La página debe estar entre 1 y 4."},
      {{1, 0.7, 0.1, 0.35, 0.1}, 1, "x + width no puede exceder 1."},
      {{1, 0.65, 0.1, 0.35, 0.1}, 1, ""},
      {{1, 0.5, 0.1, 0.5000000005, 0.1}, 1, ""},
      {{1, 0.1, 0.5, 0.1, 0.6}, 1, "y + height no puede exceder 1."},
      {{1, 1.0, 0.1, 0.1, 0.1}, 1, "x debe estar en [0, 1)."},
      {{1, -0.01, 0.1, 0.1, 0.1}, 1, "x debe estar en [0, 1)."},
      {{1, 0.1, 1.0, 0.1, 0.1}, 1, "y debe estar en [0, 1)."},
      {{1, 0.0, 0.1, 1.0, 0.1}, 1, ""},
      {{1, 0.1, 0.1, 0.0, 0.1}, 1, "width debe estar en (0, 1]."},
      {{1, 0.1, 0.1, 0.1, 1.5}, 1, "height debe estar en (0, 1]."},
      // Not a number is reported before the range checks it would also fail.
      {{1, 2.0, 0.1, 0.1, kNaN}, 1, "Las coordenadas deben ser valores finitos."},
      {{1, 0.1, std::numeric_limits<double>::infinity(), 0.1, 0.1}, 1, "Las coordenadas deben ser valores finitos."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.placement.validate(c.pages).value_or(QString()), QString::fromUtf8(c.message));
  }
}

TEST(SignaturePlacement, JsonKeepsItsKeyOrder) {
  EXPECT_EQ(SignaturePlacement::initial(2).toJson().toJson(),
            R"({"page":2,"x":0.55,"y":0.78,"width":0.35,"height":0.1})");
  EXPECT_EQ(SignaturePlacement::initial(2).copyWith(4), (SignaturePlacement{4, 0.55, 0.78, 0.35, 0.10}));
}

TEST(SignatureRectConverter, ClampKeepsTheBoxOnThePageAndAboveTheMinimum) {
  struct Case {
    QSizeF page;
    QRectF box;
    QRectF expected;
  };
  const QList<Case> cases{
      {{600, 800}, {595, -5, 10, 10}, {576, 0, 24, 24}},
      {{600, 800}, {100, 100, 200, 50}, {100, 100, 200, 50}},
      {{600, 800}, {500, 790, 200, 50}, {400, 750, 200, 50}},
      {{600, 800}, {-50, 10, 900, 30}, {0, 10, 600, 30}},
      // A page smaller than the minimum: the box fills it in that dimension.
      {{20, 800}, {5, 5, 10, 10}, {0, 5, 20, 24}},
      {{600, 12}, {590, 3, 30, 30}, {570, 0, 30, 12}},
      {{10, 10}, {3, 3, 1, 1}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignatureRectConverter::clampToPage(c.page, c.box), c.expected)
        << c.page.width() << "x" << c.page.height() << " " << c.box.x() << "," << c.box.y();
  }
}

TEST(SignatureRectConverter, ConversionsRoundTripAndCutAtTheEdges) {
  const QSizeF page(612, 792);
  const SignaturePlacement placement{3, 0.21, 0.37, 0.33, 0.08};
  const SignaturePlacement back =
      SignatureRectConverter::toNormalized(3, page, SignatureRectConverter::toVisual(page, placement));
  EXPECT_EQ(back.page, 3);
  EXPECT_NEAR(back.x, placement.x, 1e-12);
  EXPECT_NEAR(back.y, placement.y, 1e-12);
  EXPECT_NEAR(back.width, placement.width, 1e-12);
  EXPECT_NEAR(back.height, placement.height, 1e-12);

  const SignaturePlacement beyond = SignatureRectConverter::toNormalized(1, {600, 800}, {450, 700, 300, 200});
  EXPECT_DOUBLE_EQ(beyond.x + beyond.width, 1.0);
  EXPECT_DOUBLE_EQ(beyond.y + beyond.height, 1.0);
  EXPECT_FALSE(beyond.validate(1));
}

TEST(PdfViewerGeometry, PagesTurnJumpAndTrackTheMostVisiblePage) {
  // 595 × 842 turned by 90 degrees lies landscape.
  EXPECT_DOUBLE_EQ(500 / PdfViewerGeometry::aspectOf(595, 842, 90), 500 * 595.0 / 842);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::aspectOf(595, 842, 270), 842.0 / 595);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::aspectOf(595, 842, 180), 595.0 / 842);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::aspectOf(0, 842, 0), 1.0);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::aspectOf(595, 0, 0), 1.0);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::pageWidth(100, 1.5), 300);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::pageWidth(632, 1.0), 600);

  const QList<double> heights{800, 820, 700};
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::offsetFor(heights, 0), 0);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::offsetFor(heights, 2), 1652);

  struct Case {
    double offset;
    double viewport;
    int index;
  };
  // Page 2 spans 820..1640, page 3 from 1660.
  const QList<Case> cases{
      {0, 600, 0},
      {1340, 621, 2},  // page 2 shows 300, page 3 shows 301
      {1340, 620, 1},  // 300 each: the earlier page
      {5000, 600, 0},  // nothing visible: the first page
  };
  for (const Case& c : cases) EXPECT_EQ(PdfViewerGeometry::currentIndex(heights, c.offset, c.viewport), c.index) << c.offset;
}

TEST(PdfViewerControls, ZoomStaysInRangeAndOnlyChangesAreAnnounced) {
  PdfViewerControls controls;
  QList<double> zooms;
  QList<int> jumps;
  controls.attach(&controls, [&](int index) { jumps << index; }, [&](double zoom) { zooms << zoom; });
  controls.setZoom(5.0);
  controls.setZoom(0.1);
  controls.resetZoom();
  EXPECT_EQ(zooms, (QList<double>{3.0, 0.6, 1.0}));

  QSignalSpy changed(&controls, &PdfViewerControls::changed);
  controls.sync(9, 3, 4.0);
  EXPECT_EQ(controls.currentPage(), 3);
  EXPECT_EQ(controls.zoom(), 3.0);
  EXPECT_EQ(controls.zoomLabel(), "300%");
  controls.sync(3, 3, 3.0);
  EXPECT_EQ(changed.count(), 1);
  controls.sync(1, 0, 1.25);
  EXPECT_EQ(controls.pageCount(), 1);
  EXPECT_EQ(controls.zoomLabel(), "125%");

  controls.sync(2, 5, 0.8);
  controls.step(10);
  controls.jumpTo(-3);
  EXPECT_EQ(jumps, (QList<int>{4, 0}));
  controls.detach(&controls);
  controls.jumpTo(2);
  EXPECT_EQ(jumps.size(), 2);
}

// Two fingers zoom by the ratio of their distances; one finger, or three, never do.
TEST(PdfPinch, TwoFingersZoomByTheirDistanceAndOthersNever) {
  PdfPinch pinch;
  pinch.press(1, {100, 100}, 1.0);
  EXPECT_FALSE(pinch.move(1, {120, 100}));  // one finger scrolls
  pinch.press(2, {200, 100}, 1.0);          // 80 apart
  EXPECT_DOUBLE_EQ(*pinch.move(2, {280, 100}), 2.0);
  EXPECT_DOUBLE_EQ(*pinch.move(2, {1500, 100}), 3.0);  // within the steps' range
  pinch.press(3, {50, 50}, 2.0);
  EXPECT_FALSE(pinch.move(2, {300, 100}));  // three fingers
  pinch.release(3);
  EXPECT_FALSE(pinch.move(2, {310, 100}));  // until two go down anew
  pinch.release(2);
  pinch.release(1);
  EXPECT_EQ(pinch.fingers(), 0);
}

// "Ajustar página" shows the whole page: a tall page in a wide, low window
// goes below the steps' least zoom; a wide page fits its width.
TEST(PdfViewerGeometry, AFitShowsTheWholePage) {
  const double a4 = 595.0 / 842;
  const double zoom = PdfViewerGeometry::fitZoom(1232, 700, a4);
  EXPECT_LT(zoom, PdfViewerGeometry::kMinZoom);
  EXPECT_LE(PdfViewerGeometry::pageWidth(1232, zoom) / a4, 700 - 2 * PdfViewerGeometry::kListMargin + 1e-9);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::fitZoom(632, 2000, a4), 1.0);  // already whole at the width
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::fitZoom(632, 700, 0), 1.0);

  PdfViewerControls controls;
  int fits = 0;
  controls.attach(&controls, {}, {}, [&] { ++fits; });
  controls.fitPage();
  EXPECT_EQ(fits, 1);
  controls.sync(1, 1, zoom);
  EXPECT_DOUBLE_EQ(controls.zoom(), zoom);  // a fit's zoom is kept as it is
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::revealOffset(500, 1000), 340);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::revealOffset(100, 1000), 0);
  EXPECT_DOUBLE_EQ(PdfViewerGeometry::revealOffset(5000, 1000), 1000);
}

}  // namespace
}  // namespace tallora::testing
