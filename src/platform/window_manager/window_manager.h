#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace tallora {

enum class TitleBarStyle { normal, hidden };

struct WindowOptions {
  std::optional<QSize> size;
  bool center = false;
  std::optional<QSize> minimumSize;
  std::optional<QColor> backgroundColor;
  QString title;
  TitleBarStyle titleBarStyle = TitleBarStyle::normal;
  bool windowButtonVisibility = true;
};

// The top-level window that holds a view: options, show, focus, minimise,
// maximise, close and dragging, plus a signal when it is maximised or restored.
class WindowManager : public QObject {
  Q_OBJECT

 public:
  explicit WindowManager(QWidget* view, QObject* parent = nullptr);

  QCoro::Task<> ensureInitialized();
  // Applies the options before the window is first shown.
  QCoro::Task<> waitUntilReadyToShow(const WindowOptions& options);

  void show();
  void focus();
  void minimize();
  void maximize();
  void unmaximize();
  bool isMaximized() const;
  void close();
  // Starts a system move of the window from the current pointer position.
  void startDragging();
  // Starts a system resize of the window from the given edges (one edge, or two for a corner).
  void startResizing(Qt::Edges edges);

  // Width of the band along a frameless window's border that resizes it.
  static constexpr int resizeBorder = 6;
  // Along an edge, this much from a corner counts as the corner.
  static constexpr int resizeCorner = 16;
  // The edges a press at `position` resizes in a window of `size`; none inside the band.
  static Qt::Edges resizeEdgesAt(QPoint position, QSize size);
  static Qt::CursorShape resizeCursorFor(Qt::Edges edges);

  QWidget* window() const;

 signals:
  void maximizedChanged(bool maximized);
  // A press on the border band asked the system to resize the window.
  void resizeStarted(Qt::Edges edges);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchBorder();
  bool handleBorderEvent(QEvent* event);
  void restoreCursorAt(QPoint position);

  QPointer<QWidget> view_;
  QPointer<QWindow> watchedWindow_;
  bool borderCursor_ = false;
};

}  // namespace tallora
