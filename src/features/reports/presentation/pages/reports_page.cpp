/*
 * Lays out the two report forms in a scrolling column and shows the outcome of the latest
 * generation under them. The constructor only builds widgets; the first show that finds a provider
 * container subscribes to reportsProvider. States then reach render through that subscription,
 * which updates the forms and rebuilds the cards.
 */
#include "features/reports/presentation/pages/reports_page.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/reports/presentation/providers/reports_providers.h"
#include "features/reports/presentation/widgets/document_report_form.h"
#include "features/reports/presentation/widgets/invoice_report_form.h"
#include "features/reports/presentation/widgets/pdf_result_card.h"
#include "features/reports/presentation/widgets/reports_section_card.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/app_spacing.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

ReportsPage::ReportsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReportsPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ReportsScroll"));
  // The scroll area resizes the content to its viewport, so the column follows the page's width
  // and scrolls vertically.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  // The page runs on under the translucent title bar: its first card starts below it.
  column->setContentsMargins(AppSpacing::pageInsets());
  column->setSpacing(16);
  // A result or error card grows the content in the same layout pass; left to
  // the scroll area's next pass, the forms' fields are squeezed below their
  // height (their edits clipped) in between.
  column->setSizeConstraint(QLayout::SetMinimumSize);
  documentForm_ = new DocumentReportForm;
  column->addWidget(new ReportsSectionCard(QStringLiteral("Documentos Electrónicos"),
                                           QStringLiteral("Generar RIDE o Ticket desde XML"), documentForm_, content));
  invoiceForm_ = new InvoiceReportForm;
  column->addWidget(new ReportsSectionCard(QStringLiteral("Facturas"), QStringLiteral("Generar Ticket o RIDE de factura"),
                                           invoiceForm_, content));
  // A layout of its own ahead of the stretch: cards added later land right below the forms, and
  // spare height goes to the bottom.
  results_ = new QVBoxLayout;
  results_->setSpacing(16);
  column->addLayout(results_);
  column->addStretch();
  scroll->setWidget(content);
}

ReportsPage::~ReportsPage() = default;

void ReportsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes again each time the page is hidden and shown; one subscription is enough.
  if (subscription_.isActive()) return;
  // Looked up here and not in the constructor, where the page may not yet sit under its final
  // parents. Without a container nothing is subscribed, and the next show tries again.
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscription_ = container->listenState(reportsProvider, [this](const ReportsState& state) { render(state); }, true);
}

void ReportsPage::render(const ReportsState& state) {
  documentForm_->setLoading(state.isLoading);
  invoiceForm_->setLoading(state.isLoading);
  // Cards are rebuilt, not updated. Deleting one also takes it out of results_, and deleting null
  // does nothing; the pointers are reset so the getters never return a dead card. A generation
  // that starts clears error and PDF, so the old card goes at once.
  delete errorCard_;
  errorCard_ = nullptr;
  delete resultCard_;
  resultCard_ = nullptr;
  if (state.error) {
    errorCard_ = new ErrorCard(QMargins(16, 14, 16, 14));
    errorCard_->setObjectName(QStringLiteral("ReportsErrorCard"));
    errorCard_->setText(QStringLiteral("Error: ") + *state.error);
    // Adding the card to the layout makes the content widget its parent, which owns it until a
    // later render deletes it.
    results_->addWidget(errorCard_);
  }
  if (state.generatedPdf) {
    resultCard_ = new PdfResultCard(*state.generatedPdf, state.lastGeneratedFileName.value_or(QString()));
    results_->addWidget(resultCard_);
  }
}

}  // namespace tallora
