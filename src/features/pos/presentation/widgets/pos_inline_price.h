#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "presentation/widgets/amount_label.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QStackedLayout;

namespace tallora {

// A line's unit price, "$" and two decimals; a double click edits it in place
// behind a "$ " prefix. Only digits, "." and "," can be typed or pasted.
// Enter or leaving the field reports a readable price of 0 or more that
// differs from the current one; an entry that cannot be read keeps the editor
// open, red and focused, so a mistyped price is never dropped in silence nor
// replaced by the old one; while it shows such an entry the sale's checkout
// waits, saying why (PosNotifier::holdEntry). Escape restores the price, as
// does the cell leaving the screen with an entry it refused. The cell is 112
// wide, wider for a price that would not fit whole.
class PosInlinePrice : public QWidget {
  Q_OBJECT

 public:
  explicit PosInlinePrice(QWidget* parent = nullptr);

  void setPrice(double price);
  // The line the price belongs to: a price at which the line would not fit
  // an invoice's amounts is refused like an unreadable one, and says why.
  void setLine(const PosItem& line) { line_ = line; }
  double price() const { return price_; }
  void setEditable(bool editable);
  bool isEditing() const;
  // Set by a refused entry until the cashier types again or editing ends.
  bool isInvalid() const { return invalid_; }
  QLineEdit* editor() const { return editor_; }
  QLabel* prefix() const { return prefix_; }
  QFrame* editorFrame() const { return frame_; }
  AmountLabel* label() const { return label_; }
  void startEditing();
  // Enter: takes a readable entry (reporting a changed price) or refuses it.
  void submit();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void priceChanged(double price);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cancel();
  // Off the screen: a readable entry is taken, a refused one dropped as with Escape.
  void leave();
  void setInvalid(bool invalid);
  // Tells the sale whether this cell shows text it refused (`reason`) or what is billed (empty).
  void holdSale(const QString& reason);

  QStackedLayout* stack_;
  AmountLabel* label_;
  QFrame* frame_;
  QLabel* prefix_;
  QLineEdit* editor_;
  PosItem line_;
  double price_ = 0;
  bool editable_ = true;
  bool invalid_ = false;
  bool finishing_ = false;
  // What the sale was told: why checkout waits on this cell, or empty.
  QString holdReason_;
};

}  // namespace tallora
