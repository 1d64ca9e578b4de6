#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QAbstractScrollArea>
#include <QList>

class QScrollBar;
class QTimer;
class QVariantAnimation;

namespace tallora {

class PosInvoiceItemRow;

// The lines of the sale in the cart column, however many: the list is as tall
// as all its lines (they are all the same height for a given width), but only
// the lines in view, and one more on each side, have a row; rows are given
// other lines as the list scrolls, changes or is resized. A line whose row
// holds the focus (or a price being edited) keeps its row while it is out of
// view. The rows speak for their lines by product id.
// The scroll bar is laid over the rows' right edge, where each row keeps room
// for it: the lines outgrowing the view never narrow the rows, so they are not
// laid out and painted again when it appears.
class PosCartLineList : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kFlashMs = 1600;

  explicit PosCartLineList(QWidget* parent = nullptr);

  // The sale's lines in order; a row already showing a line keeps it.
  void setLines(const QList<PosItem>& items, bool enabled);
  int lineCount() const { return int(items_.size()); }
  // The line of `productId`, or -1.
  int indexOf(const QString& productId) const;
  // The height of every line at the list's width.
  int lineHeight() const { return lineHeight_; }

  // The row of a line, nullptr when the line has none (out of view).
  PosInvoiceItemRow* row(const QString& productId) const;
  // The rows that show a line, in the order of their lines.
  QList<PosInvoiceItemRow*> rows() const;

  // Tints the line of `productId` for a moment, fading out, and scrolls it
  // into view: the line a spoken command just changed.
  void flashLine(const QString& productId);
  // The line being tinted, empty when none.
  QString flashingLine() const;

  // The bar the cashier sees, over the right edge of the rows; verticalScrollBar()
  // is hidden and follows it.
  QScrollBar* overlayBar() const { return bar_; }

  // Scrolls as little as needed to show line `index` whole.
  void scrollToLine(int index);
  // Scrolls line `index` into view and gives its row the focus (nothing out of range).
  void focusLine(int index);

 signals:
  void decreaseRequested(const QString& productId);
  void increaseRequested(const QString& productId);
  void deleteRequested(const QString& productId);
  void priceChanged(const QString& productId, double price);
  void editRequested(const QString& productId);
  // Escape on a line, or ↑/↓ past the first or the last one.
  void leaveRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  PosInvoiceItemRow* makeRow();
  // Rows enough for a full view: the lines in it, two in part and the overscan.
  int rowsForView() const;
  void makeSpareRow();
  bool isHeld(PosInvoiceItemRow* row) const;
  void measure();
  void updateScrollRange();
  void place();
  void placeBar();

  void applyFlash();

  QList<PosItem> items_;
  QString flashId_;
  QVariantAnimation* flash_ = nullptr;
  bool enabled_ = true;
  int lineHeight_ = 56;
  int measuredWidth_ = -1;
  // Never shown: measures the height of a line.
  PosInvoiceItemRow* probe_ = nullptr;
  // Every row made, bound to a line or free (hidden).
  QList<PosInvoiceItemRow*> pool_;
  // Makes the spare rows a full view needs while the event loop is idle.
  QTimer* reserve_;
  QScrollBar* bar_;
  // The bar's width, kept free at the right of every row.
  int barRoom_ = 0;
};

}  // namespace tallora
