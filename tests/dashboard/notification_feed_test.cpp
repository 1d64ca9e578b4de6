/*
 * Checks how dashboard invoices and stock movements become a notification feed. One test follows
 * the whole path: a DashboardData is turned into a flat, newest-first event list, which is then
 * grouped into labelled days for a given moment and time zone. The others pin down calendar-day
 * labels around a clock change and a new year, and the Spanish texts for amounts, quantities and
 * movement types. Current time and zone are passed in, so results don't depend on the machine's
 * clock.
 */
#include "features/notifications/presentation/state/notification_feed.h"

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Guayaquil: UTC−5 all year.
const QTimeZone kZone("America/Guayaquil");

// The id is derived from the sequential, so "152" must later appear in the route as
// "/invoices/id-152". An empty optional stands for an invoice without a date.
DashboardInvoice invoice(const QString& sequential, std::optional<QDateTime> date, double total = 8) {
  return DashboardInvoice{QStringLiteral("id-") + sequential, sequential, QStringLiteral("Ana"), QStringLiteral("CREADO"),
                          total, std::move(date)};
}

DashboardMovement movement(const QString& type, std::optional<QDateTime> at, double quantity = 1) {
  return DashboardMovement{QStringLiteral("Arroz"), type, quantity, std::move(at)};
}

TEST(NotificationFeed, EventsAreNewestFirstAndGroupedByLocalDay) {
  // Without this zone's data on the host, the local days and times expected below would mean
  // nothing.
  ASSERT_TRUE(kZone.isValid());
  // Monday 10 March 2025, 12:00 in Guayaquil.
  const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), kZone);
  DashboardData data;
  data.recentInvoices = {
      invoice("152", QDateTime(QDate(2025, 3, 10), QTime(14, 5), Qt::UTC)),  // 09:05 local, today
      invoice("151", std::nullopt),                                          // no date: no event
      invoice("150", QDateTime(QDate(2025, 3, 10), QTime(3, 0), Qt::UTC)),   // 22:00 local, yesterday
      invoice("149", QDateTime(QDate(2025, 3, 3), QTime(0, 0), kZone)),      // a date without time: midnight
  };
  // The lower-case type also has to be recognised. At 18:40 local it falls on the same day as
  // invoice 150 but after it in the list, since that one is at 22:00.
  data.movements = {movement("sale", QDateTime(QDate(2025, 3, 9), QTime(18, 40), kZone), 3),
                    movement("TRANSFER", std::nullopt)};
  const QList<NotificationEvent> events = NotificationFeed::events(data);
  // Six records go in and the two undated ones drop out. The assertion stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(events.size(), 4);
  EXPECT_EQ(events[0].title, "Factura 152");
  EXPECT_EQ(events[0].subtitle, "Ana · CREADO");
  EXPECT_EQ(events[0].value, "$8,00");
  EXPECT_EQ(events[0].route, "/invoices/id-152");
  EXPECT_EQ(events[1].title, "Factura 150");
  EXPECT_EQ(events[2].title, "Arroz");
  EXPECT_EQ(events[2].subtitle, "Salida de inventario");
  EXPECT_EQ(events[2].value, "3");
  // Only the invoice events are expected to lead somewhere; a movement carries no route.
  EXPECT_FALSE(events[2].route);

  const QList<NotificationDay> days = NotificationFeed::days(events, now, kZone);
  ASSERT_EQ(days.size(), 3);
  EXPECT_EQ(days[0].label, "Hoy");
  EXPECT_EQ(days[1].label, "Ayer");
  EXPECT_EQ(days[2].label, "lunes, 3 de marzo");
  EXPECT_EQ(days[2].label.toUpper(), "LUNES, 3 DE MARZO");
  ASSERT_EQ(days[1].events.size(), 2);
  EXPECT_EQ(NotificationFeed::timeText(days[0].events[0].time, kZone), "09:05");
  EXPECT_EQ(NotificationFeed::timeText(days[1].events[0].time, kZone), "22:00");
  EXPECT_EQ(NotificationFeed::timeText(days[1].events[1].time, kZone), "18:40");
  EXPECT_EQ(NotificationFeed::timeText(days[2].events[0].time, kZone), "00:00");
}

TEST(NotificationFeed, YesterdayIsTheCalendarDayBefore) {
  // Across a change to summer time the day before is 23 hours long.
  const QTimeZone madrid("Europe/Madrid");
  ASSERT_TRUE(madrid.isValid());
  // Going back 24 hours from here lands on 29 March at 23:30, so subtracting hours would call the
  // wrong day yesterday. Event "b" is only 23 h 40 min old, yet belongs two calendar days back.
  const QDateTime now(QDate(2025, 3, 31), QTime(0, 30), madrid);
  const QList<NotificationEvent> events{
      NotificationEvent{NotificationEvent::Kind::movement, "a", "", "", QDateTime(QDate(2025, 3, 30), QTime(0, 10), madrid)},
      NotificationEvent{NotificationEvent::Kind::movement, "b", "", "", QDateTime(QDate(2025, 3, 29), QTime(23, 50), madrid)},
  };
  const QList<NotificationDay> days = NotificationFeed::days(events, now, madrid);
  ASSERT_EQ(days.size(), 2);
  EXPECT_EQ(days[0].label, "Ayer");
  EXPECT_EQ(days[1].label, "sábado, 29 de marzo");
  // No year, also for another year's days.
  EXPECT_EQ(NotificationFeed::dayLabel(QDate(2023, 12, 31), QDate(2025, 1, 2)), "domingo, 31 de diciembre");
  EXPECT_EQ(NotificationFeed::dayLabel(QDate(2024, 12, 31), QDate(2025, 1, 1)), "Ayer");
}

TEST(NotificationFeed, TextsOfAmountsQuantitiesAndTypes) {
  EXPECT_EQ(NotificationFeed::money(1234.5), "$1.234,50");
  EXPECT_EQ(NotificationFeed::money(8), "$8,00");
  EXPECT_EQ(NotificationFeed::quantity(3.0), "3");
  // Fractions take two decimals and a point, unlike money's comma.
  EXPECT_EQ(NotificationFeed::quantity(0.75), "0.75");
  EXPECT_EQ(NotificationFeed::quantity(2.5), "2.50");
  const QList<std::pair<QString, QString>> labels{
      {"IN", "Ingreso de inventario"},  {"purchase", "Ingreso de inventario"}, {"ADJUSTMENT_IN", "Ingreso de inventario"},
      {"OUT", "Salida de inventario"},  {"sale", "Salida de inventario"},      {"ADJUSTMENT_OUT", "Salida de inventario"},
      {"TRANSFER", "Movimiento de inventario"}, {"", "Movimiento de inventario"},
  };
  for (const auto& [type, label] : labels) EXPECT_EQ(NotificationFeed::movementLabel(type), label) << type.toStdString();
  DashboardData data;
  // Empty id and number still yield an event, with just the fixed prefixes.
  data.recentInvoices = {DashboardInvoice{"", "", "Consumidor final", "", 1, QDateTime(QDate(2025, 1, 1), QTime(1, 0))}};
  const auto events = NotificationFeed::events(data);
  EXPECT_EQ(events[0].title, "Factura ");
  EXPECT_EQ(events[0].route, "/invoices/");
}

}  // namespace
}  // namespace tallora::testing
