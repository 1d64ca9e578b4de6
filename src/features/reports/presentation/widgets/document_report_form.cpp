/*
 * Builds a form that turns pasted XML into a request for a PDF. The constructor lays out the
 * controls and connects the button to generate(), which reads them, makes up a file name and
 * starts the notifier's task detached. The form keeps no result and does not wait for one;
 * setLoading() lets its owner switch the button off meanwhile.
 */
#include "features/reports/presentation/widgets/document_report_form.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/reports/presentation/providers/reports_providers.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {


DocumentReportForm::DocumentReportForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DocumentReportForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  type_ = new ProductFormDropdown(QStringLiteral("Tipo de documento"), this);
  QList<std::pair<QVariant, QString>> types;
  // Each item carries its enum as an int inside a QVariant, and generate() casts that int back, so
  // the two places must change together.
  for (ReportType type : allReportTypes()) types.append({int(type), reportTypeLabel(type)});
  type_->setItems(types, int(ReportType::invoice));
  column->addWidget(type_);
  format_ = new ProductFormDropdown(QStringLiteral("Formato"), this);
  QList<std::pair<QVariant, QString>> formats;
  // The upper-cased segment is only the label; generate() puts the segment itself in the file
  // name.
  for (ReportFormat format : allReportFormats()) formats.append({int(format), reportFormatSegment(format).toUpper()});
  format_->setItems(formats, int(ReportFormat::ride));
  column->addWidget(format_);
  xml_ = new ProductFormField(QStringLiteral("XML del documento"), 0, this);
  xml_->setLines(4, 4);
  xml_->setHint(QStringLiteral("Pegue el XML aquí..."));
  column->addWidget(xml_);
  logo_ = new ProductFormField(QStringLiteral("Logo Base64 (opcional)"), 0, this);
  column->addWidget(logo_);
  generate_ = new QPushButton(QStringLiteral("Generar PDF"), this);
  generate_->setObjectName(QStringLiteral("GenerateDocumentPdfButton"));
  generate_->setProperty("variant", "filled");
  generate_->setIcon(MaterialIcons::icon(MaterialIcons::pictureAsPdf, ColorRole::onAccent));
  generate_->setMinimumHeight(44);
  column->addWidget(generate_);
  connect(generate_, &QPushButton::clicked, this, &DocumentReportForm::generate);
}

void DocumentReportForm::setLoading(bool loading) { generate_->setEnabled(!loading); }

void DocumentReportForm::generate() {
  // Trimming first makes text of only spaces or line breaks count as empty, and the request
  // carries the trimmed text.
  const QString xml = xml_->text().trimmed();
  if (xml.isEmpty()) {
    AppToast::show(this, QStringLiteral("El XML es obligatorio"));
    return;
  }
  // With no container to read the notifier from, the click ends here without a message.
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  const QString logo = logo_->text().trimmed();
  const auto type = static_cast<ReportType>(type_->value().toInt());
  const auto format = static_cast<ReportFormat>(format_->value().toInt());
  // A blank logo goes as nullopt, not as an empty string, so the request can tell that there is
  // none.
  DocumentReportRequest request{xml, logo.isEmpty() ? std::nullopt : std::optional<QString>(logo)};
  const QString fileName = reportTypeSegment(type) + u'-' + reportFormatSegment(format) + QStringLiteral(".pdf");
  runDetached(container->read(reportsProvider)->generateDocumentPdf(type, format, std::move(request), fileName));
}

}  // namespace tallora
