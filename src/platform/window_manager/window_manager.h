#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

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

  QWidget* window() const;

 signals:
  void maximizedChanged(bool maximized);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> view_;
};

}  // namespace tallora
