/*
 * Checks the barcode scanner at three depths: the reader on still pictures, the scanner page given
 * codes or frames directly, and the product picker from a picture to a line of the sale. Drawn
 * codes take the place of photographs, and a fed source takes the place of the camera, sending its
 * pictures from the event loop once started. The picker fixture reads its frames each time a
 * source is built, so a test has to set them before it opens the picker.
 */
#include "features/pos/presentation/scanner/pos_barcode_reader.h"
#include "features/pos/presentation/scanner/pos_product_scanner_page.h"
#include "features/pos/presentation/scanner/pos_scanner_camera.h"
#include "features/pos/presentation/widgets/pos_product_picker_presenter.h"
#include "pos/pos_page_fixture.h"
#include "core/async/detached.h"
#include "support/screenshots.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// A code drawn by ZXing's writer on a white picture with a quiet margin.
QImage codeImage(ZXing::BarcodeFormat format, const QString& text, int width = 420, int height = 180) {
  // No margin from the writer, since the border below supplies it. The picture is sized from the
  // matrix that comes back, not from the size asked for.
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text.toStdString(), width, height);
  // 40 pixels on each side: a 420 by 180 matrix gives a 500 by 260 picture, and its corner (0, 0)
  // lands on pixel (40, 40).
  QImage image(bits.width() + 80, bits.height() + 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < bits.height(); ++y) {
    for (int x = 0; x < bits.width(); ++x) {
      if (bits.get(x, y)) image.setPixel(x + 40, y + 40, qRgb(0, 0, 0));
    }
  }
  return image;
}

// Pictures handed to the scanner in place of a camera.
class FedFrames final : public PosFrameSource {
 public:
  explicit FedFrames(QList<QImage> frames) : frames_(std::move(frames)) {}

  void start() override {
    running = true;
    // The zero timer puts the pictures off until the event loop runs, so start() returns before
    // the first one is sent. With this as its context, the call is dropped if the source is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
      for (const QImage& frame : frames_) {
        // Asked again for each frame: a slot that runs during one emit may call stop(), and the
        // remaining pictures must then stay unsent.
        if (running) emit frameReady(frame);
      }
    });
  }
  void stop() override { running = false; }
  void setTorch(bool on) override { torch = on; }
  bool isTorchOn() const override { return torch; }
  void switchCamera() override { ++switches; }

  bool running = false;
  bool torch = false;
  int switches = 0;

 private:
  QList<QImage> frames_;
};

TEST(PosScannerReader, ReadsEachFormatAndNothingFromABlankPicture) {
  // UPC-A can also be written as an EAN-13 with a leading zero; the expected text keeps the twelve
  // digits.
  const struct {
    ZXing::BarcodeFormat format;
    const char* text;
  } cases[] = {
      {ZXing::BarcodeFormat::EAN13, "7861234567898"}, {ZXing::BarcodeFormat::EAN8, "96385074"},
      {ZXing::BarcodeFormat::UPCA, "036000291452"},   {ZXing::BarcodeFormat::Code128, "P0001"},
      {ZXing::BarcodeFormat::Code39, "P0005"},        {ZXing::BarcodeFormat::QRCode, "P0003"},
  };
  for (const auto& c : cases) {
    const bool square = c.format == ZXing::BarcodeFormat::QRCode;
    // Comparing whole lists also catches a code reported twice from one picture.
    EXPECT_EQ(PosBarcodeReader::read(codeImage(c.format, c.text, square ? 240 : 420, square ? 240 : 180)),
              QStringList{c.text});
  }
  QImage blank(640, 480, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_TRUE(PosBarcodeReader::read(blank).isEmpty());
  // A null picture has no pixels at all and must give an empty list, as the blank one does.
  EXPECT_TRUE(PosBarcodeReader::read(QImage()).isEmpty());
}

TEST(PosScannerPage, TakesTheFirstNonBlankCodeOnce) {
  // The page owns the source; this pointer only looks at it and is valid as long as the page
  // lives.
  auto* source = new FedFrames({});
  PosProductScannerPage page{std::unique_ptr<PosFrameSource>(source)};
  page.resize(400, 700);
  page.show();
  QSignalSpy accepted(&page, &PosProductScannerPage::codeAccepted);
  // An empty list and blank texts neither accept anything nor stop the camera.
  page.detect({});
  page.detect({QStringLiteral("  "), QString()});
  EXPECT_EQ(accepted.count(), 0);
  EXPECT_TRUE(source->running);
  // The blank entry is passed over, " P0001 " is trimmed and taken, and P0005 behind it is
  // ignored.
  page.detect({QStringLiteral("   "), QStringLiteral(" P0001 "), QStringLiteral("P0005")});
  // The same code read again while the page closes.
  page.detect({QStringLiteral("P0001")});
  ASSERT_EQ(accepted.count(), 1);
  EXPECT_EQ(accepted.at(0).at(0).toString(), "P0001");
  EXPECT_FALSE(source->running);

  // The buttons still reach the source after the accepted code has stopped it.
  QTest::mouseClick(page.torchButton(), Qt::LeftButton);
  EXPECT_TRUE(source->torch);
  QTest::mouseClick(page.cameraButton(), Qt::LeftButton);
  EXPECT_EQ(source->switches, 1);
  EXPECT_EQ(page.torchButton()->toolTip(), "Linterna");
  EXPECT_EQ(page.cameraButton()->toolTip(), "Cambiar cámara");
  EXPECT_EQ(page.closeButton()->toolTip(), "Cerrar");
}

TEST(PosScannerPage, TheWindowUsesTheWidthForBothSides) {
  // The height follows the width, 0.58 * 780 = 452.4, and not the page's 500. The centre lies 20
  // above the middle, so the top edge is at 230 - 226.2 = 3.8, still inside the page.
  const QRectF wide = PosProductScannerPage::scanWindow(QSizeF(1000, 500));
  EXPECT_DOUBLE_EQ(wide.width(), 780);
  EXPECT_DOUBLE_EQ(wide.height(), 0.58 * 780);
  EXPECT_DOUBLE_EQ(wide.center().x(), 500);
  EXPECT_DOUBLE_EQ(wide.center().y(), 230);
}

// The picker with the camera replaced by pictures, over the sandbox's sale.
class PosScannerPicker : public PosPageFixture {
 protected:
  void SetUp() override {
    PosPageFixture::SetUp();
    // The inner lambda reads frames through this when a source is made, so a test can change the
    // pictures between two openings of the picker.
    container->overrideProvider(posScannerCameraProvider, [this](Ref&) {
      return std::make_shared<PosScannerCamera>(PosScannerCamera{
          [] { return true; }, [this]() -> std::unique_ptr<PosFrameSource> { return std::make_unique<FedFrames>(frames); }});
    });
    root->resize(420, 760);
    QCoreApplication::processEvents();
  }

  // Gives product `number` the barcode `code`.
  void setBarcode(int number, const QString& code) {
    // The update takes a full set of values, so the others are copied from the product as it
    // stands and only codeAuxiliar changes.
    const Product item = product(number);
    UpdateProductParams params;
    params.establishmentId = item.establishmentId;
    params.categoryId = item.categoryId;
    params.taxIvaId = item.taxIvaId;
    params.taxIceId = item.taxIceId;
    params.taxIrbpnrId = item.taxIrbpnrId;
    params.name = item.name;
    params.codeMain = item.codeMain;
    params.codeAuxiliar = code;
    params.unit = item.unit;
    params.cost = item.cost;
    params.profitMargin = item.profitMargin;
    params.inventory = item.inventory;
    awaitTask(container->read(updateProductUseCaseProvider)->execute(params, item.id));
  }

  // Gives 0 while the product has no line, so waiting for exactly 1 covers both a product not yet
  // added and one counted twice.
  double quantityOf(const QString& productId) {
    for (const PosItem& line : draft().items) {
      if (line.productId == productId) return line.quantity;
    }
    return 0;
  }

  QList<QImage> frames;
};

TEST_F(PosScannerPicker, EachScannedCodeAddsItsProductOnce) {
  setBarcode(2, QStringLiteral("7861234567898"));
  QImage blank(640, 480, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const struct {
    const char* name;
    QList<QImage> frames;
    QString productId;
  } cases[] = {
      {"EAN-13", {codeImage(ZXing::BarcodeFormat::EAN13, QStringLiteral("7861234567898"))}, productId(2)},
      {"Code 128", {codeImage(ZXing::BarcodeFormat::Code128, QStringLiteral("P0001"))}, productId(1)},
      {"QR", {codeImage(ZXing::BarcodeFormat::QRCode, QStringLiteral("P0003"), 240, 240)}, productId(3)},
      // A blank frame first: the scanner waits for the next.
      {"after a blank frame", {blank, codeImage(ZXing::BarcodeFormat::Code128, QStringLiteral("P0004"))}, productId(4)},
  };
  // The cases share one sale, so its lines pile up; each case waits for its picker to be gone
  // before the next one opens.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frames = c.frames;
    ASSERT_TRUE(PosProductPickerPresenter::canScan(page));
    // Left running rather than awaited: the waits below follow the sale and the widgets instead.
    runDetached(PosProductPickerPresenter::show(page, true));
    ASSERT_TRUE(waitFor([&] { return quantityOf(c.productId) == 1; })) << sale().toString().toStdString();
    // The picker closes once its product is in.
    ASSERT_TRUE(waitFor([&] {
      return !root->findChild<PosProductScannerPage*>() && !root->findChild<QWidget*>(QStringLiteral("PosProductPickerSheet"));
    }));
  }
  // Four codes, four lines: no case added a second product.
  EXPECT_EQ(draft().items.size(), 4);
}

TEST_F(PosScannerPicker, ShotOfTheScannerWithAFedFrame) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only";
  QImage photo(720, 1280, QImage::Format_RGB32);
  photo.fill(QColor(0x6B, 0x5E, 0x50));
  {
    // The block ends the painter before the picture is handed on.
    QPainter painter(&photo);
    painter.drawImage(150, 480, codeImage(ZXing::BarcodeFormat::EAN13, QStringLiteral("7861234567898")));
  }
  for (const AppThemeData* look : {&AppTheme::light(), &AppTheme::dark()}) {
    AppTheme::apply(root.get(), *look);
    // Made without pictures, because the test emits the photo itself at the moment it wants.
    auto* source = new FedFrames({});
    auto* scanner = new PosProductScannerPage(std::unique_ptr<PosFrameSource>(source), root.get());
    scanner->setGeometry(root->rect());
    scanner->show();
    emit source->frameReady(photo);
    // The page keeps the frame until it read its code.
    QCoreApplication::processEvents();
    saveShot(scanner->grab().toImage(), QStringLiteral("pos-narrow-scanner-") + (look->dark ? "dark" : "light"));
    // Takes its source along, so the next theme starts with a new pair.
    delete scanner;
  }
}

}  // namespace
}  // namespace tallora::testing
