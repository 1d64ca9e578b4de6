#pragma once

#include "features/documents/domain/document_details.h"
#include "features/documents/domain/electronic_document.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace tallora {

// The one place the documents' replies are read into records. A reply the
// screens could not show (a member of the wrong kind) fails with a
// FormatException in plain Spanish; absent or null members read as empty.

// A document object. Text fields take strings, numbers and booleans in their
// text form; a list or object in one fails.
ElectronicDocument readElectronicDocument(const QJsonObject& json);
// A row of a list: an entry that is not an object reads as an empty document,
// as the lists have always shown it.
ElectronicDocument readDocumentRow(const QJsonValue& row);
// The rows of a page's "content"; anything but a list reads as no rows.
QList<ElectronicDocument> readDocumentRows(const QJsonObject& page);
// The detail reply: "document" (an object) and "details" ("lines",
// "withholding.retentions", "transport"). A line or retention that is not an
// object reads as an empty one.
DocumentDetailReply readDocumentDetailReply(const QJsonObject& json);
DocumentDetails readDocumentDetails(const QJsonObject& json);
// A document's e-mails and the authority's answers: each a list of objects.
QList<DocumentEmailRecord> readEmailHistory(const QJsonValue& data);
QList<DocumentSriResponse> readSriHistory(const QJsonValue& data);

// The readable lines of one tax-authority response (an object, a list, or
// JSON written as text): the values under "estado", "mensaje", "message",
// "informacionAdicional", "error" and "identificador", depth first, one per
// line; text that is not JSON as it came.
QString sriMessage(const QJsonValue& payload);

}  // namespace tallora
