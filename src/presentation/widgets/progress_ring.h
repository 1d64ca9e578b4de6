#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// An indeterminate circular progress indicator that spins while shown.
class ProgressRing : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressRing(int diameter, QColor color, QWidget* parent = nullptr);

  void setColor(const QColor& color);
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int diameter_;
  QColor color_;
  QVariantAnimation* spin_;
};

}  // namespace tallora
