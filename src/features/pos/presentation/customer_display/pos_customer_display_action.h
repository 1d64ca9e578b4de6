#pragma once

#include <QAbstractButton>

namespace tallora {

// The point of sale's title-bar tile that opens the customer display, or
// brings back the one already open. Always enabled.
class PosCustomerDisplayAction : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kSize = 40;

  explicit PosCustomerDisplayAction(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void open();

  bool hovered_ = false;
};

}  // namespace tallora
