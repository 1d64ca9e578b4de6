#pragma once

#include "features/notifications/presentation/state/notification_event.h"

#include <QAbstractButton>
#include <QTimeZone>

namespace tallora {

// One row of the feed: the icon in white on a square of the event's colour,
// the title over "time · subtitle", the value, and a chevron when a tap leads
// somewhere. A row without a route does not react to taps.
class NotificationTile : public QAbstractButton {
  Q_OBJECT

 public:
  NotificationTile(const NotificationEvent& event, const QTimeZone& zone, QWidget* parent = nullptr);

  const NotificationEvent& event() const { return event_; }
  QString secondaryLine() const { return secondary_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  NotificationEvent event_;
  QString secondary_;
};

}  // namespace tallora
