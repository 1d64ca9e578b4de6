/*
 * Shows a PDF as a scrolling column of pages with a thumbnail rail and the signature box on top.
 * `setBytes` opens the document and reads the page shapes, `relayout` turns them into heights for
 * the current width and zoom, and the canvas, overlay, scrolling and jumps all work from those
 * heights. Page and zoom live in the shared controls: this widget reports scrolling to them and
 * follows their changes. The owner keeps the placement; edits leave as signals and come back
 * through `setPlacement`. Pages are counted from 1 in the controls, signals and placement, and
 * from 0 in the layout.
 */
#include "features/pdf_signature/presentation/widgets/pdf_sign_viewer.h"

#include "features/pdf_signature/domain/entities/signature_rect_converter.h"
#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "features/pdf_signature/presentation/widgets/pdf_thumbnail_rail.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"
#include "features/pdf_signature/presentation/widgets/signature_overlay.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_menu.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>

namespace tallora {
namespace {

// The pages' scroll area moves what is already drawn: a scroll step paints
// only the strip it brings in, not the whole view. (QScrollArea moves its
// widget instead, and Qt repaints all of a moved child.) The canvas paints
// every pixel of the viewport, which it always covers (the widget is resized
// to at least the viewport), so the viewport is opaque too.
class PagesScrollArea : public QScrollArea {
 public:
  explicit PagesScrollArea(QWidget* parent) : QScrollArea(parent) { viewport()->setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void scrollContentsBy(int dx, int dy) override {
    // The children move with the pixels: the canvas stays where QScrollArea would have put it.
    if (widget()) viewport()->scroll(dx, dy);
  }
};

// Pages kept drawn: about two screens of them at any zoom.
constexpr int kPageCache = 12;
constexpr int kThumbCache = 40;

}  // namespace

PdfSignViewer::PdfSignViewer(PdfViewerControls* controls, Options options, QWidget* parent)
    : QWidget(parent), controls_(controls), options_(options), images_(PdfPageImages::create(kPageCache, this)),
      thumbImages_(PdfPageImages::create(kThumbCache, this)) {
  setObjectName(QStringLiteral("PdfSignViewer"));
  stack_ = new QStackedLayout(this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("PdfViewerMessage"));
  message_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(message_);

  body_ = new QWidget(this);
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Made without a parent because `setWidget` below hands it to the scroll area, which then owns
  // it; the canvas is handled the same way.
  rail_ = new PdfThumbnailRail(thumbImages_);
  railScroll_ = new QScrollArea(body_);
  railScroll_->setObjectName(QStringLiteral("PdfThumbnailScroll"));
  railScroll_->setWidget(rail_);
  railScroll_->setWidgetResizable(true);
  railScroll_->setFrameShape(QFrame::NoFrame);
  railScroll_->setFixedWidth(PdfThumbnailRail::kWidth);
  railScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  divider_ = new QWidget(body_);
  divider_->setObjectName(QStringLiteral("PdfRailDivider"));
  divider_->setFixedWidth(1);
  divider_->setAttribute(Qt::WA_StyledBackground);
  // In the theme it is shown in, also after a switch while a document is open.
  AppTheme::setThemedStyleSheet(divider_, QStringLiteral("background: @divider;"));
  canvas_ = new PdfPagesCanvas(images_);
  scroll_ = new PagesScrollArea(body_);
  scroll_->setObjectName(QStringLiteral("PdfPagesScroll"));
  scroll_->setWidget(canvas_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  row->addWidget(railScroll_);
  row->addWidget(divider_);
  row->addWidget(scroll_, 1);
  stack_->addWidget(body_);
  // A child of the canvas, so the box scrolls along with the pages and needs placing again only
  // when the layout or the placement changes.
  overlay_ = new SignatureOverlay(canvas_);
  overlay_->hide();

  // A jump drives the scroll bar itself, so `onScroll` runs on the way and the current page
  // follows the movement.
  jump_ = new QVariantAnimation(this);
  jump_->setDuration(320);
  jump_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(jump_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });
  railReveal_ = new QVariantAnimation(this);
  railReveal_->setDuration(250);
  railReveal_->setEasingCurve(QEasingCurve::OutCubic);
  connect(railReveal_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { railScroll_->verticalScrollBar()->setValue(value.toInt()); });
  scroll_->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
  // The filter sees wheel, pinch and touch events before the scroll area does, so a zoom gesture
  // can be kept from scrolling as well.
  scroll_->viewport()->installEventFilter(this);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
  connect(images_, &PdfPageImages::geometryChanged, this, [this] {
    if (aspects_.isEmpty()) return;
    readGeometry();
    relayout();
    // A jump under way goes on to its page where it lies now.
    if (jump_->state() == QAbstractAnimation::Running && jumpTarget_ >= 0) jumpTo(jumpTarget_);
    tryReveal();
  });
  // The scroll range follows the canvas's new height a turn later.
  connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { tryReveal(); });
  connect(rail_, &PdfThumbnailRail::pageTapped, this, [this](int index) {
    if (controls_) controls_->jumpTo(index + 1);
    emit pageChanged(index + 1);
  });
  connect(canvas_, &PdfPagesCanvas::pageClicked, this, [this](int) { overlay_->setSelected(false); });
  connect(canvas_, &PdfPagesCanvas::pageMenuRequested, this, &PdfSignViewer::showMenu);
  connect(overlay_, &SignatureOverlay::tapped, this, [this] { overlay_->setSelected(true); });
  // The rectangle is relative to the page and is normalised by the page's size, so the result does
  // not depend on the zoom. `placement_` is left alone here; it changes with the owner's next
  // `setPlacement`.
  connect(overlay_, &SignatureOverlay::changed, this, [this](const QRectF& rect) {
    overlay_->setSelected(true);
    const int index = placement_.page - 1;
    emit placementChanged(SignatureRectConverter::toNormalized(placement_.page, canvas_->pageRect(index).size(), rect));
  });

  if (controls_) {
    // These callbacks capture this viewer, so the destructor has to detach it again.
    controls_->attach(
        this, [this](int index) { jumpTo(index); }, [this](double zoom) { applyZoom(zoom); }, [this] { fitPage(); });
    connect(controls_, &PdfViewerControls::changed, this, &PdfSignViewer::syncFromControls);
  }
}

PdfSignViewer::~PdfSignViewer() {
  if (controls_) controls_->detach(this);
}

void PdfSignViewer::setBytes(const QByteArray& bytes) {
  // The pages must be opened first: the thumbnails take over the document that `images_` holds.
  images_->open(bytes);
  // The thumbnails draw from the same document, only while no page waits.
  thumbImages_->openSameAs(*images_);
  if (images_->status() != PdfPageImages::Status::ready) {
    // A missing module and an unreadable document both end up here; the module's own message, when
    // there is one, says more than the general text.
    const QString moduleError = PdfPageImages::moduleError();
    message_->setText(moduleError.isEmpty() ? QStringLiteral("No se pudo renderizar el PDF.") : moduleError);
    stack_->setCurrentWidget(message_);
    return;
  }
  if (images_->pageCount() == 0) {
    message_->setText(QStringLiteral("Documento sin páginas."));
    stack_->setCurrentWidget(message_);
    return;
  }
  readGeometry();
  stack_->setCurrentWidget(body_);
  // A new document starts at page 1 with its own page count and keeps the zoom in use.
  if (controls_) controls_->sync(1, int(aspects_.size()), controls_->zoom());
  relayout();
}

// The pages' sizes: the first page's stands for every page until all are read.
void PdfSignViewer::readGeometry() {
  aspects_.clear();
  for (int i = 0; i < images_->pageCount(); ++i) {
    const PdfPageGeometry page = images_->geometry(i);
    // The aspect is width over height: `relayout` divides by it, so a page 600 px wide with aspect
    // 0.75 becomes 800 px high.
    aspects_ << PdfViewerGeometry::aspectOf(page.width, page.height, page.rotation);
  }
  rail_->setPages(aspects_);
}

void PdfSignViewer::setPage(int page) {
  ownerPage_ = page;
  // Jumps only for a page the controls do not show yet. The page that scrolling just reported
  // comes back from the owner unchanged and must not start a jump.
  if (controls_ && page != controls_->currentPage()) jumpTo(page - 1);
}

void PdfSignViewer::setPlacement(const SignaturePlacement& placement, bool overlayShown) {
  placement_ = placement;
  overlayShown_ = overlayShown;
  placeOverlay();
  // The rail marks two things, the page in view and the page that carries the signature.
  rail_->setSelected(controls_ ? controls_->currentPage() - 1 : 0, placement.page - 1);
  revealThumbnail();
}

void PdfSignViewer::revealPlacement() {
  // The wish is kept until it can be met: `relayout`, new page sizes and a changed scroll range
  // each try again.
  revealPending_ = true;
  tryReveal();
}

void PdfSignViewer::tryReveal() {
  const int index = placement_.page - 1;
  // Only at the size it is shown at: before that the pages are laid out at a stand-in width, or their
  // heights are the first page's.
  if (!revealPending_ || !isVisible() || !images_->geometryFinal() || index < 0 || index >= heights_.size()) return;
  const QRectF page = canvas_->pageRect(index);
  const QRectF box = SignatureRectConverter::toVisual(page.size(), placement_).translated(page.topLeft());
  const int viewport = scroll_->viewport()->height();
  // Puts the box's centre in the middle of the view, within the scrollable range. With a view 800
  // px high and a canvas of 3000, a centre at 1500 gives 1100, one at 200 gives 0 and one at 2900
  // gives 2200.
  const int wanted = std::clamp(int(box.center().y() - viewport / 2.0), 0, std::max(0, canvas_->minimumHeight() - viewport));
  QScrollBar* bar = scroll_->verticalScrollBar();
  // The scroll bar has not caught up with the new canvas height and would cut the value short; its
  // `rangeChanged` brings us back here.
  if (bar->maximum() < wanted) return;
  revealPending_ = false;
  // A jump still running would move the view away again at its next step.
  jump_->stop();
  bar->setValue(wanted);
}

void PdfSignViewer::setShowThumbs(bool show) {
  if (show == options_.showThumbs) return;
  options_.showThumbs = show;
  relayout();
}

void PdfSignViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void PdfSignViewer::syncFromControls() {
  // Focus mode hides the rail whatever the option says; `relayout` and `fitPage` apply the same
  // rule, so the three must stay alike.
  const bool thumbs = options_.showThumbs && !(controls_ && controls_->focus());
  railScroll_->setVisible(thumbs);
  divider_->setVisible(thumbs);
  relayout();
  if (controls_) rail_->setSelected(controls_->currentPage() - 1, placement_.page - 1);
  revealThumbnail();
}

// The rail follows the page in view: its thumbnail is brought into sight.
void PdfSignViewer::revealThumbnail() {
  const int index = rail_->selected();
  // Each page is revealed once, so the rail is not pulled back while the user scrolls it. A hidden
  // rail records nothing, which leaves the page to be revealed once the rail is shown.
  if (index == revealedThumb_ || !railScroll_->isVisible() || index < 0 || index >= aspects_.size()) return;
  revealedThumb_ = index;
  QScrollBar* bar = railScroll_->verticalScrollBar();
  railReveal_->stop();
  railReveal_->setStartValue(bar->value());
  railReveal_->setEndValue(int(PdfViewerGeometry::revealOffset(rail_->itemTop(index), bar->maximum())));
  railReveal_->start();
}

void PdfSignViewer::fitPage() {
  if (!controls_ || aspects_.isEmpty()) return;
  const bool thumbs = options_.showThumbs && !controls_->focus();
  // The same width that `relayout` uses. The scroll bar's width is taken off whether or not it is
  // showing, so its appearing does not resize the pages.
  const double available =
      width() - (thumbs ? PdfThumbnailRail::kWidth + 1 : 0) - scroll_->verticalScrollBar()->sizeHint().width();
  const int index = std::clamp(controls_->currentPage() - 1, 0, int(aspects_.size()) - 1);
  const double zoom = PdfViewerGeometry::fitZoom(available, scroll_->viewport()->height(), aspects_.at(index));
  // `applyZoom` returns at once for an unchanged zoom, so the page is brought into place from
  // here.
  if (zoom == controls_->zoom()) {
    jumpTo(index);
    return;
  }
  applyZoom(zoom);
}

bool PdfSignViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != scroll_->viewport() || !controls_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (!(wheel->modifiers() & Qt::ControlModifier)) break;
      const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
      // The two factors undo each other (1.25 × 0.8 = 1), so one step in and one step out return
      // to the same zoom.
      if (delta != 0) controls_->setZoom(controls_->zoom() * (delta > 0 ? 1.25 : 0.8));
      // Taken even when the delta is zero, so a wheel turn with Ctrl held does not scroll the
      // pages.
      return true;
    }
    case QEvent::NativeGesture: {
      // A touchpad's pinch arrives whole from the platform.
      auto* gesture = static_cast<QNativeGestureEvent*>(event);
      if (gesture->gestureType() != Qt::ZoomNativeGesture) break;
      // The gesture's value is a relative change: 0.1 at zoom 2 asks for 2.2.
      controls_->setZoom(controls_->zoom() * (1 + gesture->value()));
      return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      return pinch(event);
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

bool PdfSignViewer::pinch(QEvent* event) {
  auto* touch = static_cast<QTouchEvent*>(event);
  // Several fingers may move in one event; only the last zoom asked for is applied, once, after
  // all points are read.
  std::optional<double> zoom;
  for (const QEventPoint& point : touch->points()) {
    switch (point.state()) {
      case QEventPoint::Pressed: pinch_.press(point.id(), point.position(), controls_->zoom()); break;
      case QEventPoint::Updated:
        if (const auto asked = pinch_.move(point.id(), point.position())) zoom = asked;
        break;
      case QEventPoint::Released: pinch_.release(point.id()); break;
      default: break;
    }
  }
  if (event->type() == QEvent::TouchCancel) {
    // A cancelled touch sends no release for its fingers, so they are let go here and do not count
    // in the next gesture.
    for (const QEventPoint& point : touch->points()) pinch_.release(point.id());
  }
  if (zoom) applyZoom(*zoom);
  // One finger still drags and scrolls as a mouse would.
  return pinch_.fingers() >= 2;
}

void PdfSignViewer::relayout() {
  if (aspects_.isEmpty()) return;
  const bool thumbs = options_.showThumbs && !(controls_ && controls_->focus());
  railScroll_->setVisible(thumbs);
  divider_->setVisible(thumbs);
  const double available = width() - (thumbs ? PdfThumbnailRail::kWidth + 1 : 0) - scroll_->verticalScrollBar()->sizeHint().width();
  const double zoom = controls_ ? controls_->zoom() : 1.0;
  const double pageWidth = PdfViewerGeometry::pageWidth(available, zoom);
  QList<double> heights;
  for (const double aspect : aspects_) heights << pageWidth / aspect;
  // Many paths lead here, and most change nothing. The heights are compared as well because the
  // real page sizes may arrive while the width stays the same.
  if (pageWidth == pageWidth_ && heights == heights_) return;
  pageWidth_ = pageWidth;
  heights_ = heights;
  canvas_->setLayout(pageWidth, heights, PdfPagesCanvas::kMargin);
  // The canvas is centred in the viewport once the scroll area lays it out.
  QTimer::singleShot(0, this, [this] { placeOverlay(); });
  // Placed at once too, so the box does not keep its old size until the timer runs.
  placeOverlay();
  tryReveal();
}

void PdfSignViewer::placeOverlay() {
  const int index = placement_.page - 1;
  // A placement on a page this document does not have hides the box.
  if (!overlayShown_ || index < 0 || index >= heights_.size()) {
    overlay_->hide();
    return;
  }
  const QRectF page = canvas_->pageRect(index);
  const QRectF box =
      SignatureRectConverter::clampToPage(page.size(), SignatureRectConverter::toVisual(page.size(), placement_));
  // The box is in the page's own coordinates; the page's corner is passed separately to put it on
  // the canvas.
  overlay_->setBox(page.topLeft(), page.size(), box);
  overlay_->show();
  overlay_->raise();
}

void PdfSignViewer::onScroll() {
  if (heights_.isEmpty() || !controls_) return;
  // Offsets as the geometry counts them: from the top of the list, its margin included.
  const double offset = scroll_->verticalScrollBar()->value();
  const int index = PdfViewerGeometry::currentIndex(heights_, offset, scroll_->viewport()->height());
  if (index + 1 == controls_->currentPage()) return;
  // The controls learn the page before the signal goes out: when the owner answers with `setPage`,
  // the numbers already match and no jump starts.
  controls_->sync(index + 1, int(heights_.size()), controls_->zoom());
  emit pageChanged(index + 1);
}

void PdfSignViewer::jumpTo(int index) {
  if (heights_.isEmpty()) return;
  // A page outside the document goes to the nearest one: index 8 of 5 pages becomes 4.
  const int clamped = std::clamp(index, 0, int(heights_.size()) - 1);
  jumpTarget_ = clamped;
  jump_->stop();
  jump_->setStartValue(scroll_->verticalScrollBar()->value());
  jump_->setEndValue(int(PdfViewerGeometry::offsetFor(heights_, clamped)));
  jump_->start();
}

void PdfSignViewer::applyZoom(double zoom) {
  if (!controls_ || zoom == controls_->zoom()) return;
  // Noted before the zoom changes, since the same scroll offset can fall on another page once the
  // heights are new. The jump waits a turn so that the scroll area can take the new height first.
  const int page = controls_->currentPage();
  controls_->sync(page, int(heights_.size()), zoom);
  QTimer::singleShot(0, this, [self = QPointer<PdfSignViewer>(this), page] {
    if (self) self->jumpTo(page - 1);
  });
}

SignaturePlacement PdfSignViewer::moveHereCandidate(int index, QPointF inPage) const {
  const QSizeF size = canvas_->pageRect(index).size();
  // Sized against the target page, which may differ in shape from the page the box stands on now.
  const QRectF current = SignatureRectConverter::toVisual(size, placement_);
  QRectF centred(QPointF(0, 0), current.size());
  // Centred on the pointer: a 200 × 80 box asked for at (300, 400) gets its corner at (200, 360),
  // before it is clamped to the page.
  centred.moveCenter(inPage);
  return SignatureRectConverter::toNormalized(index + 1, size, SignatureRectConverter::clampToPage(size, centred));
}

void PdfSignViewer::showMenu(int index, QPointF inPage, QPoint global) {
  if (!options_.moveHereMenu || !moveHereEnabled_) return;
  // Worked out before the menu opens and captured by value, so a scroll or zoom meanwhile does not
  // change the spot that was clicked.
  const SignaturePlacement candidate = moveHereCandidate(index, inPage);
  // A dark panel over the light pages, in either theme.
  auto* menu = new AppMenu(this, AppMenu::Look::dark);
  menu->setObjectName(QStringLiteral("MoveHereMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* move = menu->addAction(MaterialIcons::icon(PdfSignatureGlyphs::move, ColorRole::toastText),
                                  QStringLiteral("Mover firma aquí"));
  move->setData(QStringLiteral("move"));
  connect(move, &QAction::triggered, this, [this, candidate] { emit moveHere(candidate); });
  // `popup` returns at once; the menu lives on after this method and deletes itself when closed.
  menu->popup(global);
}

}  // namespace tallora
