#pragma once

#include <QPointer>
#include <QWidget>

namespace tallora {

class CaptionWindowButton;
class WindowManager;

// The frameless window's caption buttons: minimise, maximise or restore, close.
// The middle button follows the window's maximised state, however it changes.
class DesktopWindowButtons : public QWidget {
  Q_OBJECT

 public:
  // Without a manager the one of the widget's window is looked up once shown.
  explicit DesktopWindowButtons(WindowManager* manager = nullptr, QWidget* parent = nullptr);

  bool isMaximized() const { return maximized_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void bind(WindowManager* manager);
  void setMaximized(bool maximized);

  QPointer<WindowManager> manager_;
  bool maximized_ = false;
  CaptionWindowButton* maximizeButton_;
};

}  // namespace tallora
