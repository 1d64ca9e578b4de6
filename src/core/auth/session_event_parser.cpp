#include "core/auth/session_event_parser.h"

#include "core/errors/app_errors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tallora {
namespace {

const QString kRevocationLine = QStringLiteral("event:USER_STATUS_CHANGED");

// The "message" of an event's JSON data, when it is one short line of text.
QString reasonOf(const QByteArray& data) {
  const QJsonValue message = QJsonDocument::fromJson(data).object().value(QStringLiteral("message"));
  const QString text = message.toString().simplified();
  if (text.size() > SessionEventParser::kMaxReasonLength) return {};
  return text;
}

}  // namespace

bool SessionEventParser::feed(const QByteArray& chunk) {
  if (refused_) throw FormatException(QStringLiteral("El flujo de eventos de sesión fue rechazado."));
  // Lines are cut on bytes: "\n" never occurs inside a UTF-8 character, so a
  // character split across chunks is whole again once its line is.
  lines_.append(chunk);
  bool revoked = false;
  reason_.clear();
  try {
    while (const std::optional<QByteArray> line = lines_.takeLine()) {
      if (line->isEmpty()) {
        if (eventRevokes_ && !revoked) {
          revoked = true;
          reason_ = reasonOf(eventData_);
        }
        eventRevokes_ = false;
        eventData_.clear();
        eventBytes_ = 0;
        continue;
      }
      eventBytes_ += line->size();
      if (eventBytes_ > limits_.maxEventBytes) {
        throw FormatException(
            QStringLiteral("Se recibió un evento de sesión que supera el máximo de %1 bytes; se descarta.")
                .arg(limits_.maxEventBytes));
      }
      if (!eventRevokes_ && QString::fromUtf8(*line).trimmed() == kRevocationLine) eventRevokes_ = true;
      if (line->startsWith("data:")) eventData_ = line->mid(5);
    }
  } catch (const FormatException&) {
    const QString reason = reason_;
    reset();
    reason_ = reason;
    refused_ = true;
    if (!revoked) throw;
  }
  return revoked;
}

void SessionEventParser::reset() {
  lines_.clear();
  eventBytes_ = 0;
  eventRevokes_ = false;
  eventData_.clear();
  reason_.clear();
  refused_ = false;
}

}  // namespace tallora
