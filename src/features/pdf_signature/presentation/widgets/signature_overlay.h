#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace tallora {

// The signature box on its page: dragged to move, resized by its corner
// handle while selected, always kept on the page and at least 24 pixels each
// way. The owner places it at the page's origin; it sizes itself to the box.
class SignatureOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHandle = 24;

  explicit SignatureOverlay(QWidget* parent = nullptr);

  // The page it sits on (its origin in the parent) and the box in page pixels.
  void setBox(QPointF pageOrigin, QSizeF pageSize, const QRectF& rect);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  // The box shown: the one being dragged, else the one given.
  QRectF shownRect() const { return drag_.value_or(rect_); }
  // How much the icon and "Firma electrónica" shrink to fit whole in a box
  // of `boxSize` (1 when they fit at their own size); never cut.
  static double labelScale(QSizeF boxSize);

 signals:
  void changed(const QRectF& rect);
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void place();

  QPointF origin_;
  QSizeF pageSize_;
  QRectF rect_;
  std::optional<QRectF> drag_;
  bool selected_ = true;
  bool resizing_ = false;
  bool pressed_ = false;
  QPointF pressAt_;
  QRectF pressRect_;
};

}  // namespace tallora
