#pragma once

#include "features/pdf_signature/domain/entities/signature_placement.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVariantAnimation;

namespace tallora {

class PdfPageImages;
class PdfPagesCanvas;
class PdfThumbnailRail;
class PdfViewerControls;
class SignatureOverlay;

// The signing page's PDF viewer: every page one below the other at a width
// that follows the zoom, the current page tracked while scrolling, jumps and
// zoom through the shared controls, a thumbnail rail, the signature box on
// its page, and a right-click "Mover firma aquí". It knows nothing of the
// signing state: the owner hands it bytes, page and placement and hears of
// page changes and placement edits.
class PdfSignViewer : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool showThumbs = true;
    bool moveHereMenu = true;
  };

  PdfSignViewer(PdfViewerControls* controls, Options options, QWidget* parent = nullptr);
  ~PdfSignViewer() override;

  void setBytes(const QByteArray& bytes);
  // The owner's current page: a jump when it differs from the controls'.
  void setPage(int page);
  void setPlacement(const SignaturePlacement& placement, bool overlayShown);
  void setMoveHereEnabled(bool enabled) { moveHereEnabled_ = enabled; }
  // Scrolls the placement's box to the middle of the view once the pages are
  // laid out (the signed file opens on its stamp, not at the top).
  void revealPlacement();
  // The owner's width decides whether the thumbnail rail has room.
  void setShowThumbs(bool show);

  // The placement a right click at `inPage` on page `index` would move the box to.
  SignaturePlacement moveHereCandidate(int index, QPointF inPage) const;

  PdfPagesCanvas* canvas() const { return canvas_; }
  QScrollArea* scrollArea() const { return scroll_; }
  SignatureOverlay* overlay() const { return overlay_; }
  PdfThumbnailRail* rail() const { return rail_; }
  PdfPageImages* images() const { return images_; }
  QLabel* message() const { return message_; }
  const QList<double>& pageHeights() const { return heights_; }
  // Zooms so the current page is whole in view ("Ajustar página").
  void fitPage();

 signals:
  void pageChanged(int page);
  void placementChanged(const SignaturePlacement& placement);
  void moveHere(const SignaturePlacement& placement);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Ctrl + wheel and two-finger pinches on the pages zoom; the plain wheel scrolls.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void readGeometry();
  void relayout();
  void placeOverlay();
  void onScroll();
  void jumpTo(int index);
  void applyZoom(double zoom);
  void showMenu(int index, QPointF inPage, QPoint global);
  void syncFromControls();
  void tryReveal();
  void revealThumbnail();
  bool pinch(QEvent* event);

  QPointer<PdfViewerControls> controls_;
  Options options_;
  PdfPageImages* images_;
  // The rail draws the same pages far smaller: its own cache, so the two never evict each other.
  PdfPageImages* thumbImages_;
  QStackedLayout* stack_;
  QLabel* message_;
  QWidget* body_;
  QScrollArea* railScroll_;
  PdfThumbnailRail* rail_;
  QWidget* divider_;
  QScrollArea* scroll_;
  PdfPagesCanvas* canvas_;
  SignatureOverlay* overlay_;
  QVariantAnimation* jump_;
  QVariantAnimation* railReveal_;
  PdfPinch pinch_;
  int revealedThumb_ = -1;
  int jumpTarget_ = -1;
  QList<double> aspects_;
  QList<double> heights_;
  double pageWidth_ = 0;
  SignaturePlacement placement_ = SignaturePlacement::initial(1);
  bool overlayShown_ = false;
  bool moveHereEnabled_ = false;
  bool revealPending_ = false;
  int ownerPage_ = 1;
};

}  // namespace tallora
