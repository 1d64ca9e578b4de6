#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tallora {

// The shared remote of the signing viewer: the page's toolbar and the
// viewer's own read its page, page count, zoom and focus mode and drive the
// attached viewer through it. It belongs to the page and outlives viewers.
class PdfViewerControls : public QObject {
  Q_OBJECT

 public:
  using JumpHandler = std::function<void(int index)>;
  using ZoomHandler = std::function<void(double zoom)>;

  explicit PdfViewerControls(QObject* parent = nullptr) : QObject(parent) {}

  int currentPage() const { return currentPage_; }
  int pageCount() const { return pageCount_; }
  double zoom() const { return zoom_; }
  bool focus() const { return focus_; }
  // "125%".
  QString zoomLabel() const;

  void step(int delta) { jumpTo(currentPage_ + delta); }
  // Asks the viewer to scroll there; the page itself changes only as the viewer scrolls.
  void jumpTo(int page);
  void setZoom(double zoom);
  void resetZoom();
  // "Ajustar página": the current page whole in view.
  void fitPage();
  void toggleFocus();
  // Stores the viewer's values (clamped) and tells listeners when any changed.
  void sync(int page, int pageCount, double zoom);

  void attach(const void* viewer, JumpHandler jump, ZoomHandler zoom, std::function<void()> fit = {});
  void detach(const void* viewer);

 signals:
  void changed();

 private:
  int currentPage_ = 1;
  int pageCount_ = 1;
  double zoom_ = 1.0;
  bool focus_ = false;
  const void* viewer_ = nullptr;
  JumpHandler jump_;
  ZoomHandler zoomHandler_;
  std::function<void()> fitHandler_;
};

}  // namespace tallora
