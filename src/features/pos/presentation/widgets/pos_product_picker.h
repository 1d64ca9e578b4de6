#pragma once

#include "features/product/domain/entities/product.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace tallora {

class ProviderContainer;

// The product search of the point of sale: typing searches the establishment's
// products after a short pause; Enter looks the text up as a code (a barcode
// scanner types the code and Enter) and adds the one product with that main
// or auxiliary code. Picking a result adds it as well. After each addition the
// field is cleared and keeps the focus for the next code.
class PosProductPicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSearchDelayMs = 350;

  explicit PosProductPicker(QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QListWidget* results() const { return results_; }
  QString errorMessage() const { return error_; }
  // "Buscando productos...", "Sin resultados" and what found nothing, or empty.
  QString stateText() const;
  bool isAdding() const { return adding_; }

  void searchProducts(const QString& text);
  void submitCode(const QString& code);
  void selectProduct(const ProductSummary& row);
  void render();

 signals:
  void productAdded(const QString& productId);

 private:
  static QCoro::Task<> runSearch(QPointer<PosProductPicker> self, QString query);
  static QCoro::Task<> drainCodes(QPointer<PosProductPicker> self);
  static QCoro::Task<bool> runSubmit(QPointer<PosProductPicker> self, QString code);
  static QCoro::Task<bool> runSelect(QPointer<PosProductPicker> self, ProductSummary row);
  void setError(const QString& message);
  ProviderContainer* container() const;

  QLineEdit* field_;
  QLabel* errorLabel_;
  QLabel* stateLabel_;
  QListWidget* results_;
  QTimer* debounce_;
  QList<ProductSummary> rows_;
  QString query_;
  QString error_;
  QStringList pendingCodes_;
  bool draining_ = false;
  bool adding_ = false;
  bool searching_ = false;
};

}  // namespace tallora
