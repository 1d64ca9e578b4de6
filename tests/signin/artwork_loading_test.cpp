// The sign-in artwork decoded off the UI thread at the size it is drawn.
#include "features/auth/presentation/theme/signin_images.h"
#include "features/auth/presentation/widgets/login_showcase.h"
#include "presentation/theme/fitted_image.h"
#include "support/wait_for.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;

TEST(ArtworkLoading, ThePictureComesAtTheBoxSizeAndTheLatestRequestWins) {
  // The collage is 1200 × 1400.
  const struct {
    QSize box;
    qreal ratio;
    ImageFit fit;
    QSize pixels;
  } cases[] = {
      {{120, 120}, 1.0, ImageFit::contain, {102, 120}},
      {{120, 120}, 2.0, ImageFit::contain, {205, 240}},
      {{300, 100}, 1.0, ImageFit::cover, {300, 100}},
  };
  for (const auto& c : cases) {
    FittedImageLoader loader;
    QSignalSpy ready(&loader, &FittedImageLoader::ready);
    // A request replaced at once: its late result never shows.
    loader.load(SigninImages::fileOf(SigninImages::loginCollage), QSize(40, 40), 1.0);
    loader.load(SigninImages::fileOf(SigninImages::loginCollage), c.box, c.ratio, c.fit);
    EXPECT_FALSE(loader.isCurrent());
    ASSERT_TRUE(waitFor([&] { return loader.isCurrent(); }));
    EXPECT_EQ(loader.pixmap().size(), c.pixels) << c.box.width() << "x" << c.box.height();
    EXPECT_EQ(loader.pixmap().devicePixelRatio(), c.ratio);
    // The same request again decodes nothing.
    loader.load(SigninImages::fileOf(SigninImages::loginCollage), c.box, c.ratio, c.fit);
    EXPECT_TRUE(loader.isCurrent());
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);
  }
}

TEST(ArtworkLoading, AMissingFileEndsWithNoPictureAndALabelStaysEmpty) {
  QLabel label;
  setFittedPixmap(&label, QStringLiteral("/nonexistent/logo.png"), 32);
  auto* loader = label.findChild<FittedImageLoader*>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(waitFor([&] { return loader->isCurrent(); }));
  EXPECT_TRUE(label.pixmap().isNull());

  setFittedPixmap(&label, SigninImages::fileOf(SigninImages::logoMark), 32);
  ASSERT_TRUE(waitFor([&] { return !label.pixmap().isNull(); }));
  EXPECT_EQ(label.pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
}

TEST(ArtworkLoading, TheShowcasesFirstFrameDoesNotWaitForTheCollage) {
  LoginShowcase showcase;
  showcase.resize(480, 640);
  // The brand's blue where the collage will be; the shade is clear at the top.
  const QColor blue(0x08, 0x66, 0xFF);
  EXPECT_EQ(showcase.grab().toImage().pixelColor(240, 2), blue);
  auto* collage = showcase.findChild<FittedImageLoader*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(collage, nullptr);
  ASSERT_TRUE(waitFor([&] { return collage->isCurrent(); }));
  EXPECT_EQ(collage->pixmap().size(), QSize(480, 640));
  EXPECT_NE(showcase.grab().toImage().pixelColor(240, 2), blue);
}

}  // namespace
}  // namespace tallora
