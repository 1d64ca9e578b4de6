/*
 * Supplies the lists, path segments and labels for the report enums. Segments go into request
 * paths and labels are for people, so a label can be reworded without touching the request. A new
 * ReportType has to be added by hand to allReportTypes and to both switches.
 */
#include "features/reports/domain/entities/report_type.h"

namespace tallora {

const QList<ReportType>& allReportTypes() {
  // Built once on the first call and shared by later ones, so callers may keep the returned
  // reference.
  static const QList<ReportType> types{ReportType::invoice,        ReportType::creditNote,
                                       ReportType::debitNote,      ReportType::remissionGuide,
                                       ReportType::withholding,    ReportType::purchaseLiquidation};
  return types;
}

const QList<ReportFormat>& allReportFormats() {
  static const QList<ReportFormat> formats{ReportFormat::ticket, ReportFormat::ride};
  return formats;
}

QString reportTypeSegment(ReportType type) {
  switch (type) {
    case ReportType::invoice: return QStringLiteral("factura");
    case ReportType::creditNote: return QStringLiteral("nota-credito");
    case ReportType::debitNote: return QStringLiteral("nota-debito");
    case ReportType::remissionGuide: return QStringLiteral("guia-remision");
    case ReportType::withholding: return QStringLiteral("retencion");
    case ReportType::purchaseLiquidation: return QStringLiteral("liquidacion-compras");
  }
  // Reached only by a value outside the enum. With no default case, the compiler can warn when an
  // enumerator has no segment.
  return {};
}

QString reportTypeLabel(ReportType type) {
  switch (type) {
    case ReportType::invoice: return QStringLiteral("Factura");
    case ReportType::creditNote: return QStringLiteral("Nota de crédito");
    case ReportType::debitNote: return QStringLiteral("Nota de débito");
    case ReportType::remissionGuide: return QStringLiteral("Guía de remisión");
    case ReportType::withholding: return QStringLiteral("Retención");
    case ReportType::purchaseLiquidation: return QStringLiteral("Liquidación de compra");
  }
  return {};
}

QString reportFormatSegment(ReportFormat format) {
  // Anything but ticket becomes "ride", so a third format needs its own branch here.
  return format == ReportFormat::ticket ? QStringLiteral("ticket") : QStringLiteral("ride");
}

}  // namespace tallora
