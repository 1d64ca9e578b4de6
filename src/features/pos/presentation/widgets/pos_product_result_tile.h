#pragma once

#include "features/product/domain/entities/product.h"

#include <QWidget>

class QLabel;

namespace tallora {

class ElidedLabel;

// One product found by the point of sale's search: an icon for its kind, the
// name, its code and unit, its kind and category, and the final price.
class PosProductResultTile : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { service, inventory, product };

  static constexpr int kMinimumHeight = 76;

  explicit PosProductResultTile(const ProductSummary& product, QWidget* parent = nullptr);

  const ProductSummary& product() const { return product_; }

  // The name, "Producto" when blank.
  static QString titleOf(const ProductSummary& product);
  // The main code (else the auxiliary code) and the unit, joined by " · "; empty without any.
  static QString primaryDetailOf(const ProductSummary& product);
  // "Servicio", "Inventario" or "Producto" and the category; empty for a plain
  // product without category.
  static QString secondaryDetailOf(const ProductSummary& product);
  // "$" and the final price with two decimals.
  static QString priceOf(const ProductSummary& product);
  // A service wins over inventory.
  static Kind kindOf(const ProductSummary& product);

  QString title() const;
  QString primaryDetail() const;
  QString secondaryDetail() const;
  QString price() const;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ProductSummary product_;
  QLabel* icon_;
  ElidedLabel* title_;
  ElidedLabel* primary_;
  ElidedLabel* secondary_;
  QLabel* price_;
};

}  // namespace tallora
