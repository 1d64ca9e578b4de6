/*
 * Plain value structs that carry the analytics figures from the repository to the presentation,
 * without behaviour beyond comparison. They are aggregates, and the data models build them with
 * positional braces, so the order of the members is part of the contract: a reordering must be
 * repeated in the matching toEntity. The defaulted comparisons go member by member.
 */
#pragma once

#include <QList>
#include <QString>

namespace tallora {

// The read-only figures of the analytics series, as the page reads them.

struct DashboardKpis {
  double todaySales = 0;
  qint64 todayInvoices = 0;
  qint64 todayCustomers = 0;
  double averageTicket = 0;
  double salesChangePercent = 0;
  qint64 totalCustomers = 0;
  qint64 newCustomersMonth = 0;
  qint64 pendingInvoices = 0;
  // Doubles are compared exactly, without a tolerance, so 0.1 + 0.2 differs from 0.3, and a NaN
  // makes a value unequal even to itself.
  bool operator==(const DashboardKpis&) const = default;
};

// Kept for the diagnostics' counts; no view reads its values.
struct DashboardTrendPoint {
  QString label;
  double total = 0;
  bool operator==(const DashboardTrendPoint&) const = default;
};

struct SalesSeriesPoint {
  QString label;
  double total = 0;
  bool operator==(const SalesSeriesPoint&) const = default;
};

struct ChannelDistribution {
  QString channel;
  double total = 0;
  double percentage = 0;
  bool operator==(const ChannelDistribution&) const = default;
};

struct PaymentMethodDistribution {
  QString paymentMethod;
  double total = 0;
  double percentage = 0;
  bool operator==(const PaymentMethodDistribution&) const = default;
};

// Has no product id, so two products with the same name and revenue compare equal.
struct ProductRanking {
  QString name;
  double revenue = 0;
  bool operator==(const ProductRanking&) const = default;
};

struct CategoryDistribution {
  QString name;
  double revenue = 0;
  double percentage = 0;
  bool operator==(const CategoryDistribution&) const = default;
};

struct TopCustomer {
  QString name;
  double revenue = 0;
  qint64 invoiceCount = 0;
  bool operator==(const TopCustomer&) const = default;
};

struct NewCustomersPoint {
  QString label;
  qint64 count = 0;
  bool operator==(const NewCustomersPoint&) const = default;
};

struct DocumentStatusPoint {
  QString status;  // the server's word as sent
  qint64 count = 0;
  bool operator==(const DocumentStatusPoint&) const = default;
};

// Kept for the diagnostics' counts; no view reads its values.
struct DocumentStatusSeriesPoint {
  QString label;
  QString status;
  qint64 count = 0;
  bool operator==(const DocumentStatusSeriesPoint&) const = default;
};

// Comparing two summaries needs an Item with its own ==. The lists must agree in length and order,
// so the same items in another order count as different.
template <class Item>
struct DistributionSummary {
  double total = 0;
  QList<Item> items;
  bool operator==(const DistributionSummary&) const = default;
};

}  // namespace tallora
