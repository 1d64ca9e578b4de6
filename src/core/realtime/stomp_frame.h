#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace tallora {

// Header lines of a frame, in order. A name may repeat; the first value counts.
using StompHeaders = QList<std::pair<QString, QString>>;

// One STOMP 1.2 frame: command, decoded header values and raw body bytes.
struct StompFrame {
  QString command;
  StompHeaders headers;
  QByteArray body;

  bool hasHeader(const QString& name) const;
  // The first value of `name`, or `fallback` when the frame has no such header.
  QString header(const QString& name, const QString& fallback = {}) const;
  // Replaces the first value of `name`, or appends the header.
  void setHeader(const QString& name, const QString& value);

  bool operator==(const StompFrame&) const = default;
};

}  // namespace tallora
