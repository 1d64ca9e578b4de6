#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tallora {

// One row of the notifications feed: an invoice or a stock movement.
struct NotificationEvent {
  enum class Kind { invoice, movement };

  Kind kind = Kind::invoice;
  QString title;
  QString subtitle;
  QString value;
  QDateTime time;
  std::optional<QString> route;  // where a tap leads; none for movements
};

}  // namespace tallora
