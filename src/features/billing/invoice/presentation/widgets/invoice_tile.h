#pragma once

#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QDateTime;
class QLabel;

namespace tallora {

class ElidedLabel;

// The round mark of an invoice's status: its receipt on the status's tint,
// with a dot in the status's colour at the lower right, ringed in the page's
// colour so it reads over the tint.
class InvoiceStatusAvatar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDiameter = 42;
  static constexpr int kDot = 14;

  explicit InvoiceStatusAvatar(const QString& status, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString status_;
};

// One invoice of the narrow list: the status avatar, or its checkbox while
// invoices are picked; the customer in bold over the invoice's number; the
// total over the emission's day or hour. Taps and long presses go to the list
// under it; only the checkbox answers by itself.
class InvoiceTile final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 68;
  // The text's left edge: where the divider under a tile begins.
  static constexpr int kTextInset = 72;

  // `picked` is none while no invoice is picked (the avatar leads), else
  // whether this one is.
  InvoiceTile(const InvoiceSummary& row, std::optional<bool> picked, QWidget* parent = nullptr);

  // A divider under the tile, from the text's edge (every tile but the last).
  void setDivided(bool divided);

  // "HH:mm" for an invoice of today, "dd MMM HH:mm" for another day, in local time.
  static QString dateText(const QDateTime& emission);

  QCheckBox* checkBox() const { return check_; }
  InvoiceStatusAvatar* avatar() const { return avatar_; }
  ElidedLabel* nameLabel() const { return name_; }
  ElidedLabel* numberLabel() const { return number_; }
  QLabel* totalLabel() const { return total_; }
  QLabel* dateLabel() const { return date_; }

 signals:
  // The checkbox was changed: the list toggles this invoice.
  void toggleRequested(const QString& id);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString id_;
  QCheckBox* check_ = nullptr;
  InvoiceStatusAvatar* avatar_ = nullptr;
  ElidedLabel* name_;
  ElidedLabel* number_;
  QLabel* total_;
  QLabel* date_;
  bool divided_ = false;
};

}  // namespace tallora
