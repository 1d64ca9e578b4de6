// The signing page on the offscreen platform over the sandbox: pick a
// three-page PDF (one page turned), see it laid out, drag the box past the
// page's edge, sign through the confirmation, and look at each phase.
#include "catalogue/catalogue_fixture.h"
#include "features/pdf_signature/domain/entities/signature_rect_converter.h"
#include "features/pdf_signature/presentation/pages/pdf_signature_page.h"
#include "features/pdf_signature/presentation/providers/pdf_signature_providers.h"
#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"
#include "features/pdf_signature/presentation/widgets/pdf_sign_viewer.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_title_actions.h"
#include "features/pdf_signature/presentation/widgets/pdf_thumbnail_rail.h"
#include "features/pdf_signature/presentation/widgets/pdf_placement_card.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_actions_sheet.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "features/pdf_signature/presentation/widgets/signed_file_actions.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/widgets/swipe_to_confirm.h"
#include "features/pdf_signature/presentation/widgets/signature_overlay.h"
#include "pdf_signature/pdf_fixture.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/app_menu.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/file_picker_provider.h"
#include "sandbox_api/signature_routes.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QWheelEvent>
#include <QCheckBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <deque>

namespace tallora::testing {
namespace {

class HandedFilePicker final : public FilePicker {
 public:
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList extensions) override {
    offered << extensions;
    std::optional<PickedFile> file;
    if (!files.empty()) {
      file = files.front();
      files.pop_front();
    }
    co_return file;
  }
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QStringList) override {
    co_return std::nullopt;
  }
  std::deque<PickedFile> files;
  QList<QStringList> offered;
};

void send(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class PdfSignaturePageTest : public CatalogueFixture {
 protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    picker = std::make_shared<HandedFilePicker>();
    container->overrideProvider(filePickerProvider, [this](Ref&) -> std::shared_ptr<FilePicker> { return picker; });
  }
  void TearDown() override {
    root.reset();
    CatalogueFixture::TearDown();
  }
  void open(const AppThemeData& theme, QSize size = {1280, 860}) {
    root = screenRoot(container.get(), size, theme);
    // The title bar's place: the page's toolbar shows there in the pictures
    // of wide windows; narrow ones have the page's own bar instead.
    const bool wide = size.width() >= 700;
    if (wide) {
      auto* bar = new QWidget;
      bar->setFixedHeight(52);
      barRow = new QHBoxLayout(bar);
      barRow->setContentsMargins(16, 8, 16, 8);
      barRow->addStretch();
      root->layout()->addWidget(bar);
    }
    page = new PdfSignaturePage;
    root->layout()->addWidget(page);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    if (wide) {
      barRow->addWidget(page->titleActions());
      page->titleActions()->show();
    }
  }
  const PdfSignatureState& state() { return container->read(pdfSignatureProvider)->state(); }
  void pickFixture(const QList<FixturePage>& pages = {{595, 842, 0}, {595, 842, 90}, {595, 842, 0}}) {
    picker->files.push_back(PickedFile{QStringLiteral("Contrato.pdf"), 0, fixturePdf(pages)});
    QTest::mouseClick(page->pickButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->viewer() && state().phase == PdfSignaturePhase::preview; }));
    // The pages after the first stand as large as it until their sizes are read, after its picture.
    ASSERT_TRUE(waitFor([&] { return page->viewer()->images()->geometryFinal(); }));
  }
  // Waits until every visible page has its picture, then grabs the window.
  void shoot(const QString& name) {
    (void)waitFor(
        [&] {
          if (!page->viewer()) return true;
          const QRectF first = page->viewer()->canvas()->pageRect(page->controls()->currentPage() - 1);
          const QSize size = (first.size() * page->viewer()->devicePixelRatioF()).toSize();
          return !page->viewer()->images()->image(page->controls()->currentPage() - 1, size).isNull();
        },
        3000);
    QCoreApplication::processEvents();
    saveShot(root.get(), name);
  }
  QString snackText() const {
    QWidget* snack = AppSnackBar::current(page);
    if (!snack) return {};
    QStringList texts;
    for (QLabel* label : snack->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
    }
    return texts.join(u' ');
  }
  QPushButton* dialogButton(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* button = top->findChild<QPushButton*>(QLatin1String(name)); button && button->isVisible()) return button;
    }
    return nullptr;
  }

  std::shared_ptr<HandedFilePicker> picker;
  std::unique_ptr<QWidget> root;
  QHBoxLayout* barRow = nullptr;
  PdfSignaturePage* page = nullptr;
};

TEST_F(PdfSignaturePageTest, PickLayOutDragPastTheEdgeAndSignThroughTheConfirmation) {
  open(AppTheme::light());
  shoot(QStringLiteral("pdf-signature-empty-light"));
  EXPECT_EQ(page->pickButton()->text(), "Seleccionar PDF");

  pickFixture();
  EXPECT_EQ(picker->offered, QList<QStringList>{{"pdf"}});
  PdfSignViewer* viewer = page->viewer();
  // The turned page lies landscape at the same width.
  ASSERT_EQ(viewer->pageHeights().size(), 3);
  const double width = viewer->canvas()->pageRect(0).width();
  EXPECT_NEAR(viewer->pageHeights()[0], width * 842 / 595, 0.01);
  EXPECT_NEAR(viewer->pageHeights()[1], width * 595 / 842, 0.01);
  EXPECT_EQ(page->controls()->pageCount(), 3);

  // The box sits on page 1 at the initial placement; dragged far right it stops at the edge.
  SignatureOverlay* overlay = viewer->overlay();
  ASSERT_TRUE(overlay->isVisible());
  const QRectF pageRect = viewer->canvas()->pageRect(0);
  EXPECT_NEAR(overlay->shownRect().left(), pageRect.width() * 0.55, 0.01);
  const QPointF grip(20, 10);
  send(overlay, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  send(overlay, QEvent::MouseMove, grip + QPointF(2000, 40), Qt::NoButton, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(overlay->shownRect().right(), pageRect.width());
  send(overlay, QEvent::MouseButtonRelease, grip + QPointF(2000, 40), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(state().placement);
  EXPECT_NEAR(state().placement->x + state().placement->width, 1.0, 1e-9);
  EXPECT_NEAR(state().placement->width, 0.35, 1e-9);
  EXPECT_FALSE(state().placement->validate(3));
  // Resizing below the minimum stops at 24 pixels.
  const QPointF handle(overlay->shownRect().width(), overlay->shownRect().height());
  send(overlay, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
  send(overlay, QEvent::MouseMove, handle - QPointF(1000, 1000), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(overlay->shownRect().size(), QSizeF(24, 24));
  send(overlay, QEvent::MouseButtonRelease, handle - QPointF(1000, 1000), Qt::LeftButton, Qt::NoButton);
  send(overlay, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
  send(overlay, QEvent::MouseMove, QPointF(10, 10) + QPointF(-120, 200) + QPointF(0, 0), Qt::NoButton, Qt::LeftButton);
  send(overlay, QEvent::MouseMove, QPointF(10, 10) + QPointF(-200, 300), Qt::NoButton, Qt::LeftButton);
  send(overlay, QEvent::MouseButtonRelease, QPointF(10, 10) + QPointF(-200, 300), Qt::LeftButton, Qt::NoButton);
  const SignaturePlacement dragged = *state().placement;
  EXPECT_FALSE(dragged.validate(3));

  // The right click's candidate on page 3: the same box centred on the click, pushed inside.
  const SignaturePlacement there = viewer->moveHereCandidate(2, QPointF(pageRect.width() - 2, 5));
  EXPECT_EQ(there.page, 3);
  EXPECT_NEAR(there.x + there.width, 1.0, 1e-9);
  EXPECT_NEAR(there.y, 0.0, 1e-9);
  EXPECT_NEAR(there.width, dragged.width, 1e-9);
  // Zoomed out, the whole first page and its box are in the picture.
  page->controls()->setZoom(0.6);
  QCoreApplication::processEvents();
  viewer->scrollArea()->verticalScrollBar()->setValue(int(viewer->canvas()->pageRect(0).height() * 0.45));
  shoot(QStringLiteral("pdf-signature-document-light"));
  EXPECT_EQ(*state().placement, dragged);

  // Signing asks first; cancelling sends nothing.
  sandbox::SandboxSignatures::of(*sandbox)->setSlowSigns(std::chrono::milliseconds(400));
  QAbstractButton* sign = page->titleActions()->button(QStringLiteral("Firmar documento"));
  ASSERT_TRUE(sign && sign->isEnabled());
  sign->click();
  ASSERT_TRUE(waitFor([&] { return dialogButton("PdfSignConfirmButton") != nullptr; }));
  saveShot(root->window()->grab().toImage(), QStringLiteral("pdf-signature-confirm-light"));
  dialogButton("PdfSignConfirmButton")->click();
  ASSERT_TRUE(waitFor([&] { return state().phase == PdfSignaturePhase::signing; }));
  QAbstractButton* busy = page->titleActions()->button(QStringLiteral("Firmando…"));
  ASSERT_TRUE(busy);
  EXPECT_FALSE(busy->isEnabled());
  shoot(QStringLiteral("pdf-signature-signing-light"));

  ASSERT_TRUE(waitFor([&] { return state().phase == PdfSignaturePhase::signed_; }));
  EXPECT_TRUE(page->showsSigned());
  EXPECT_EQ(state().placement, dragged);
  ASSERT_TRUE(page->viewer());
  EXPECT_EQ(page->viewer()->images()->pageCount(), 3);
  EXPECT_FALSE(page->viewer()->overlay()->isVisible());
  EXPECT_TRUE(page->titleActions()->button(QStringLiteral("Descargar PDF firmado")));
  EXPECT_TRUE(page->titleActions()->button(QStringLiteral("Compartir PDF firmado")));
  EXPECT_TRUE(page->titleActions()->button(QStringLiteral("Ver original")));
  EXPECT_FALSE(page->titleActions()->button(QStringLiteral("Firmar documento")));
  // The signed file opens on its stamp (low on page 1, out of view from the
  // top), drawn in the main view from the signed bytes.
  PdfSignViewer* signedViewer = page->viewer();
  const auto stampRect = [&] {
    const QRectF shown = signedViewer->canvas()->pageRect(dragged.page - 1);
    return SignatureRectConverter::toVisual(shown.size(), dragged).translated(shown.topLeft());
  };
  QScrollBar* bar = signedViewer->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(waitFor([&] {
    const QRectF stamp = stampRect();
    return bar->value() <= stamp.top() && stamp.bottom() <= bar->value() + signedViewer->scrollArea()->viewport()->height();
  }));
  const QRectF stamp = stampRect();
  // From the top it would have been out of view.
  EXPECT_GT(stamp.bottom(), signedViewer->scrollArea()->viewport()->height());
  const QPoint inside = (stamp.topLeft() + QPointF(4, 4)).toPoint();
  EXPECT_TRUE(waitFor([&] {
    const QColor colour = signedViewer->canvas()->grab(QRect(inside, QSize(1, 1))).toImage().pixelColor(0, 0);
    return colour.blue() > colour.red() + 60;
  }));
  shoot(QStringLiteral("pdf-signature-signed-light"));

  page->titleActions()->button(QStringLiteral("Ver original"))->click();
  EXPECT_FALSE(page->showsSigned());
}

TEST_F(PdfSignaturePageTest, TheToolbarDrivesTheViewerAndAFailureShowsInTheIdleView) {
  open(AppTheme::dark());
  picker->files.push_back(PickedFile{QStringLiteral("falso.pdf"), 4, QByteArray("hola")});
  QTest::mouseClick(page->pickButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state().phase == PdfSignaturePhase::error; }));
  ASSERT_TRUE(waitFor([&] { return page->pickButton()->isEnabled(); }));
  EXPECT_EQ(page->idleError()->text(), "El archivo elegido no es un PDF. Elige un documento PDF.");
  EXPECT_TRUE(page->idleError()->isVisible());
  shoot(QStringLiteral("pdf-signature-empty-dark"));

  pickFixture();
  PdfSignatureTitleActions* bar = page->titleActions();
  EXPECT_EQ(bar->pageLabel(), "1 / 3");
  EXPECT_FALSE(bar->button(QStringLiteral("Página anterior"))->isEnabled());
  bar->button(QStringLiteral("Acercar"))->click();
  EXPECT_EQ(bar->zoomLabel(), "125%");
  bar->button(QStringLiteral("Alejar"))->click();
  bar->button(QStringLiteral("Alejar"))->click();
  EXPECT_EQ(bar->zoomLabel(), "80%");
  // Ctrl + wheel zooms the pages; the plain wheel only scrolls.
  QWidget* pages = page->viewer()->scrollArea()->viewport();
  QWheelEvent zoomIn(QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pages, &zoomIn);
  EXPECT_EQ(bar->zoomLabel(), "100%");
  QWheelEvent scroll(QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pages, &scroll);
  EXPECT_EQ(bar->zoomLabel(), "100%");
  // The fit shows the whole current page, below the shell's title bar that
  // lies over the page's top on a wide window.
  bar->button(QStringLiteral("Ajustar página"))->click();
  ASSERT_TRUE(waitFor([&] {
    const QRect shown(page->viewer()->canvas()->mapTo(page, page->viewer()->canvas()->pageRect(0).topLeft().toPoint()),
                      page->viewer()->canvas()->pageRect(0).size().toSize());
    return shown.top() >= AppTitleBar::kHeight && shown.bottom() <= page->height();
  }));
  EXPECT_LE(page->viewer()->canvas()->pageRect(0).height(), pages->height());
  EXPECT_LT(page->controls()->zoom(), 1.0);
  // A zoom brings its page back into view on the next turn; the jump comes after.
  QCoreApplication::processEvents();
  bar->button(QStringLiteral("Página siguiente"))->click();
  ASSERT_TRUE(waitFor([&] { return state().currentPage == 2; }));
  EXPECT_EQ(bar->pageLabel(), "2 / 3");
  // The rail follows the page in view and names the box's page.
  PdfThumbnailRail* rail = page->viewer()->rail();
  EXPECT_EQ(rail->selected(), 1);
  EXPECT_EQ(rail->toolTipAt(QPointF(PdfThumbnailRail::kWidth - 10 - 13, rail->itemTop(0) + 13)), "Firma colocada");
  EXPECT_EQ(rail->toolTipAt(QPointF(PdfThumbnailRail::kWidth - 10 - 13, rail->itemTop(1) + 13)), "");
  EXPECT_TRUE(bar->button(QStringLiteral("Página anterior"))->isEnabled());
  shoot(QStringLiteral("pdf-signature-document-dark"));

  // Place mode off: the box goes and "Colocar firma" brings it back.
  container->read(pdfSignatureProvider)->togglePlaceMode();
  EXPECT_FALSE(page->viewer()->overlay()->isVisible());
  bar->button(QStringLiteral("Colocar firma"))->click();
  EXPECT_TRUE(page->viewer()->overlay()->isVisible());

  awaitTask(container->read(pdfSignatureProvider)->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::signed_);
  ASSERT_TRUE(waitFor([&] { return page->viewer() != nullptr; }));
  shoot(QStringLiteral("pdf-signature-signed-dark"));
}

// "Cambiar documento" keeps what is on screen until another PDF is chosen; a
// picture is refused by name; an already signed PDF is taken with a warning;
// an error shows once, not again on every scroll.
TEST_F(PdfSignaturePageTest, ChangingTheDocumentKeepsTheSignedOneUntilAnotherPdfIsChosen) {
  open(AppTheme::light());
  pickFixture();
  awaitTask(container->read(pdfSignatureProvider)->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::signed_);
  const QByteArray signedBytes = *state().signedBytes;

  // "Cambiar documento" from the title bar's "Más acciones" menu.
  QAction* change = nullptr;
  for (QAction* action : page->titleActions()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("Cambiar documento")) change = action;
  }
  ASSERT_TRUE(change);
  change->trigger();  // the dialog is cancelled
  ASSERT_TRUE(waitFor([&] { return page->pickButton()->isEnabled() && picker->offered.size() == 2; }));
  EXPECT_EQ(state().phase, PdfSignaturePhase::signed_);
  EXPECT_EQ(state().signedBytes, signedBytes);

  picker->files.push_back(PickedFile{QStringLiteral("foto.png"), 8, QByteArray("\x89PNG\r\n\x1a\n0000", 12)});
  change->trigger();
  ASSERT_TRUE(waitFor([&] { return picker->offered.size() == 3 && page->pickButton()->isEnabled(); }));
  EXPECT_EQ(state().signedBytes, signedBytes);
  EXPECT_EQ(sandbox->hits(QStringLiteral("POST /taxpayer/pdf-documents")), 1);
  EXPECT_TRUE(snackText().contains("no es un PDF")) << snackText().toStdString();

  // A PDF that already holds a signature dictionary: taken, with a warning.
  const QByteArray alreadySigned = fixturePdf({{595, 842, 0}}) +
                                   "\n1 0 obj << /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 30] >> endobj\n";
  picker->files.push_back(PickedFile{QStringLiteral("Contrato-firmado.pdf"), 0, alreadySigned});
  change->trigger();
  ASSERT_TRUE(waitFor([&] { return state().phase == PdfSignaturePhase::preview && page->pickButton()->isEnabled(); }));
  EXPECT_TRUE(waitFor([&] { return snackText().contains("ya tiene una firma electrónica"); }))
      << snackText().toStdString();

  // An error is said once: scrolling keeps it and shows nothing new.
  sandbox->setFault(QStringLiteral("/taxpayer/pdf-documents"), sandbox::Fault::serverError);
  awaitTask(container->read(pdfSignatureProvider)->sign());
  ASSERT_TRUE(state().errorMessage);
  ASSERT_TRUE(waitFor([&] { return snackText() == *state().errorMessage; })) << snackText().toStdString();
  const QPointer<QWidget> shown = AppSnackBar::current(page);
  container->read(pdfSignatureProvider)->setCurrentPage(2);
  container->read(pdfSignatureProvider)->setCurrentPage(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(AppSnackBar::current(page), shown.data());
}

// A scroll moves what the window already holds and draws only the strip it
// brings in: what is on screen afterwards is what drawing the pages afresh
// gives, and the margins around the pages are the page's own background, in
// both themes and after the theme changes under an open document.
TEST_F(PdfSignaturePageTest, AScrollLeavesOnScreenWhatDrawingThePagesAfreshGives) {
  for (const AppThemeData& theme : {AppTheme::light(), AppTheme::dark()}) {
    SCOPED_TRACE(theme.dark ? "dark" : "light");
    container->read(pdfSignatureProvider)->reset();
    open(theme);
    // Eight pages, the second turned: a scroll to the end passes several.
    QList<FixturePage> pages(8);
    pages[1].rotate = 90;
    pickFixture(pages);
    PdfSignViewer* viewer = page->viewer();
    QWidget* view = viewer->scrollArea()->viewport();
    PdfPagesCanvas* canvas = viewer->canvas();
    // Every page in view with its picture at its size: nothing more arrives to be drawn meanwhile.
    const auto pictured = [&] {
      const QRect shown(canvas->mapFrom(view, QPoint()), view->size());
      for (int i = 0; i < viewer->pageHeights().size(); ++i) {
        const QRectF pageRect = canvas->pageRect(i);
        if (!pageRect.intersects(shown)) continue;
        const QSize pixels = (pageRect.size() * canvas->devicePixelRatioF()).toSize();
        if (viewer->images()->image(i, pixels).size() != pixels) return false;
      }
      return true;
    };
    const auto onScreen = [&] {
      QCoreApplication::processEvents();
      // What those events (a jump's animation step) left to paint is painted now.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
      const QRect area(view->mapTo(root.get(), QPoint()), view->size());
      return root->screen()->grabWindow(root->winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
    };
    const auto afresh = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QScrollBar* down = viewer->scrollArea()->verticalScrollBar();
    QScrollBar* across = viewer->scrollArea()->horizontalScrollBar();
    const auto compare = [&](const char* step) {
      SCOPED_TRACE(step);
      // The pages stand where the scroll bars say.
      EXPECT_EQ(canvas->pos(), QPoint(-across->value(), -down->value()));
      ASSERT_TRUE(waitFor(pictured));
      // The screen first: its events may move the view, which the fresh drawing must then show too.
      const QImage shown = onScreen();
      EXPECT_EQ(shown, afresh());
    };
    const int view3 = view->height() / 3;
    // Down by a third of the view, past a whole view onto the turned page, to the end, and back up.
    for (const int value : {view3, view3 + view->height() + 7, down->maximum(), 2 * view3 - 1, 0}) {
      down->setValue(value);
      compare("vertical");
    }
    // A pixel at a time across the gap between pages 1 and 2, both ways at each edge of the view: each
    // step brings in one row of a page's edge, its shadow or the gap.
    const int gap = int(canvas->pageRect(0).bottom());
    for (const int from : {gap - view->height() - 8, gap - 8}) {
      const auto scrollTo = [&](int value) {
        down->setValue(value);
        QCoreApplication::processEvents();
      };
      for (int value = from; value <= from + 32; ++value) scrollTo(value);
      compare("down by a pixel");
      for (int value = from + 32; value >= from; --value) scrollTo(value);
      compare("up by a pixel");
    }
    // The gap between pages 1 and 2 near the top of the view, as scrolled there.
    saveShot(root.get(), QStringLiteral("pdf-signature-scrolled-") + (theme.dark ? "dark" : "light"));
    // Zoomed in, the pages are wider than the view: sideways too.
    page->controls()->setZoom(2.0);
    ASSERT_TRUE(waitFor([&] { return across->maximum() > 0; }));
    for (const int value : {across->maximum() / 3, across->maximum(), 5}) {
      across->setValue(value);
      down->setValue(down->value() + view3);
      compare("sideways");
    }

    // The margins beside the pages and the thumbnails are the window's background above the viewer; a
    // theme change repaints them.
    QWidget* thumbnails = viewer->rail()->parentWidget();
    const auto marginMatchesTheWindow = [&] {
      const QImage window = root->screen()->grabWindow(root->winId()).toImage();
      const QColor above = window.pixelColor(4, viewer->mapTo(root.get(), QPoint()).y() - 4);
      return window.pixelColor(view->mapTo(root.get(), QPoint(4, view->height() / 2))) == above &&
             window.pixelColor(thumbnails->mapTo(root.get(), QPoint(4, thumbnails->height() / 2))) == above;
    };
    page->controls()->setZoom(0.6);
    ASSERT_TRUE(waitFor([&] { return across->maximum() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(marginMatchesTheWindow());
    // The line beside the thumbnails takes the new theme's colour too.
    auto* divider = viewer->findChild<QWidget*>(QStringLiteral("PdfRailDivider"));
    ASSERT_TRUE(divider);
    const auto dividerColour = [&] {
      const QPoint at = divider->mapTo(root.get(), QPoint(0, divider->height() / 2));
      return root->screen()->grabWindow(root->winId()).toImage().pixelColor(at);
    };
    const QColor before = dividerColour();
    AppTheme::apply(root.get(), theme.dark ? AppTheme::light() : AppTheme::dark());
    QCoreApplication::processEvents();
    EXPECT_TRUE(marginMatchesTheWindow());
    EXPECT_NE(dividerColour(), before);
    root.reset();
  }
}

// A narrow window: the page's own bar with the compact toolbar, and the
// actions sheet whose swipe signs.
TEST_F(PdfSignaturePageTest, ANarrowWindowSignsThroughTheActionsSheet) {
  for (const AppThemeData& theme : {AppTheme::light(), AppTheme::dark()}) {
    const QString suffix = theme.dark ? QStringLiteral("dark") : QStringLiteral("light");
    container->read(pdfSignatureProvider)->reset();
    open(theme, {420, 860});
    EXPECT_TRUE(page->narrowBar()->isVisible());
    EXPECT_FALSE(page->compactActions()->button(QStringLiteral("Acciones de firma")));
    pickFixture();
    QAbstractButton* more = page->compactActions()->button(QStringLiteral("Acciones de firma"));
    ASSERT_TRUE(more);
    EXPECT_TRUE(page->compactActions()->button(QStringLiteral("Cambiar documento")));
    // No room for thumbnails.
    EXPECT_FALSE(page->viewer()->rail()->isVisibleTo(page->viewer()));
    shoot(QStringLiteral("pdf-signature-narrow-document-") + suffix);

    more->click();
    PdfSignatureActionsSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = root->findChild<PdfSignatureActionsSheet*>()) && sheet->isVisible(); }));
    EXPECT_EQ(sheet->placementCard()->title(), "Firma · Pág 1 de 3");
    EXPECT_EQ(sheet->placementCard()->line(), "Posición 55%, 78% · desliza para más acciones");
    EXPECT_TRUE(sheet->placeModeSwitch()->isChecked());
    SwipeToConfirm* swipe = sheet->swipe();
    ASSERT_TRUE(swipe->isVisible() && swipe->canInteract());
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("pdf-signature-narrow-sheet-") + suffix);

    const QPointF thumb = QRectF(swipe->thumbRect()).center();
    send(swipe, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
    send(swipe, QEvent::MouseMove, thumb + QPointF(swipe->travel(), 0), Qt::NoButton, Qt::LeftButton);
    send(swipe, QEvent::MouseButtonRelease, thumb + QPointF(swipe->travel(), 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(waitFor([&] { return state().phase == PdfSignaturePhase::signed_; }));
    // Signed: the view tile and the file buttons take the swipe's place.
    ASSERT_TRUE(waitFor([&] { return sheet->fileActions()->isVisible(); }));
    EXPECT_FALSE(swipe->isVisible());
    EXPECT_TRUE(sheet->viewTile()->isVisible());
    EXPECT_EQ(sheet->fileActions()->shareButton()->text(), "Compartir PDF firmado");
    EXPECT_EQ(sheet->placementCard()->secondButton()->text(), "Compartir");
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("pdf-signature-narrow-signed-sheet-") + suffix);
    AppBottomSheet::close(sheet);
    ASSERT_TRUE(waitFor([&] { return !root->findChild<PdfSignatureActionsSheet*>(); }));
    // Under the viewer, the full-width buttons of a narrow window.
    EXPECT_TRUE(page->signedActions()->isVisible());
    EXPECT_TRUE(page->signedActions()->isCompact());
    shoot(QStringLiteral("pdf-signature-narrow-signed-") + suffix);
    root.reset();
  }
}


// The right click's menu is a dark panel over the light pages in either
// theme, and the box's words shrink whole into a small box instead of being cut.
TEST_F(PdfSignaturePageTest, TheMoveHereMenuIsADarkPanelAndTheBoxLabelShrinksToFit) {
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const QString suffix = theme->dark ? QStringLiteral("dark") : QStringLiteral("light");
    open(*theme);
    pickFixture();
    PdfSignViewer* viewer = page->viewer();
    viewer->setMoveHereEnabled(true);
    const QRectF pageRect = viewer->canvas()->pageRect(1);
    emit viewer->canvas()->pageMenuRequested(1, pageRect.center() - pageRect.topLeft(),
                                             viewer->canvas()->mapToGlobal(pageRect.center().toPoint()));
    AppMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == u"MoveHereMenu" && top->isVisible()) menu = qobject_cast<AppMenu*>(top);
      }
      return menu != nullptr;
    }));
    EXPECT_EQ(menu->actions().value(0)->text(), "Mover firma aquí");
    // Inside the panel, beside the entry's text: the panel's own colour.
    const QImage shot = menu->grab().toImage();
    const QColor panel = shot.pixelColor(menu->shadowMargin() + 4, shot.height() / 2);
    EXPECT_LT(panel.lightness(), 80) << suffix.toStdString() << " " << panel.name().toStdString();
    saveShot(shot, QStringLiteral("pdf-signature-move-here-menu-") + suffix);
    menu->close();
    root.reset();
  }
  // Words and icon at their own size in a roomy box; a small box shrinks them
  // as one, so the whole row still fits inside it.
  EXPECT_DOUBLE_EQ(SignatureOverlay::labelScale(QSizeF(220, 60)), 1.0);
  for (const QSizeF box : {QSizeF(60, 40), QSizeF(140, 24), QSizeF(24, 24)}) {
    const double scale = SignatureOverlay::labelScale(box);
    EXPECT_LT(scale, 1.0) << box.width() << "x" << box.height();
    EXPECT_GT(scale, 0.0);
  }
}

}  // namespace
}  // namespace tallora::testing
