#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// A tile of the sale's success view: an icon over a one-line label. It turns
// green and lifts a little under the pointer, shrinks while pressed, and emits
// `activated` for a completed click (or Space and Enter while it has the
// focus). It shows no progress of its own.
class PosReceiptAction : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 76;

  PosReceiptAction(char16_t icon, const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  // The tile's current scale: 1 at rest, 1.015 hovered, 0.97 pressed (animated).
  double scale() const { return scale_; }

  QSize sizeHint() const override { return {120, kHeight}; }
  QSize minimumSizeHint() const override { return {72, kHeight}; }

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setState(bool hovered, bool pressed);

  char16_t icon_;
  QString label_;
  bool hovered_ = false;
  bool pressed_ = false;
  double hover_ = 0;  // 0 at rest, 1 hovered
  double scale_ = 1;
  QVariantAnimation* hoverAnimation_;
  QVariantAnimation* scaleAnimation_;
};

}  // namespace tallora
