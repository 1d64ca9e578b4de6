#pragma once

#include <QMenu>

namespace tallora {

// A popup menu in the app's look: a rounded surface of the theme with spaced
// rows and rounded highlights. Where the screen blends windows it floats on a
// soft shadow, painted on a see-through window; elsewhere a see-through
// window would show black around it, so the window is the surface itself,
// cut to its rounded shape. The dark look is a dark panel in both themes, for
// a menu over a document's light pages.
class AppMenu : public QMenu {
  Q_OBJECT

 public:
  enum class Look { surface, dark };

  static constexpr int radius = 12;

  explicit AppMenu(QWidget* parent = nullptr, Look look = Look::surface);
  Look look() const { return look_; }
  // The room its shadow takes around the surface: none without one.
  int shadowMargin() const { return floating_ ? kShadow : 0; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr int kShadow = 12;

  void applyTheme();

  Look look_;
  // Decided once, before its window exists: a window is made see-through
  // when it is created.
  bool floating_;
};

}  // namespace tallora
