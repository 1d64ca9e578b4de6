#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"

#include "pdf_fixture.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QList>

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
  // The two first pages went to the renderer at once; of the rest only the
  // last `kCache` asked for are still wanted, newest first.
  ASSERT_TRUE(waitFor([&] { return drawn.contains(kPages - kCache); })) << drawn.size();
  EXPECT_EQ(drawn, QList<int>({0, 1, 39, 38, 37, 36}));
  EXPECT_FALSE(images->image(kPages - 1, size).isNull());
  EXPECT_LE(images->cachedImages(), kCache);
}

}  // namespace
}  // namespace tallora::testing
