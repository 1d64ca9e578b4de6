/*
 * Builds the notification feed from dashboard data with static functions that keep no state of
 * their own. events() merges invoices and stock movements into one list, newest first, and days()
 * then splits that list by calendar day in a given time zone. days() keeps the order it receives
 * within a day, so it relies on events() having sorted first. The remaining functions supply the
 * Spanish labels and the formatted times and amounts.
 */
#include "features/notifications/presentation/state/notification_feed.h"

#include "core/money/money_text.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"

#include <QSet>

#include <algorithm>

namespace tallora {

QList<NotificationEvent> NotificationFeed::events(const DashboardData& data) {
  QList<NotificationEvent> events;
  for (const DashboardInvoice& invoice : data.recentInvoices) {
    // An undated invoice can't be placed under a day, so it is left out; movements follow the same
    // rule.
    if (!invoice.emissionDate) continue;
    events << NotificationEvent{NotificationEvent::Kind::invoice,
                                QStringLiteral("Factura ") + InvoiceNumber::display(invoice.sequential, invoice.accessKey),
                                invoice.customerName + QStringLiteral(" · ") + invoice.status,
                                money(invoice.total),
                                *invoice.emissionDate,
                                QStringLiteral("/invoices/") + invoice.id};
  }
  for (const DashboardMovement& movement : data.movements) {
    if (!movement.createdAt) continue;
    events << NotificationEvent{NotificationEvent::Kind::movement, movement.productName,
                                movementLabel(movement.movementType), quantity(movement.quantity),
                                *movement.createdAt, std::nullopt};
  }
  // The sort is stable, so events with equal times keep the order they were added in: invoices
  // before movements.
  std::stable_sort(events.begin(), events.end(),
                   [](const NotificationEvent& a, const NotificationEvent& b) { return a.time > b.time; });
  return events;
}

QList<NotificationDay> NotificationFeed::days(const QList<NotificationEvent>& events, const QDateTime& now,
                                              const QTimeZone& zone) {
  const QDate today = inZone(now, zone).date();
  QList<NotificationDay> days;
  for (const NotificationEvent& event : events) {
    const QDate day = inZone(event.time, zone).date();
    auto found = std::find_if(days.begin(), days.end(), [&day](const NotificationDay& d) { return d.day == day; });
    if (found == days.end()) {
      days << NotificationDay{day, dayLabel(day, today), {}};
      // Appending may move the list's storage, so the iterator is taken again from the new end.
      found = days.end() - 1;
    }
    found->events << event;
  }
  // Days are sorted by date because inZone() can shift events differently, so their order by
  // instant need not match their order by date.
  std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.day > b.day; });
  return days;
}

// A time in local spec keeps its date and clock reading and is only relabelled with the zone:
// 23:30 on 3 May stays so. Other times are converted: 03:00 UTC on 4 May becomes 22:00 on 3 May in
// a UTC-5 zone.
QDateTime NotificationFeed::inZone(const QDateTime& time, const QTimeZone& zone) {
  if (time.timeSpec() == Qt::LocalTime) return QDateTime(time.date(), time.time(), zone);
  return time.toTimeZone(zone);
}

QString NotificationFeed::dayLabel(const QDate& day, const QDate& today) {
  if (day == today) return QStringLiteral("Hoy");
  // The calendar day before, whatever the length of the day (summer time).
  if (day == today.addDays(-1)) return QStringLiteral("Ayer");
  static const QStringList weekdays{QStringLiteral("lunes"),   QStringLiteral("martes"), QStringLiteral("miércoles"),
                                    QStringLiteral("jueves"),  QStringLiteral("viernes"), QStringLiteral("sábado"),
                                    QStringLiteral("domingo")};
  static const QStringList months{QStringLiteral("enero"),      QStringLiteral("febrero"), QStringLiteral("marzo"),
                                  QStringLiteral("abril"),      QStringLiteral("mayo"),    QStringLiteral("junio"),
                                  QStringLiteral("julio"),      QStringLiteral("agosto"),  QStringLiteral("septiembre"),
                                  QStringLiteral("octubre"),    QStringLiteral("noviembre"), QStringLiteral("diciembre")};
  // Qt counts weekdays from Monday = 1 and months from 1, hence the -1. Wednesday 6 March 2024
  // gives "miércoles, 6 de marzo"; the year isn't shown. The day must be valid, since an invalid
  // one has weekday 0 and would index -1.
  return weekdays.at(day.dayOfWeek() - 1) + QStringLiteral(", ") + QString::number(day.day()) + QStringLiteral(" de ") +
         months.at(day.month() - 1);
}

QString NotificationFeed::timeText(const QDateTime& time, const QTimeZone& zone) {
  return inZone(time, zone).toString(QStringLiteral("HH:mm"));
}

QString NotificationFeed::money(double amount) { return MoneyText::format(amount); }

QString NotificationFeed::quantity(double value) { return QuantityText::format(value); }

QString NotificationFeed::movementLabel(const QString& type) {
  static const QSet<QString> incoming{QStringLiteral("IN"), QStringLiteral("PURCHASE"), QStringLiteral("ADJUSTMENT_IN")};
  static const QSet<QString> outgoing{QStringLiteral("OUT"), QStringLiteral("SALE"), QStringLiteral("ADJUSTMENT_OUT")};
  // Matching ignores case, so "sale" counts as "SALE"; an unknown or empty type gets the neutral
  // label at the end.
  const QString upper = type.toUpper();
  if (incoming.contains(upper)) return QStringLiteral("Ingreso de inventario");
  if (outgoing.contains(upper)) return QStringLiteral("Salida de inventario");
  return QStringLiteral("Movimiento de inventario");
}

}  // namespace tallora
