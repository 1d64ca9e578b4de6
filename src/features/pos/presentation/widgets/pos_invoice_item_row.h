#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/widgets/elided_label.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace tallora {

class PosInlinePrice;

// One sale line: name and code, the quantity with its -1/+1 buttons, the
// editable unit price, the edit and delete buttons. The line takes the focus
// (a click, Tab, ↑ from the search): Enter or a double click opens its edit
// sheet, ↑/↓ move to the line above or below, Escape goes back to the search.
// The cart builds only the lines it shows: a row shows one product's line at a
// time and is given another one as the cart scrolls.
class PosInvoiceItemRow : public QWidget {
  Q_OBJECT

 public:
  explicit PosInvoiceItemRow(const QString& productId = {}, QWidget* parent = nullptr);

  // Shows the line of `productId` from now on (empty: none); a price being
  // edited is dropped when the product changes.
  void bind(const QString& productId);
  void display(const PosItem& item, bool enabled);
  QString productId() const { return productId_; }
  ElidedLabel* nameLabel() const { return name_; }
  AmountLabel* quantityLabel() const { return quantity_; }
  QPushButton* decreaseButton() const { return decrease_; }
  QPushButton* increaseButton() const { return increase_; }
  QPushButton* deleteButton() const { return delete_; }
  QToolButton* editButton() const { return edit_; }
  PosInlinePrice* price() const { return price_; }

  // Below this width (the room left of the trailing room) the controls go under the name.
  static constexpr int kStackBelow = 560;
  bool isStacked() const { return stacked_; }
  // Room kept free at the right edge, past the usual margin: the list's scroll
  // bar is drawn over it.
  void setTrailingRoom(int room);
  // The height of a line `width` wide; every line has it, with or without a code.
  int heightAt(int width);

  // How strongly the row is tinted as the line a spoken command just
  // changed: 1 at the change, fading to 0.
  void setFlash(double strength);
  double flash() const { return flash_; }

  // 3.0 as "3", 1.5 as "1.5".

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
  void paintEvent(QPaintEvent* event) override;

 private:
  void placeParts(bool stacked);
  bool stacksAt(int width) const { return width - trailingRoom_ < kStackBelow; }

  QString productId_;
  double flash_ = 0;
  ElidedLabel* name_;
  ElidedLabel* code_;
  AmountLabel* quantity_;
  QPushButton* decrease_;
  QPushButton* increase_;
  QPushButton* delete_;
  QToolButton* edit_;
  PosInlinePrice* price_;
  QGridLayout* grid_ = nullptr;
  QWidget* text_ = nullptr;
  QWidget* controls_ = nullptr;
  bool stacked_ = false;
  int trailingRoom_ = 0;
  bool enabled_ = true;
  // What the last display showed in full.
  std::optional<PosItem> shown_;
};

}  // namespace tallora
