#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tallora {

class PosInlinePrice;
class PosProductPicker;

// One sale line: name and code, the quantity with its -1/+1 buttons, the
// editable unit price and the delete button.
class PosInvoiceItemRow : public QWidget {
  Q_OBJECT

 public:
  PosInvoiceItemRow(const QString& productId, QWidget* parent = nullptr);

  void display(const PosItem& item, bool enabled);
  QString productId() const { return productId_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* quantityLabel() const { return quantity_; }
  QPushButton* decreaseButton() const { return decrease_; }
  QPushButton* increaseButton() const { return increase_; }
  QPushButton* deleteButton() const { return delete_; }
  PosInlinePrice* price() const { return price_; }

  // 3.0 as "3", 1.5 as "1.5".
  static QString formatQuantity(double quantity);

 signals:
  void decreaseRequested();
  void increaseRequested();
  void deleteRequested();
  void priceChanged(double price);

 private:
  QString productId_;
  QLabel* name_;
  QLabel* code_;
  QLabel* quantity_;
  QPushButton* decrease_;
  QPushButton* increase_;
  QPushButton* delete_;
  PosInlinePrice* price_;
  // What the last display showed in full.
  std::optional<PosItem> shown_;
  bool shownEnabled_ = false;
};

// The middle column of the desktop point of sale: the product search and the
// lines of the sale. Every change goes straight to the sale's cart operations.
class PosInvoiceDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosInvoiceDetailsPanel(QWidget* parent = nullptr);

  PosProductPicker* picker() const { return picker_; }
  QPushButton* addButton() const { return add_; }
  PosInvoiceItemRow* row(const QString& productId) const { return rows_.value(productId); }
  QList<PosInvoiceItemRow*> rows() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  std::shared_ptr<PosNotifier> pos() const;

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> subscription_;
  PosProductPicker* picker_;
  QPushButton* add_;
  QWidget* empty_;
  QWidget* list_;
  QWidget* scroll_ = nullptr;
  QVBoxLayout* listLayout_;
  QHash<QString, PosInvoiceItemRow*> rows_;
};

}  // namespace tallora
