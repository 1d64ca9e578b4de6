#pragma once

#include <QString>

namespace tallora {

// The four classes every status word falls into; the screens pick the colours.
enum class InvoiceStatusTone { done, failed, inProgress, other };

// How the server's status words read on the invoice screens. Every test runs
// on the normalised form (trimmed, upper case, blanks as "_"), so the tax
// authority's own "NO AUTORIZADO" and "NO_AUTORIZADO" read and colour alike.
namespace invoice_status {

QString normalized(const QString& status);

// The list's badge: "AUTORIZADO" for a generated RIDE, else the status with blanks for "_".
QString listLabel(const QString& status);
InvoiceStatusTone listTone(const QString& status);

// The pill beside the invoice header.
QString pillLabel(const QString& status);
InvoiceStatusTone pillTone(const QString& status);

// One row of the tax authority's timeline.
QString timelineTitle(const QString& status);
QString timelineMessage(const QString& message, const QString& status);
InvoiceStatusTone timelineTone(const QString& status);

}  // namespace invoice_status
}  // namespace tallora
