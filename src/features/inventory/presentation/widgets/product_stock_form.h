#pragma once

#include "features/inventory/domain/entities/inventory_movement_type.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// What the stock form records: an entry, an exit, or a new counted stock.
enum class ProductStockOperation { add, remove, adjust };

// The form's result. `quantity` is the quantity moved, or the new stock for
// an adjustment (which carries no reason).
struct ProductStockFormData {
  ProductStockOperation operation = ProductStockOperation::add;
  double quantity = 0;
  std::optional<InventoryMovementType> movementType;
  QString referenceType;
  std::optional<QString> observation;
};

// One stock operation of a product: the operation, the quantity, for an entry
// or exit its reason and reference, and an optional note. It sends nothing;
// `finished` reports the data once, or none when closed.
class ProductStockForm : public QWidget {
  Q_OBJECT

 public:
  ProductStockForm(const QString& productName, std::optional<double> currentStock, QWidget* parent = nullptr);

  // The reasons an operation offers, and the reference types (value, label).
  static QList<InventoryMovementType> reasonsOf(ProductStockOperation operation);
  static const QList<std::pair<QString, QString>>& referenceTypes();
  static std::optional<double> parseQuantity(const QString& text);
  // The message for a quantity of `operation`, none when it is valid.
  static std::optional<QString> quantityError(ProductStockOperation operation, const QString& text);

  ProductStockOperation operation() const { return operation_; }
  InventoryMovementType reason() const { return reason_; }
  QString reference() const { return reference_; }
  void selectOperation(ProductStockOperation operation);
  void chooseReason(InventoryMovementType reason);
  void chooseReference(const QString& reference);
  void submit();
  void cancel();

  ProductFormField* quantityField() const { return quantity_; }
  QPlainTextEdit* observationField() const { return observation_; }
  ProductFormDropdown* reasonField() const { return reasonField_; }
  ProductFormDropdown* referenceField() const { return referenceField_; }
  QPushButton* submitButton() const { return submit_; }
  QToolButton* closeButton() const { return close_; }
  QPushButton* operationButton(ProductStockOperation operation) const;
  QLabel* stockLabel() const { return stockLabel_; }

 signals:
  void finished(const std::optional<tallora::ProductStockFormData>& data);

 private:
  void render();
  void finish(const std::optional<ProductStockFormData>& data);

  ProductStockOperation operation_ = ProductStockOperation::add;
  InventoryMovementType reason_ = InventoryMovementType::adjustmentIn;
  QString reference_ = QStringLiteral("STOCK_COUNT");
  bool finished_ = false;
  QList<QPushButton*> operationButtons_;
  ProductFormField* quantity_;
  QLabel* helpLabel_ = nullptr;
  QWidget* reasonBox_;
  ProductFormDropdown* reasonField_;
  ProductFormDropdown* referenceField_;
  QPlainTextEdit* observation_;
  QPushButton* submit_;
  QToolButton* close_;
  QLabel* stockLabel_ = nullptr;
};

// Shows the stock form in a dialog, or in a bottom sheet on a phone narrower
// than 700, and completes with what it records or none.
class ProductStockFormPresenter {
 public:
  static QCoro::Task<std::optional<ProductStockFormData>> show(QWidget* context, std::optional<double> currentStock,
                                                               QString productName);
  // Whether the form opens as a bottom sheet.
  static bool usesBottomSheet(bool phonePlatform, int windowWidth) { return phonePlatform && windowWidth < 700; }
};

}  // namespace tallora

Q_DECLARE_METATYPE(tallora::ProductStockFormData)
