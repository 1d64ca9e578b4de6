#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// One cell of the checkout's tab bar: an icon and a label side by side. The
// selected cell is drawn in the accent blue with a bar along its bottom edge;
// the change animates. It takes the keyboard focus: Space or Enter selects it.
class PosCheckoutTab : public QWidget {
  Q_OBJECT

 public:
  PosCheckoutTab(char16_t icon, const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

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
  char16_t icon_;
  QString label_;
  bool selected_ = false;
  bool hovered_ = false;
  // 0 unselected … 1 selected.
  double emphasis_ = 0;
  QVariantAnimation* animation_;
};

}  // namespace tallora
