#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// One cell of the checkout's tab bar: an icon and a label side by side. The
// selected cell is drawn in the accent blue, bolder, with a bar along its
// bottom edge; the change, and the accent tint under the pointer, ease in
// over 170 ms (at once without interface animations). It takes the keyboard
// focus: Space or Enter selects it.
class PosCheckoutTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kChangeMs = 170;

  PosCheckoutTab(char16_t icon, const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // How far the selected look has come: 0 unselected … 1 selected.
  double emphasis() const { return emphasis_; }
  // How far the hover tint has come: 0 none … 1 full.
  double hoverTint() const { return hover_; }

  QSize sizeHint() const override;
  // A tab never takes less room than its icon and whole label.
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setHovered(bool hovered);
  // Moves `value` to `to` through `animation`, or at once.
  void animate(QVariantAnimation* animation, double& value, double to);

  char16_t icon_;
  QString label_;
  bool selected_ = false;
  bool hovered_ = false;
  double emphasis_ = 0;
  double hover_ = 0;
  QVariantAnimation* animation_;
  QVariantAnimation* hoverAnimation_;
};

}  // namespace tallora
