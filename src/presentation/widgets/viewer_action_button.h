#pragma once

#include <QToolButton>

#include <functional>

namespace tallora {

class ProgressRing;

// A borderless square button of the viewer's toolbar: its icon, or a small
// spinner while busy; its label is its tooltip; without an action (or while
// busy) it is disabled.
class ViewerActionButton final : public QToolButton {
  Q_OBJECT

 public:
  ViewerActionButton(const QString& label, char16_t icon, QWidget* parent = nullptr);

  void setAction(std::function<void()> action, bool busy);
  bool isBusy() const { return busy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void paintIcon();

  std::function<void()> action_;
  ProgressRing* spinner_;
  char16_t glyph_;
  bool busy_ = false;
};

}  // namespace tallora
