#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tallora {

class PosInlinePrice;
class PosProductPicker;

// One sale line: name and code, the quantity with its -1/+1 buttons, the
// editable unit price, the edit and delete buttons. The line takes the focus
// (a click, Tab, ↑ from the search): Enter or a double click opens its edit
// sheet, ↑/↓ move to the line above or below, Escape goes back to the search.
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
  QToolButton* editButton() const { return edit_; }
  PosInlinePrice* price() const { return price_; }

  // Below this width the controls go under the name.
  static constexpr int kStackBelow = 560;
  bool isStacked() const { return stacked_; }

  // 3.0 as "3", 1.5 as "1.5".
  static QString formatQuantity(double quantity);

 signals:
  void decreaseRequested();
  void increaseRequested();
  void deleteRequested();
  void priceChanged(double price);
  void editRequested();
  void moveRequested(int delta);
  void leaveRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeParts(bool stacked);

  QString productId_;
  QLabel* name_;
  QLabel* code_;
  QLabel* quantity_;
  QPushButton* decrease_;
  QPushButton* increase_;
  QPushButton* delete_;
  QToolButton* edit_;
  PosInlinePrice* price_;
  QGridLayout* grid_ = nullptr;
  QWidget* text_ = nullptr;
  QWidget* controls_ = nullptr;
  bool stacked_ = false;
  bool enabled_ = true;
  // What the last display showed in full.
  std::optional<PosItem> shown_;
};

// The middle column of the desktop point of sale: the product search and the
// lines of the sale. Every change goes straight to the sale's cart operations;
// a line's edit sheet sets its quantity and price together. After a line is
// added, edited or removed the focus goes back to the search, so the next
// scanned code lands there.
class PosInvoiceDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosInvoiceDetailsPanel(QWidget* parent = nullptr);

  PosProductPicker* picker() const { return picker_; }
  QPushButton* addButton() const { return add_; }
  PosInvoiceItemRow* row(const QString& productId) const { return rows_.value(productId); }
  QList<PosInvoiceItemRow*> rows() const;
  // Opens the edit sheet of the line of `productId` and applies what it saves.
  void editLine(const QString& productId);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void focusRow(int index);
  void focusSearch();
  std::shared_ptr<PosNotifier> pos() const;
  static QCoro::Task<> runEdit(QPointer<PosInvoiceDetailsPanel> self, PosItem item);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> subscription_;
  PosProductPicker* picker_;
  QPushButton* add_;
  QWidget* empty_;
  QWidget* list_;
  QScrollArea* scroll_ = nullptr;
  bool editing_ = false;
  QVBoxLayout* listLayout_;
  QHash<QString, PosInvoiceItemRow*> rows_;
};

}  // namespace tallora
