#pragma once

#include <QString>

namespace tallora {

// How every status test reads a status: trimmed, upper case, blanks as "_",
// so the authority's "NO AUTORIZADO" is never taken for authorised.
QString normalizedDocumentStatus(const QString& status);
// The tax authority's final answer: authorised or not authorised.
bool documentStatusFinal(const QString& status);
// The status pill's tone: authorised (green), failed or returned (red), on
// its way (blue), anything else (orange).
enum class DocumentStatusTone { authorized, failed, inProgress, other };
DocumentStatusTone documentStatusTone(const QString& status);
// The status pill's text ("NO_AUTORIZADO" reads NO AUTORIZADO).
QString documentStatusLabel(const QString& status);

}  // namespace tallora
