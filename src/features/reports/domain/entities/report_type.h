#pragma once

#include <QList>
#include <QString>

namespace tallora {

// The document kinds the server renders from XML, each named in the request's
// path by its segment.
enum class ReportType { invoice, creditNote, debitNote, remissionGuide, withholding, purchaseLiquidation };

enum class ReportFormat { ticket, ride };

// Every value in its declared order.
const QList<ReportType>& allReportTypes();
const QList<ReportFormat>& allReportFormats();

QString reportTypeSegment(ReportType type);
// What the user reads for the kind ("Nota de crédito"); the request names it by its segment.
QString reportTypeLabel(ReportType type);
QString reportFormatSegment(ReportFormat format);

}  // namespace tallora
