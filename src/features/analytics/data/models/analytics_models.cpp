/*
 * Turns the JSON objects of the analytics replies into model structs, and the dashboard figures
 * further into their entity. The parsers read each key through three local helpers, which look the
 * key up and hand the value to the matching lenient converter. QJsonObject::value gives undefined
 * for a missing key, so an absent figure takes the same path as one of the wrong type and ends as
 * zero or empty text. Nothing here keeps state, so the functions may be called in any order.
 */
#include "features/analytics/data/models/analytics_models.h"

#include "core/json/json_reader.h"

#include <cmath>
#include <limits>

namespace tallora {
namespace {

double real(const QJsonObject& json, const char* key) { return analyticsToDouble(json.value(QLatin1String(key))); }
qint64 whole(const QJsonObject& json, const char* key) { return analyticsToInt(json.value(QLatin1String(key))); }
QString text(const QJsonObject& json, const char* key) { return analyticsToString(json.value(QLatin1String(key))); }

}  // namespace

double analyticsToDouble(const QJsonValue& value) { return value.isDouble() ? value.toDouble() : 0.0; }

qint64 analyticsToInt(const QJsonValue& value) {
  if (!value.isDouble()) return 0;
  // Cut before the range tests, so a fraction is dropped and not rounded: 12.9 gives 12 and -12.9
  // gives -12.
  const double number = std::trunc(value.toDouble());
  // Has to come before the limits: NaN compares false with both of them and would reach the cast.
  if (std::isnan(number)) return 0;
  // Held to the 64-bit range: a conversion beyond it is undefined.
  if (number >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  // -2^63 is exact as a double and the upper literal rounds to 2^63, so the cast below sees only
  // values strictly between the two.
  if (number <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(number);
}

QString analyticsToString(const QJsonValue& value) {
  // Tested first, so an absent key never reaches textForm.
  if (value.isUndefined() || value.isNull()) return {};
  if (value.isString()) return value.toString();
  return json::textForm(value);
}

// Filled by member name, unlike the braced parsers below, so these lines do not depend on the
// order of declaration.
DashboardKpisModel DashboardKpisModel::fromJson(const QJsonObject& json) {
  DashboardKpisModel model;
  model.todaySales = real(json, "todaySales");
  model.todayInvoices = whole(json, "todayInvoices");
  model.todayCustomers = whole(json, "todayCustomers");
  model.averageTicket = real(json, "averageTicket");
  model.yesterdaySales = real(json, "yesterdaySales");
  model.salesChangePercent = real(json, "salesChangePercent");
  model.monthSales = real(json, "monthSales");
  model.monthInvoices = whole(json, "monthInvoices");
  model.averageTicketMonth = real(json, "averageTicketMonth");
  model.totalCustomers = whole(json, "totalCustomers");
  model.newCustomersMonth = whole(json, "newCustomersMonth");
  model.pendingInvoices = whole(json, "pendingInvoices");
  return model;
}

DashboardKpis DashboardKpisModel::toEntity() const {
  // The braces follow the member order of DashboardKpis. Two counts swapped here would still
  // compile, as both are qint64. Yesterday's sales and the month's sales, invoices and average
  // ticket are left behind.
  return {todaySales,         todayInvoices,  todayCustomers,    averageTicket,
          salesChangePercent, totalCustomers, newCustomersMonth, pendingInvoices};
}

// The braces fill the members in the order the struct declares them, so a member moved there must
// move here too. A real in a qint64 member is refused as narrowing, but two swapped texts are not
// noticed.
DashboardTrendPointModel DashboardTrendPointModel::fromJson(const QJsonObject& json) {
  return {text(json, "period"), text(json, "label"), real(json, "total"), whole(json, "documents"),
          real(json, "averageTicket")};
}

SalesSeriesPointModel SalesSeriesPointModel::fromJson(const QJsonObject& json) {
  return {text(json, "period"), text(json, "label"), real(json, "total"), whole(json, "documents"),
          real(json, "averageTicket")};
}

ChannelDistributionModel ChannelDistributionModel::fromJson(const QJsonObject& json) {
  return {text(json, "channel"), real(json, "total"), whole(json, "documents"), real(json, "percentage")};
}

PaymentMethodDistributionModel PaymentMethodDistributionModel::fromJson(const QJsonObject& json) {
  return {text(json, "paymentMethod"), real(json, "total"), whole(json, "documents"), real(json, "percentage")};
}

ProductRankingModel ProductRankingModel::fromJson(const QJsonObject& json) {
  return {text(json, "productId"), text(json, "name"),     text(json, "code"),
          real(json, "revenue"),   real(json, "quantity"), real(json, "percentage")};
}

// The detail count is cut to a whole number, while the quantity keeps its fraction: 2.5 stays 2.5.
CategoryDistributionModel CategoryDistributionModel::fromJson(const QJsonObject& json) {
  return {text(json, "categoryId"),  text(json, "name"),     real(json, "revenue"),
          whole(json, "detailCount"), real(json, "quantity"), real(json, "percentage")};
}

TopCustomerModel TopCustomerModel::fromJson(const QJsonObject& json) {
  return {text(json, "customerId"), text(json, "name"),         text(json, "identification"),
          real(json, "revenue"),    whole(json, "invoiceCount"), real(json, "averageTicket")};
}

NewCustomersPointModel NewCustomersPointModel::fromJson(const QJsonObject& json) {
  return {text(json, "period"), text(json, "label"), whole(json, "count")};
}

DocumentStatusPointModel DocumentStatusPointModel::fromJson(const QJsonObject& json) {
  return {text(json, "status"), whole(json, "count"), real(json, "total")};
}

DocumentStatusSeriesPointModel DocumentStatusSeriesPointModel::fromJson(const QJsonObject& json) {
  return {text(json, "period"), text(json, "label"), text(json, "status"), whole(json, "count"), real(json, "total")};
}

}  // namespace tallora
