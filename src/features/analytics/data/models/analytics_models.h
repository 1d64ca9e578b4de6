/*
 * Holds the analytics replies as plain structs between the JSON and the entities of the domain. A
 * static fromJson fills a record from one object, and toEntity copies out the smaller set of
 * members the domain declares. The list summary is a template over its item model and converts
 * itself by converting each item. All members have defaults, so a model can be created empty,
 * which the type deductions on toEntity rely on.
 */
#pragma once

#include "features/analytics/domain/entities/analytics_entities.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace tallora {

// Lenient readers of the analytics replies: a value of another type never
// fails, it reads as 0, 0.0 or the empty text.
double analyticsToDouble(const QJsonValue& value);          // numbers only; "12.5" as text is 0.0
qint64 analyticsToInt(const QJsonValue& value);             // numbers truncated toward zero
QString analyticsToString(const QJsonValue& value);         // null/absent: empty; others: their text form

// One model per series record. Each keeps every key it reads; `toEntity`
// keeps what the page shows.

struct DashboardKpisModel {
  double todaySales = 0;
  qint64 todayInvoices = 0;
  qint64 todayCustomers = 0;
  double averageTicket = 0;
  double yesterdaySales = 0;
  // Taken from the reply as it stands; it is not worked out from today's and yesterday's sales.
  double salesChangePercent = 0;
  double monthSales = 0;
  qint64 monthInvoices = 0;
  double averageTicketMonth = 0;
  qint64 totalCustomers = 0;
  qint64 newCustomersMonth = 0;
  qint64 pendingInvoices = 0;

  static DashboardKpisModel fromJson(const QJsonObject& json);
  // Drops four of the twelve figures: yesterday's sales and the three for the month's sales,
  // invoices and average ticket.
  DashboardKpis toEntity() const;
};

// Same members as SalesSeriesPointModel, but a separate type, so that each converts to its own
// entity.
struct DashboardTrendPointModel {
  QString period;
  QString label;
  double total = 0;
  qint64 documents = 0;
  double averageTicket = 0;

  static DashboardTrendPointModel fromJson(const QJsonObject& json);
  // Positional: label and total must stay the first and second members of the entity. The period,
  // document count and average ticket end here.
  DashboardTrendPoint toEntity() const { return {label, total}; }
};

struct SalesSeriesPointModel {
  QString period;
  QString label;
  double total = 0;
  qint64 documents = 0;
  double averageTicket = 0;

  static SalesSeriesPointModel fromJson(const QJsonObject& json);
  SalesSeriesPoint toEntity() const { return {label, total}; }
};

struct ChannelDistributionModel {
  QString channel;
  double total = 0;
  qint64 documents = 0;
  double percentage = 0;

  static ChannelDistributionModel fromJson(const QJsonObject& json);
  // Total and percentage are both doubles, so swapping them would compile and show amounts as
  // shares.
  ChannelDistribution toEntity() const { return {channel, total, percentage}; }
};

struct PaymentMethodDistributionModel {
  QString paymentMethod;
  double total = 0;
  qint64 documents = 0;
  double percentage = 0;

  static PaymentMethodDistributionModel fromJson(const QJsonObject& json);
  PaymentMethodDistribution toEntity() const { return {paymentMethod, total, percentage}; }
};

struct ProductRankingModel {
  QString productId;
  QString name;
  QString code;
  double revenue = 0;
  double quantity = 0;
  double percentage = 0;

  static ProductRankingModel fromJson(const QJsonObject& json);
  // The percentage is dropped here, whereas CategoryDistributionModel passes its own on.
  ProductRanking toEntity() const { return {name, revenue}; }
};

struct CategoryDistributionModel {
  QString categoryId;
  QString name;
  double revenue = 0;
  qint64 detailCount = 0;
  double quantity = 0;
  double percentage = 0;

  static CategoryDistributionModel fromJson(const QJsonObject& json);
  CategoryDistribution toEntity() const { return {name, revenue, percentage}; }
};

struct TopCustomerModel {
  QString customerId;
  QString name;
  QString identification;
  double revenue = 0;
  qint64 invoiceCount = 0;
  double averageTicket = 0;

  static TopCustomerModel fromJson(const QJsonObject& json);
  TopCustomer toEntity() const { return {name, revenue, invoiceCount}; }
};

struct NewCustomersPointModel {
  QString period;
  QString label;
  qint64 count = 0;

  static NewCustomersPointModel fromJson(const QJsonObject& json);
  NewCustomersPoint toEntity() const { return {label, count}; }
};

struct DocumentStatusPointModel {
  QString status;
  qint64 count = 0;
  double total = 0;

  static DocumentStatusPointModel fromJson(const QJsonObject& json);
  // The status goes on as the text received; it is not turned into an InvoiceStatus here.
  DocumentStatusPoint toEntity() const { return {status, count}; }
};

struct DocumentStatusSeriesPointModel {
  QString period;
  QString label;
  QString status;
  qint64 count = 0;
  double total = 0;

  static DocumentStatusSeriesPointModel fromJson(const QJsonObject& json);
  DocumentStatusSeriesPoint toEntity() const { return {label, status, count}; }
};

// The item model needs a default constructor and a const toEntity, since the entity's item type is
// deduced from `ItemModel{}.toEntity()`. There is no fromJson: total and items are set from
// outside.
template <class ItemModel>
struct DistributionSummaryModel {
  double total = 0;
  QList<ItemModel> items;

  auto toEntity() const {
    // The total is copied, not summed from the items, so it may differ from their sum. An empty
    // list still keeps its total.
    DistributionSummary<decltype(ItemModel{}.toEntity())> summary{total, {}};
    summary.items.reserve(items.size());
    for (const ItemModel& item : items) summary.items.append(item.toEntity());
    return summary;
  }
};

}  // namespace tallora
