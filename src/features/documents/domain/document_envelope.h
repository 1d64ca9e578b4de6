#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tallora {

// The object itself, or an empty object for any other value.
QJsonObject documentMap(const QJsonValue& value);

// Unwraps the documents' reply envelope ("success", "message", "body",
// "data"; envelopes may nest). A "success" that is exactly false fails with a
// FormatException carrying the server's "message" or "La operación fue
// rechazada.".
QJsonValue documentData(const QJsonValue& value);

// "dd/MM/yyyy" of an ISO 8601 date or date-time, as written (no shift to
// local time); any other text unchanged.
QString formatDocumentDate(const QString& text);

}  // namespace tallora
