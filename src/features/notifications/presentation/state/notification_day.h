#pragma once

#include "features/notifications/presentation/state/notification_event.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tallora {

// One day of the feed: its heading and its events, newest first.
struct NotificationDay {
  QDate day;
  QString label;
  QList<NotificationEvent> events;
};

}  // namespace tallora
