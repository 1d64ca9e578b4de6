#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace tallora {

// The overall status of the sale as the customer display receives it.
enum class PosCustomerDisplayStatus { idle, sale, processing, success };

namespace pos_customer_display_status {
// "IDLE", "SALE", "PROCESSING", "SUCCESS".
QString apiValue(PosCustomerDisplayStatus status);
// Trimmed and upper-cased; anything unknown (or empty) is idle.
PosCustomerDisplayStatus fromApiValue(const QString& text);
// "PosCustomerDisplayStatus.idle", ...
QString toString(PosCustomerDisplayStatus status);
}  // namespace pos_customer_display_status

// A map whose keys keep the order they were written in, as the snapshot is
// written; `toVariantMap` is what crosses the window channel (the reader looks
// keys up by name).
using OrderedVariantMap = QList<std::pair<QString, QVariant>>;
QVariantMap toVariantMap(const OrderedVariantMap& ordered);

// What the customer display shows: one snapshot of the sale in the main
// window, read whole from the window channel. Immutable.
struct PosCustomerDisplayState {
  int version = 1;
  PosCustomerDisplayStatus status = PosCustomerDisplayStatus::idle;
  std::optional<QString> customerId;
  std::optional<QString> customerName;
  std::optional<QString> customerIdentification;
  std::optional<QString> customerIdentificationType;
  bool hasCustomer = false;
  QList<PosItem> items;
  std::optional<double> subtotal;
  std::optional<double> iva;
  std::optional<double> discount;
  std::optional<double> total;
  // The charges besides IVA, each on a row of its own (absent: none).
  std::optional<double> ice;
  std::optional<double> irbpnr;
  std::optional<double> tip;
  bool isQuoting = false;
  bool hasQuote = false;
  bool isProcessing = false;
  bool isCompleted = false;
  bool hasInvoice = false;
  std::optional<QString> invoiceSequential;

  // The state before any snapshot arrived.
  static PosCustomerDisplayState initial() { return PosCustomerDisplayState{}; }

  bool hasItems() const { return !items.isEmpty(); }
  bool hasInvoiceSequential() const { return invoiceSequential && !invoiceSequential->trimmed().isEmpty(); }

  // Reads a snapshot leniently: a missing or unreadable version is 1, an
  // unknown status idle, flags true only for a real boolean true, numbers
  // from numbers or numeric text (reals truncated where an integer is
  // expected), "hasItems" never read.
  static PosCustomerDisplayState fromJson(const QVariantMap& json);
  // The snapshot keys in the order the main window writes them.
  OrderedVariantMap toJson() const;

  // Diagnostics; the identification is never written in the clear.
  QString toString() const;

  bool operator==(const PosCustomerDisplayState&) const = default;

  // The readers of `fromJson`, for the snapshot's numbers.
  static std::optional<double> _number(const QVariant& value);
  static std::optional<qint64> _integer(const QVariant& value);
  static std::optional<QString> _text(const QVariant& value);
  static bool _bool(const QVariant& value);
};

// The text of a value as the diagnostics write it: null, true, 12.5, 7, text.
QString posDisplayRawText(const QVariant& value);

}  // namespace tallora
