/*
 * Fills the invoice's related-documents section and keeps it current. Each show starts reload(),
 * which asks the API for the first page of each document kind in turn, gathers the rows locally
 * and hands them to render() in one go. rows_ holds what is listed, and generation_ lets a newer
 * reload silence an older one still waiting for a reply. Nothing is fetched until the widget is
 * shown or reload() is called.
 */
#include "features/documents/presentation/widgets/invoice_related_documents_list.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/documents/data/document_error.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "presentation/theme/text_style.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A blank party or an empty status drops out together with its separator. Party " Norte " with
// status "EN_CURSO" gives "<kind> <number> · Norte · EN CURSO".
QString rowText(ElectronicDocumentKind kind, const ElectronicDocument& document) {
  QStringList parts{documentKindSingular(kind) + u' ' + document.number()};
  const QString party = document.partyName.trimmed();
  if (!party.isEmpty()) parts << party;
  if (!document.status.isEmpty()) parts << QString(document.status).replace(u'_', u' ');
  return parts.join(QStringLiteral(" · "));
}

}  // namespace

InvoiceRelatedDocumentsList::InvoiceRelatedDocumentsList(InvoiceDetail invoice, QWidget* parent)
    : QFrame(parent), invoice_(std::move(invoice)) {
  setObjectName(QStringLiteral("InvoiceRelatedDocuments"));
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Documentos relacionados"), this);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  column->addWidget(title);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("InvoiceRelatedDocumentsMessage"));
  message_->setWordWrap(true);
  setTextColor(message_, ColorRole::onSurfaceVariant);
  column->addWidget(message_);
  rowsColumn_ = new QVBoxLayout;
  rowsColumn_->setSpacing(2);
  column->addLayout(rowsColumn_);
}

void InvoiceRelatedDocumentsList::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  runDetached(reload());
}

QStringList InvoiceRelatedDocumentsList::rowTexts() const {
  QStringList texts;
  for (const Row& row : rows_) texts << rowText(row.kind, row.document);
  return texts;
}

// The widget can be destroyed, or reload() called again, during each await. So self is tested
// before generation_, which is itself a member, and a superseded run leaves without touching
// loading_, since the newer run clears it.
QCoro::Task<> InvoiceRelatedDocumentsList::reload() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  const QPointer<InvoiceRelatedDocumentsList> self(this);
  const int generation = ++generation_;
  loading_ = true;
  // The loading text appears only while nothing is listed, so a refresh leaves the present rows
  // undisturbed.
  if (rows_.isEmpty()) message_->setText(QStringLiteral("Cargando…"));
  QList<Row> rows;
  QString failure;
  try {
    const std::shared_ptr<ElectronicDocumentsApi> api = container->read(electronicDocumentsApiProvider);
    const std::optional<QString> invoiceId = invoice_.id;
    for (const ElectronicDocumentKind kind : allDocumentKinds()) {
      const QList<ElectronicDocument> documents = co_await api->firstPage(kind, invoiceId);
      if (!self || generation != generation_) co_return;
      for (const ElectronicDocument& document : documents) rows << Row{kind, document};
    }
  } catch (...) {
    failure = documentError(std::current_exception());
  }
  // An exception skips the check inside the loop, so the failure path needs its own before members
  // are used.
  if (!self || generation != generation_) co_return;
  loading_ = false;
  render(rows, failure);
}

// On a first load that fails midway, rows holds the kinds read before the error, and they are
// listed under the failure message.
void InvoiceRelatedDocumentsList::render(const QList<Row>& rows, const QString& failure) {
  // A failed refresh keeps what was listed.
  if (!failure.isEmpty() && !rows_.isEmpty()) return;
  rows_ = rows;
  // takeAt() hands over the layout item but not its widget, so both need deleting. deleteLater()
  // keeps a button alive until control returns to the event loop, in case its click is still being
  // delivered.
  while (QLayoutItem* item = rowsColumn_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  if (!failure.isEmpty()) {
    message_->setText(QStringLiteral("No se pudieron cargar los documentos relacionados. ") + failure);
  } else {
    message_->setText(rows.isEmpty() ? QStringLiteral("Aún no hay documentos emitidos a partir de esta factura.")
                                     : QString());
  }
  message_->setVisible(!message_->text().isEmpty());
  for (const Row& row : rows) {
    auto* button = new QPushButton(rowText(row.kind, row.document), this);
    button->setObjectName(QStringLiteral("InvoiceRelatedDocumentRow"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align:left;padding:6px 4px"));
    // The handler captures copies, because row refers to a list that may be gone by the time of
    // the click.
    const ElectronicDocumentKind kind = row.kind;
    const QString invoiceId = invoice_.id;
    const QString documentId = row.document.id;
    connect(button, &QPushButton::clicked, this,
            [this, kind, invoiceId, documentId] { pushElectronicDocumentDetail(this, kind, invoiceId, documentId); });
    rowsColumn_->addWidget(button);
  }
}

}  // namespace tallora
