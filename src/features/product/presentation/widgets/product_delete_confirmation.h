#pragma once

#include "features/product/domain/entities/product.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QPushButton;

namespace tallora {

class ErrorCard;

// Deletes the product and answers none, or answers the message to show
// because it was not deleted.
using ProductDeleteAction = std::function<QCoro::Task<std::optional<QString>>()>;

// The confirmation before a product is deleted: the product's card, the
// delete action's error when it refuses, and "Cancelar" and "Eliminar".
// Emits `closed` once, with true after a deletion and false on "Cancelar".
class ProductDeleteConfirmation : public QWidget {
  Q_OBJECT

 public:
  ProductDeleteConfirmation(ProductSummary product, ProductDeleteAction onDelete, QWidget* parent = nullptr);

  // The card's second line: code · category, code, category, or the type.
  static QString secondaryLine(const ProductSummary& product);

  bool isDeleting() const { return deleting_; }
  std::optional<QString> errorMessage() const { return error_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* cancelButton() const { return cancel_; }
  // True while the buttons stand in one row.
  bool actionsInRow() const { return inRow_; }

  void confirm();
  void cancel();

 signals:
  void closed(bool deleted);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runDelete(QPointer<ProductDeleteConfirmation> self, ProductDeleteAction onDelete);
  void render();
  void relayoutActions();

  ProductSummary product_;
  ProductDeleteAction onDelete_;
  bool deleting_ = false;
  bool done_ = false;
  bool inRow_ = true;
  std::optional<QString> error_;
  ErrorCard* errorBox_;
  QWidget* actions_;
  QPushButton* cancel_;
  QPushButton* delete_;
};

class ProductDeletePresenter {
 public:
  // A dialog on the desktop (not closed by a tap outside), a bottom sheet on a
  // phone platform. True once deleted; false when cancelled or dismissed.
  static QCoro::Task<bool> show(QWidget* context, ProductDeleteAction onDelete, ProductSummary product);
};

}  // namespace tallora
