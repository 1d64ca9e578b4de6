#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/pos/presentation/widgets/pos_product_edit_result.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tallora {

class PosQuantityEditor;

// The form for one sale line's quantity and unit price. It never changes the
// sale: "Guardar cambios" reads both texts and reports them when the quantity
// is a number above 0 and the price one of 0 or more, as the point of sale
// reads typed numbers; otherwise the first wrong field turns red with the
// reason under it ("1.234,50" is refused, never taken as 1.2345), the snack
// bar says which one, and the sheet stays open with the texts as typed.
// Both fields open with every digit the line carries, so saving an untouched
// field never changes it.
// Enter in either field saves, unless it ends a barcode scan: a scanner types
// its code as a burst of keys a few milliseconds apart and then Enter. Such a
// burst is taken back out of the field, which returns to what it held before,
// and the code goes to the scan handler; the sheet stays open.
class PosProductEditSheet : public QWidget {
  Q_OBJECT

 public:
  explicit PosProductEditSheet(const PosItem& item, QWidget* parent = nullptr);

  PosQuantityEditor* quantityEditor() const { return quantity_; }
  QLineEdit* quantityField() const;
  QLineEdit* priceField() const { return price_; }
  QFrame* priceBox() const { return priceBox_; }
  // Why the field's text was refused, or empty.
  QString quantityReason() const;
  QString priceReason() const;

  // How a line's quantity is shown: a whole one without decimals (2), any
  // other with two (1.50).
  QPushButton* saveButton() const { return save_; }
  QToolButton* closeButton() const { return close_; }
  QString subtotalText() const;
  // The last refusal shown, or empty.
  QString message() const { return message_; }

  void submit();

  // A scan is at least kScanMinLength characters typed into one field, each
  // key (and the Enter after the last) at most kScanMaxKeyGapMs after the one
  // before: faster than anyone types, slower than any scanner.
  static constexpr int kScanMinLength = 4;
  static constexpr qint64 kScanMaxKeyGapMs = 30;
  using ScanHandler = std::function<void(const QString& code)>;
  // Where a code scanned into the sheet goes. Without a handler the code is
  // still kept out of the sale line.
  void setScanHandler(ScanHandler handler) { onScan_ = std::move(handler); }

 signals:
  void saved(const PosProductEditResult& result);
  void closeRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The keys typed in a row into one field, and that field as it was before
  // the first of them.
  struct KeyBurst {
    QLineEdit* field = nullptr;
    QString code;
    qint64 lastKeyMs = 0;
    QString fieldText;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
    double quantity = 0;
    double unitPrice = 0;
  };
  // Milliseconds on the app's clock, or on a monotonic one outside an app.
  qint64 keyTimeMs() const;
  // At Enter in `field`: whether the keys before it were a scan, which is
  // then undone in the field and handed over.
  bool takeScan(QLineEdit* field, qint64 nowMs);

  void incrementQuantity();
  void decrementQuantity();
  void syncQuantityText();
  void renderSubtotal();
  // Marks `field` refused for `reason` and says `message`.
  void refuse(QLineEdit* field, const QString& reason, const QString& message);
  // A red border and `reason` under the field, or neither for no reason.
  void markField(QLineEdit* field, const QString& reason);

  const PosItem item_;
  double quantityValue_;
  double unitPrice_;
  PosQuantityEditor* quantity_;
  QLabel* quantityReason_;
  QFrame* priceBox_;
  QLineEdit* price_;
  QLabel* priceReason_;
  QLabel* subtotal_;
  QPushButton* save_;
  QToolButton* close_;
  QString message_;
  bool focused_ = false;
  std::optional<KeyBurst> burst_;
  ScanHandler onScan_;
  QElapsedTimer monotonic_;
};

}  // namespace tallora
