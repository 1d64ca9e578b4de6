#pragma once

#include <QMenu>

namespace tallora {

// A popup menu in the app's look: a rounded surface of the theme with spaced
// rows, rounded highlights and a soft shadow around it. The dark look is a
// dark panel in both themes, for a menu over a document's light pages.
class AppMenu : public QMenu {
  Q_OBJECT

 public:
  enum class Look { surface, dark };

  static constexpr int shadowMargin = 12;
  static constexpr int radius = 12;

  explicit AppMenu(QWidget* parent = nullptr, Look look = Look::surface);
  Look look() const { return look_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTheme();

  Look look_;
};

}  // namespace tallora
