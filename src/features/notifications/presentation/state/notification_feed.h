#pragma once

#include "features/dashboard/data/dashboard_data.h"
#include "features/notifications/presentation/state/notification_day.h"
#include "features/notifications/presentation/state/notification_event.h"

#include <QTimeZone>

namespace tallora {

// The notifications feed, recomputed from the dashboard's result: one event
// per recent invoice with an emission date and per movement with a creation
// time, newest first, grouped by their calendar day in the device's zone.
class NotificationFeed {
 public:
  static QList<NotificationEvent> events(const DashboardData& data);
  // The events' days, newest first, each headed against `now`'s day in `zone`.
  static QList<NotificationDay> days(const QList<NotificationEvent>& events, const QDateTime& now, const QTimeZone& zone);

  // A time in `zone`: one with a zone or offset is converted, a local one
  // (no zone given) is taken as that zone's wall time.
  static QDateTime inZone(const QDateTime& time, const QTimeZone& zone);
  // "Hoy", "Ayer" (the calendar day before), else "lunes, 3 de marzo".
  static QString dayLabel(const QDate& day, const QDate& today);
  // "09:05" in `zone`.
  static QString timeText(const QDateTime& time, const QTimeZone& zone);
  // The app's one money format (MoneyText): "$1.234,50".
  static QString money(double amount);
  // The app's one quantity format (QuantityText): "5", "2.50".
  static QString quantity(double value);
  // The movement type in capitals: incoming, outgoing, or any other movement.
  static QString movementLabel(const QString& type);
};

}  // namespace tallora
