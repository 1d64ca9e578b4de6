#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QWidget>

namespace tallora {

// One line of the narrow cart: name, quantity × unit price and the line's
// amount. A tap asks to edit the line; a swipe from right to left past
// kDeleteFraction of the width asks to delete it. The card always springs
// back: the line leaves only when the cart is drawn again without it. A card
// that is not enabled reacts to neither.
class PosProductItemCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinHeight = 82;
  static constexpr double kDeleteFraction = 0.4;

  PosProductItemCard(const PosItem& item, bool highlighted, bool enabled, QWidget* parent = nullptr);

  const PosItem& item() const { return item_; }
  bool isHighlighted() const { return highlighted_; }
  bool isInteractive() const { return enabled_; }
  // "3 × $1.50", the amount "$4.50" and "Toca para editar" (empty when not enabled).
  QString detailText() const;
  QString amountText() const;
  // The width the line's amount is painted in: at least 96, and all it needs.
  int amountRoom() const;
  QString hintText() const;
  double swipeOffset() const { return swipe_; }

 signals:
  void editRequested();
  void deleteRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QSize sizeHint() const override { return {360, kMinHeight}; }
  QSize minimumSizeHint() const override { return {200, kMinHeight}; }

 private:
  PosItem item_;
  bool highlighted_;
  bool enabled_;
  bool pressed_ = false;
  bool swiping_ = false;
  double pressX_ = 0;
  double swipe_ = 0;
};

}  // namespace tallora
