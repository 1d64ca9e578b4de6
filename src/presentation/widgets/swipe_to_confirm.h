#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// Guards an irreversible action behind a horizontal swipe: the round thumb is
// dragged along a pill-shaped track, and only a release at 78 % of the travel
// or beyond confirms; `confirmed` follows 180 ms later, once per swipe. A
// shorter release slides the thumb back in 320 ms. While disabled or loading
// the thumb does not move (loading shows a spinner in place of the label).
// The owner calls `reset` to offer the control again after a confirmation.
class SwipeToConfirm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 70;
  static constexpr int kThumb = 60;
  static constexpr int kMargin = 5;
  static constexpr double kThreshold = 0.78;

  SwipeToConfirm(QString label, char16_t icon, QWidget* parent = nullptr);

  void setActive(bool enabled, bool loading);
  // Back to rest at once, ready for another swipe when active.
  void reset();

  QString centerText() const;
  // "Deslizar para …", as announced to accessibility.
  QString semanticLabel() const;
  double offset() const { return offset_; }
  double travel() const;
  double progress() const;
  bool isConfirmed() const { return confirmed_; }
  bool canInteract() const { return enabled_ && !loading_ && !confirmed_; }
  QRect thumbRect() const;

 signals:
  void confirmed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QSize sizeHint() const override { return {320, kHeight}; }

 private:
  void confirm();
  void updateShimmer();

  QString label_;
  char16_t icon_;
  bool enabled_ = true;
  bool loading_ = false;
  bool confirmed_ = false;
  bool dragging_ = false;
  double offset_ = 0;
  double pressX_ = 0;
  double pressOffset_ = 0;
  double shimmer_ = 0;
  QVariantAnimation* wave_;
  QVariantAnimation* back_;
};

}  // namespace tallora
