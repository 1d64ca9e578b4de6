#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/documents/domain/document_details.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QList>
#include <QString>

#include <utility>

namespace tallora {

// "$ 12,50" for "12.5" or "12,5"; text that is no number shows as it came,
// trimmed, after "$ ".
QString documentMoney(const QString& amount);
// A line's unit price with every decimal it carries: "0.8929" gives
// "$0,8929", "2.5" gives "$2,50"; text that is no number shows as it came.
QString documentUnitPrice(const QString& price);
// A server's instant ("2026-03-07T20:00:00Z") as the shop reads it, on this
// machine's clock: "07/03/2026 · 15:00"; a text that is no instant stays as sent.
QString documentTimestamp(const QString& text);

// A file name that is safe to write: letters, digits, "-", "_" and "." only,
// no ".." and no leading dot; every other character becomes "_".
QString safeDocumentFileName(const QString& name);

// The ticket lines of a document's details: its retentions for a
// withholding, its lines otherwise.
QList<PosItem> _ticketItems(ElectronicDocumentKind kind, const DocumentDetails& details);
// The transport block of a remission guide's ticket, in print order; empty
// for every other kind.
QList<std::pair<QString, QString>> _ticketTransport(ElectronicDocumentKind kind, const DocumentDetails& details);

}  // namespace tallora
