#pragma once

#include <QMenu>

namespace tallora {

// A popup menu in the app's look: a rounded surface of the theme with spaced
// rows, rounded highlights and a soft shadow around it.
class AppMenu : public QMenu {
  Q_OBJECT

 public:
  static constexpr int shadowMargin = 12;
  static constexpr int radius = 12;

  explicit AppMenu(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTheme();
};

}  // namespace tallora
