#include "features/reports/domain/entities/report_type.h"

namespace tallora {

const QList<ReportType>& allReportTypes() {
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
  return {};
}

QString reportTypeName(ReportType type) {
  switch (type) {
    case ReportType::invoice: return QStringLiteral("invoice");
    case ReportType::creditNote: return QStringLiteral("creditNote");
    case ReportType::debitNote: return QStringLiteral("debitNote");
    case ReportType::remissionGuide: return QStringLiteral("remissionGuide");
    case ReportType::withholding: return QStringLiteral("withholding");
    case ReportType::purchaseLiquidation: return QStringLiteral("purchaseLiquidation");
  }
  return {};
}

QString reportFormatSegment(ReportFormat format) {
  return format == ReportFormat::ticket ? QStringLiteral("ticket") : QStringLiteral("ride");
}

}  // namespace tallora
