/*
 * Runs a full-window page that creates one electronic document from an invoice and reports the
 * result to an awaiting caller. open() lays the page over its host and suspends until finished
 * arrives. Session changes go through showFor(), which swaps the form for a notice while the
 * signed-in company differs from the one fixed at construction. The submit coordinator outlives
 * those swaps and is handed to whichever form is current. finish() and the destructor share
 * finished_, so the caller gets a single answer.
 */
#include "features/documents/presentation/pages/document_create_page.h"

#include "core/async/wake_signal.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/presentation/pages/session_tenant.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "features/documents/presentation/widgets/document_form_presenter.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

DocumentCreatePage::DocumentCreatePage(ElectronicDocumentKind kind, InvoiceDetail invoice, QWidget* parent)
    : QWidget(parent), kind_(kind), invoice_(std::move(invoice)), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("DocumentCreatePage"));
  setAttribute(Qt::WA_StyledBackground, true);
  AppTheme::setThemedStyleSheet(this, QStringLiteral("#DocumentCreatePage { background: @surfaceLowest; }"));
  column_->setContentsMargins(0, 0, 0, 0);
  ProviderContainer& container = ProviderScope::of(this);
  const std::shared_ptr<ElectronicDocumentsApi> api = container.read(electronicDocumentsApiProvider);
  // Taken from the API client once and not updated afterwards; showFor() measures later sessions
  // against it.
  tenantScope_ = api->tenantId();
  // Made once per page, so a form rebuilt after a session change continues with the same
  // coordinator and its key.
  coordinator_ = std::make_shared<DocumentSubmitCoordinator>(api, DocumentSubmitCoordinator::randomKey(),
                                                             *container.read(clockProvider));
  session_ = container.listenState(sessionProvider, [this](const SessionState& state) { showFor(tenantOf(state)); });
  // Shows the content for the current session. A further call with the same outcome returns early
  // in showFor().
  showFor(tenantOf(container.read(sessionProvider)->state()));
}

DocumentCreatePage::~DocumentCreatePage() {
  // Gone with its window: whoever waits learns that nothing was created.
  if (!finished_) {
    finished_ = true;
    emit finished(std::nullopt);
  }
}

QCoro::Task<std::optional<ElectronicDocument>> DocumentCreatePage::open(QWidget* context, ElectronicDocumentKind kind,
                                                                        InvoiceDetail invoice) {
  QWidget* host = OverlayHost::of(context);
  auto* page = new DocumentCreatePage(kind, std::move(invoice), host);
  page->setGeometry(host->rect());
  // Lets eventFilter() follow the host's size, since no layout manages the page there.
  host->installEventFilter(page);
  page->show();
  page->raise();
  page->setFocus();
  std::optional<ElectronicDocument> created;
  // Kept apart from created, because an empty result is also a valid answer.
  bool done = false;
  WakeSignal settled;
  // The slot writes into this coroutine's frame. With settled as the context object, the
  // connection ends when the frame does.
  connect(page, &DocumentCreatePage::finished, &settled,
          [&created, &done, &settled](const std::optional<ElectronicDocument>& document) {
            created = document;
            done = true;
            settled.wake();
          });
  while (!done) co_await settled.next();
  co_return created;
}

bool DocumentCreatePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void DocumentCreatePage::showFor(const std::optional<QString>& tenant) {
  // An empty optional does not equal a string, so a signed-out session counts as another company.
  const bool same = tenant == tenantScope_;
  // Keeps the current content when it already fits, so a session update within the same company
  // does not wipe what was typed. The first call passes because content_ is still null.
  if (content_ && same == (form_ != nullptr)) return;
  // Deleting the widget also takes it out of the layout. form_ pointed to the same widget or was
  // null, so it is reset next.
  delete content_;
  form_ = nullptr;
  if (same) {
    // The form fills the page with its own header band and footer.
    form_ = DocumentFormPresenter::build(this, invoice_, kind_, false, coordinator_);
    connect(form_, &DocumentForm::closed, this, &DocumentCreatePage::finish);
    content_ = form_;
  } else {
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("DocumentSessionChanged"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(content_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("DocumentCreateBack"));
    back->setProperty("variant", "icon");
    back->setToolTip(QStringLiteral("Volver"));
    back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, ColorRole::onSurface));
    back->setFixedSize(40, 40);
    connect(back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    auto* title = new QLabel(QStringLiteral("Sesión cambiada"), bar);
    title->setProperty("textRole", "title");
    row->addWidget(back);
    row->addWidget(title, 1);
    auto* message = new QLabel(QStringLiteral("Vuelve al listado para seleccionar una factura de esta empresa."), content_);
    message->setObjectName(QStringLiteral("DocumentSessionChangedMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(bar);
    column->addWidget(message, 1);
  }
  column_->addWidget(content_);
}

void DocumentCreatePage::finish(const std::optional<ElectronicDocument>& document) {
  if (finished_) return;
  // Set before the signal, so neither a slot that calls back nor the destructor emits a second
  // time. deleteLater() keeps the page alive while the slots run.
  finished_ = true;
  hide();
  deleteLater();
  emit finished(document);
}

}  // namespace tallora
