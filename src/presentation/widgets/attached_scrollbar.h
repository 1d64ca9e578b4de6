#pragma once

#include <QWidget>

#include <functional>

class QScrollBar;

namespace tallora {

class ScrollController;

// A scrollbar laid over the right edge of a scrolling child. It owns the
// controller it hands to the builder; the child attaches its scrolling view to it.
// With the thumb always visible the bar shows whenever there is something to
// scroll; otherwise only while the pointer is over the view.
class AttachedScrollbar : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(ScrollController* controller, QWidget* parent)>;

  AttachedScrollbar(const Builder& builder, bool thumbVisibility, QWidget* parent = nullptr);

  ScrollController* controller() const { return controller_; }
  QScrollBar* scrollBar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void updateBar();

  bool thumbVisibility_;
  bool hovered_ = false;
  QScrollBar* bar_;
  ScrollController* controller_;
  QWidget* child_ = nullptr;
};

}  // namespace tallora
