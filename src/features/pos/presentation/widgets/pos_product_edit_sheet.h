#pragma once

#include "features/pos/domain/entities/pos_item.h"
#include "features/pos/presentation/widgets/pos_product_edit_result.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tallora {

class PosQuantityEditor;

// The form for one sale line's quantity and unit price. It never changes the
// sale: "Guardar cambios" reads both texts and reports them when the quantity
// is a finite number above 0 and the price a finite number of 0 or more;
// otherwise it says which one is wrong and stays open with the texts as typed.
// Enter in either field saves.
class PosProductEditSheet : public QWidget {
  Q_OBJECT

 public:
  explicit PosProductEditSheet(const PosItem& item, QWidget* parent = nullptr);

  PosQuantityEditor* quantityEditor() const { return quantity_; }
  QLineEdit* quantityField() const;
  QLineEdit* priceField() const { return price_; }
  QPushButton* saveButton() const { return save_; }
  QToolButton* closeButton() const { return close_; }
  QString subtotalText() const;
  // The last refusal shown, or empty.
  QString message() const { return message_; }

  // A whole quantity without decimals (2), any other with two (1.50).
  static QString formatQuantity(double quantity);

  void submit();

 signals:
  void saved(const PosProductEditResult& result);
  void closeRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void incrementQuantity();
  void decrementQuantity();
  void syncQuantityText();
  void renderSubtotal();
  void refuse(const QString& message);

  double quantityValue_;
  double unitPrice_;
  PosQuantityEditor* quantity_;
  QLineEdit* price_;
  QLabel* subtotal_;
  QPushButton* save_;
  QToolButton* close_;
  QString message_;
  bool focused_ = false;
};

}  // namespace tallora
