#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"

#include "pdf_fixture.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace tallora::testing {
namespace {

// Scrolling fast asks for every page it passes. The page asked for last (the
// one on screen when the scrolling stops) must not wait behind drawings of
// all the pages passed, and what is kept stays within the cache's size.
TEST(PdfPageImages, ThePageAskedForLastIsDrawnBeforeThePagesScrolledPast) {
  constexpr int kPages = 40;
  constexpr int kCache = 4;
  const std::unique_ptr<PdfPageImages> images(PdfPageImages::create(kCache));
  images->open(fixturePdf(QList<FixturePage>(kPages)));
  ASSERT_EQ(images->status(), PdfPageImages::Status::ready);
  QList<int> drawn;
  QObject::connect(images.get(), &PdfPageImages::pageReady, [&](int index) { drawn << index; });

  const QSize size(300, 424);
  for (int page = 0; page < kPages; ++page) EXPECT_TRUE(images->image(page, size).isNull());
  // The first page went to the renderer at once; of the rest only the last
  // `kCache` asked for are still wanted, newest first.
  ASSERT_TRUE(waitFor([&] { return drawn.contains(kPages - kCache); })) << drawn.size();
  EXPECT_EQ(drawn, QList<int>({0, 39, 38, 37, 36}));
  EXPECT_FALSE(images->image(kPages - 1, size).isNull());
  EXPECT_LE(images->cachedImages(), kCache);
}

// The thumbnails draw from the pages' document and only while no page
// waits, even when asked for first. Every page's size is read once the first
// page's picture is drawn; until then each page stands as large as the first.
TEST(PdfPageImages, ThumbnailsWaitForThePagesWhoseSizesComeAfterTheFirstPicture) {
  const std::unique_ptr<PdfPageImages> pages(PdfPageImages::create(4));
  const std::unique_ptr<PdfPageImages> thumbs(PdfPageImages::create(4));
  pages->open(fixturePdf({{595, 842, 0}, {842, 595, 0}, {595, 842, 0}}));
  thumbs->openSameAs(*pages);
  ASSERT_EQ(thumbs->status(), PdfPageImages::Status::ready);
  EXPECT_EQ(thumbs->pageCount(), 3);
  EXPECT_FALSE(pages->geometryFinal());
  EXPECT_EQ(pages->geometry(1).width, 595);
  QStringList events;
  QObject::connect(pages.get(), &PdfPageImages::pageReady,
                   [&](int index) { events << QStringLiteral("page %1").arg(index); });
  QObject::connect(thumbs.get(), &PdfPageImages::pageReady,
                   [&](int index) { events << QStringLiteral("thumb %1").arg(index); });
  QObject::connect(pages.get(), &PdfPageImages::geometryChanged, [&] { events << QStringLiteral("sizes"); });

  EXPECT_TRUE(thumbs->image(0, QSize(60, 85)).isNull());
  EXPECT_TRUE(thumbs->image(1, QSize(60, 42)).isNull());
  EXPECT_TRUE(pages->image(2, QSize(300, 424)).isNull());
  ASSERT_TRUE(waitFor([&] { return events.size() == 4; })) << events.join(u',').toStdString();
  EXPECT_EQ(events, QStringList({"page 2", "sizes", "thumb 1", "thumb 0"}));
  EXPECT_TRUE(pages->geometryFinal());
  EXPECT_EQ(pages->geometry(1).width, 842);
  EXPECT_EQ(thumbs->geometry(1).width, 842);
  // Opaque pictures: the page on white paper, its grey band drawn over it.
  const QImage page = pages->image(2, QSize(300, 424));
  EXPECT_FALSE(page.hasAlphaChannel());
  EXPECT_EQ(page.pixel(150, 400), qRgb(255, 255, 255));
  EXPECT_NE(page.pixel(150, 5), qRgb(255, 255, 255));
}

// A page at the viewer's width is several MiB: the pictures kept follow what
// is on screen, never the pages visited.
TEST(PdfPageImages, TheCanvasKeepsThePagesOnScreenAndOneOnEachSide) {
  constexpr int kPages = 10;
  const std::unique_ptr<PdfPageImages> images(PdfPageImages::create(12));
  images->open(fixturePdf(QList<FixturePage>(kPages)));
  ASSERT_EQ(images->status(), PdfPageImages::Status::ready);
  QScrollArea area;
  auto* canvas = new PdfPagesCanvas(images.get());
  canvas->setLayout(300, QList<double>(kPages, 424), PdfPagesCanvas::kMargin);
  area.setWidget(canvas);
  area.setFrameShape(QFrame::NoFrame);
  area.resize(360, 300);
  area.show();
  int drawn = 0;
  QObject::connect(images.get(), &PdfPageImages::pageReady, [&] { ++drawn; });
  for (int page = 0; page < kPages; ++page) {
    area.verticalScrollBar()->setValue(int(canvas->pageRect(page).top()));
    const int before = drawn;
    ASSERT_TRUE(waitFor([&] { return drawn > before; })) << page;
    // At most two pages of 424 px show in 300 px.
    EXPECT_LE(images->cachedImages(), 4) << page;
  }
  EXPECT_GE(images->cachedImages(), 1);
}

}  // namespace
}  // namespace tallora::testing
