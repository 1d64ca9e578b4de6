#pragma once

#include "features/product/domain/entities/product.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tallora {

// One narrow row. For those who may manage products, dragging it to the left
// uncovers "Editar" and "Eliminar"; a tap closes an open row, else opens the
// product.
class ProductMobileTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kActionsWidth = 176;

  ProductMobileTile(ProductSummary product, bool mayManage, std::function<void()> onTap, std::function<void()> onEdit,
                    std::function<void()> onDelete, QWidget* parent = nullptr);
  double reveal() const { return reveal_; }
  // The end of a drag: flings faster than 250 per second decide, else the
  // reveal of at least 0.45 opens.
  void settle(double velocity);
  void dragBy(double dx);
  void beginDrag();
  void tap();
  QWidget* actionsPanel() const { return actions_; }
  // Sets the reveal at once, without animation.
  void setReveal(double value);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void animateTo(double target);
  void place();

  ProductSummary product_;
  bool mayManage_;
  std::function<void()> onTap_;
  QWidget* content_;
  QWidget* actions_ = nullptr;
  QVariantAnimation* animation_;
  double reveal_ = 0;
  double drag_ = 0;
  bool dragging_ = false;
  bool moved_ = false;
  QPointF pressAt_;
  QPointF lastAt_;
  QElapsedTimer lastMove_;
  double velocity_ = 0;
};

}  // namespace tallora
