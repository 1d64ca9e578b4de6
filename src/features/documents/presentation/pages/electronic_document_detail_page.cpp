/*
 * Shows one electronic document with its preview, delivery, history and printing actions, in a
 * narrow or a desktop arrangement. The first show creates the controller, whose change signal
 * leads to render(); render() picks a stack page and hands the layout a fresh set of values and
 * callbacks. On desktop widths it also schedules the title bar actions, which are rebuilt when
 * their key changes. User actions are coroutines that mostly do their work inside the controller's
 * run(). They hold the page through a QPointer and test it after waiting, because the page may be
 * gone by then.
 */
#include "features/documents/presentation/pages/electronic_document_detail_page.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/application/printing/pdf_printing_service.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/documents/application/document_detail_controller.h"
#include "features/documents/application/document_detail_format.h"
#include "features/documents/domain/document_envelope.h"
#include "features/documents/presentation/providers/document_providers.h"
#include "features/documents/presentation/widgets/doc_toolbar_button.h"
#include "features/documents/presentation/widgets/document_detail_layout.h"
#include "features/documents/presentation/widgets/document_dialogs.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/share_sheet_provider.h"
#include "presentation/widgets/app_menu.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The values are stack indexes: they must follow the order in which the constructor adds the
// pages, and the names in shown() must follow it too.
enum Page { loadingPage, failedPage, documentPage, sessionPage };

// Returns a widget without a parent, so the caller must hand it to an owner; the stack takes it
// here. The equal stretches above and below centre the text vertically.
QWidget* centredText(const QString& title, const QString& text) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  auto* heading = new QLabel(title);
  setTextStyle(heading, TextStyle::title);
  column->addWidget(heading, 0, Qt::AlignHCenter);
  auto* body = new QLabel(text);
  body->setProperty("textRole", "muted");
  column->addWidget(body, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

}  // namespace

// Builds the static widgets and the four stack pages. There is no controller yet, because start()
// makes it on the first show, so the click handlers wired here test for null.
ElectronicDocumentDetailPage::ElectronicDocumentDetailPage(ElectronicDocumentKind kind, QString invoiceId,
                                                           QString documentId, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      invoiceId_(std::move(invoiceId)),
      documentId_(std::move(documentId)),
      refresh_(new TitleBarAction(MaterialIcons::refresh, QStringLiteral("Actualizar"))),
      stack_(new QStackedWidget),
      failed_(new QWidget),
      failedText_(new QLabel),
      layout_(new DocumentDetailLayout) {
  setObjectName(QStringLiteral("ElectronicDocumentDetailPage"));
  bar_ = new AppMobileAppBar({.title = documentKindSingular(kind_),
                              .actions = {refresh_},
                              .canPop = AppNavigator::canPopFrom(this),
                              .pop = AppNavigator::popFrom(this)});
  AppMobileAppBar::declarePageBar(this, kDesktopFrom);
  connect(refresh_, &TitleBarAction::clicked, this, [this] {
    if (controller_) runDetached(controller_->refresh());
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar_);
  // The desktop title bar lies over the page's top band.
  auto* band = new QWidget;
  // render() finds the band by this name and uses the result without a null test, so both strings
  // must stay equal.
  band->setObjectName(QStringLiteral("DocumentDetailBand"));
  band->setFixedHeight(64);
  column->addWidget(band);
  column->addWidget(stack_, 1);

  auto* progress = new QLabel(QStringLiteral("Cargando…"));
  progress->setAlignment(Qt::AlignCenter);
  progress->setProperty("textRole", "muted");
  // First page added, so it has index 0, loadingPage, and is what the stack shows until render()
  // chooses another.
  stack_->addWidget(progress);
  auto* failedColumn = new QVBoxLayout(failed_);
  failedColumn->addStretch(1);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::cloudOff));
  icon->setFont(MaterialIcons::font(44));
  icon->setProperty("textRole", "icon");
  failedColumn->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("No se pudo cargar el documento"));
  setTextStyle(title, TextStyle::subtitle, TextWeight::semibold);
  failedColumn->addWidget(title, 0, Qt::AlignHCenter);
  failedText_->setObjectName(QStringLiteral("DocumentLoadError"));
  failedText_->setAlignment(Qt::AlignCenter);
  failedText_->setWordWrap(true);
  failedText_->setProperty("textRole", "muted");
  failedColumn->addWidget(failedText_);
  QPushButton* retry = LoadStateView::makeRetryButton();
  retry->setObjectName(QStringLiteral("DocumentLoadRetry"));
  // Retry takes the same path as the refresh button: the controller reloads and its change signal
  // brings the page back to render().
  connect(retry, &QPushButton::clicked, this, [this] {
    if (controller_) runDetached(controller_->refresh());
  });
  failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
  failedColumn->addStretch(1);
  stack_->addWidget(failed_);
  stack_->addWidget(layout_);
  stack_->addWidget(centredText(QStringLiteral("Sesión cambiada"), QStringLiteral("Vuelve al listado de esta empresa.")));
}

// Withdraws what registerPageActions() put in the title bar, since those widgets are registered
// there under this page.
ElectronicDocumentDetailPage::~ElectronicDocumentDetailPage() { clearPageActions(this); }

// Maps the stack index to a name, for instance 2 to "document". An index outside the list gives an
// empty string.
QString ElectronicDocumentDetailPage::shown() const {
  static const QStringList names{QStringLiteral("loading"), QStringLiteral("failed"), QStringLiteral("document"),
                                 QStringLiteral("session")};
  return names.value(stack_->currentIndex());
}

// Starting waits for the first show, when the page can look up its provider scope. If no scope is
// found, controller_ stays null and the next show tries again. Later shows just render.
void ElectronicDocumentDetailPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!controller_) start();
  render();
}

// A new width can cross kDesktopFrom, which changes the bar, the band, the layout and the title
// bar actions, so the page renders again.
void ElectronicDocumentDetailPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (controller_) render();
}

// Judged by the page's own width, not the window's. A width of exactly kDesktopFrom already counts
// as desktop.
bool ElectronicDocumentDetailPage::narrow() const { return width() < kDesktopFrom; }

// Prefers the location the navigator holds for this page and builds the path by hand when there is
// none.
QString ElectronicDocumentDetailPage::routePath() const {
  if (AppNavigator* navigator = AppNavigator::of(this)) {
    if (const std::optional<RouteLocation> location = navigator->pageLocationOf(this)) return location->path();
  }
  // Indexed by the numeric value of the kind, so the order here must match the enum. With kind
  // value 0, invoice "7" and document "9" the path is /credit-notes/7/9.
  static const QStringList lists{QStringLiteral("/credit-notes"), QStringLiteral("/debit-notes"),
                                 QStringLiteral("/withholdings"), QStringLiteral("/purchase-settlements"),
                                 QStringLiteral("/remission-guides")};
  return lists.value(int(kind_)) + u'/' + invoiceId_ + u'/' + documentId_;
}

// The controller asks this through a callback. A hidden page is not current; without a navigator
// being visible is enough; with one, the page's own path must equal the navigator's current path,
// and a page it has no location for is not current.
bool ElectronicDocumentDetailPage::isCurrentRoute() const {
  if (!isVisible()) return false;
  AppNavigator* navigator = AppNavigator::of(this);
  if (!navigator) return true;
  const std::optional<RouteLocation> location = navigator->pageLocationOf(this);
  return location && location->path() == navigator->currentRouteLocation().path();
}

// Creates the controller and connects it before starting it, so that its first changes and
// messages already reach the page. Without a provider scope it leaves everything unset.
void ElectronicDocumentDetailPage::start() {
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  // The API callback may run after the container is destroyed. The QPointer then reads as null and
  // the callback throws a StateError instead of using a dead object.
  const QPointer<ProviderContainer> container = container_;
  controller_ = new DocumentDetailController(
      kind_, invoiceId_, documentId_, *container_->read(clockProvider),
      {.api = [container]() -> std::shared_ptr<ElectronicDocumentsApi> {
         if (!container) throw StateError(QStringLiteral("La empresa cambió."));
         return container->read(electronicDocumentsApiProvider);
       },
       .isCurrentRoute = [this] { return isCurrentRoute(); }},
      this);
  connect(controller_, &DocumentDetailController::changed, this, &ElectronicDocumentDetailPage::render);
  connect(controller_, &DocumentDetailController::toast, this, [this](const QString& message) { AppToast::show(this, message); });
  const std::shared_ptr<AppLifecycle> lifecycle = container_->read(appLifecycleProvider);
  // Seeds the current state by hand, because the connection below reports just later changes.
  controller_->setForeground(lifecycle->state() == Qt::ApplicationActive);
  // The controller is the context object, so the connection goes away with it and the captured
  // pointer is not used afterwards.
  connect(lifecycle.get(), &AppLifecycle::stateChanged, controller_,
          [controller = controller_](Qt::ApplicationState state) { controller->setForeground(state == Qt::ApplicationActive); });
  // Subscribing may throw when no client can be provided. The page then shows the session notice
  // instead of letting the exception leave showEvent().
  try {
    apiSubscription_ = container_->listen(electronicDocumentsApiProvider,
                                          [this](const std::shared_ptr<ElectronicDocumentsApi>& client) {
                                            // Worked out anew on each change: a missing client or
                                            // another tenant raises the notice, and a client of
                                            // the original tenant lifts it again.
                                            sessionChanged_ = !client || client->tenantId() != controller_->tenantScope();
                                            render();
                                          });
  } catch (...) {
    sessionChanged_ = true;
  }
  controller_->start();
}

// Brings the whole page in line with the controller's state. It runs after shows, resizes,
// controller changes and client changes, so it must stay cheap to repeat and must not assume that
// anything changed.
void ElectronicDocumentDetailPage::render() {
  if (!controller_) return;
  const bool isNarrow = narrow();
  bar_->setVisible(isNarrow);
  findChild<QWidget*>(QStringLiteral("DocumentDetailBand"))->setVisible(!isNarrow);
  refresh_->setEnabled(!controller_->busy());
  // Takes precedence over a loaded document, so data of the earlier company is not left on screen.
  // Clearing the key makes the title bar actions register again if that company returns.
  if (sessionChanged_) {
    stack_->setCurrentIndex(sessionPage);
    clearPageActions(this);
    pageActionsKey_.clear();
    return;
  }
  const std::optional<ElectronicDocument>& document = controller_->document();
  // Without a document the error decides between the failed and the loading page. Once a document
  // is present, an error goes to the layout instead and the document stays visible.
  if (!document) {
    failedText_->setText(controller_->error().value_or(QString()));
    stack_->setCurrentIndex(controller_->error() ? failedPage : loadingPage);
    return;
  }
  stack_->setCurrentIndex(documentPage);
  // The callbacks below are stored in other widgets and may run late, so they capture this guarded
  // pointer rather than the bare one.
  const QPointer<ElectronicDocumentDetailPage> self(this);
  // Turns a member coroutine into a plain callback that starts it detached, and does nothing once
  // the page is gone.
  const auto call = [self](QCoro::Task<> (ElectronicDocumentDetailPage::*action)()) {
    return [self, action] {
      if (self) runDetached((self.data()->*action)());
    };
  };
  // Builds the callback that selects a format. The mobile variant also passes an opener that shows
  // the bytes in a dialog; the desktop variant passes an empty one.
  const auto select = [self](const QString& format, bool mobile) {
    return [self, format, mobile] {
      if (!self || !self->controller_) return;
      DocumentDetailController::MobileOpener opener;
      if (mobile) {
        opener = [self](QString f, QByteArray b) -> QCoro::Task<> {
          if (self) co_await self->openMobileDocument(std::move(f), std::move(b));
        };
      }
      runDetached(self->controller_->selectDocument(format, opener));
    };
  };
  // Hands the layout a complete snapshot on each render. Closing the preview is expressed as
  // selecting an empty format.
  layout_->show({
      .kind = kind_,
      .document = *document,
      .details = controller_->details(),
      .desktop = !isNarrow,
      .busy = controller_->busy(),
      .error = controller_->error(),
      .selectedFormat = controller_->selectedFormat(),
      .previewBytes = controller_->previewBytes(),
      .previewError = controller_->previewError(),
      .onPdf = select(QStringLiteral("PDF"), false),
      .onXml = select(QStringLiteral("XML"), false),
      .onMobilePdf = select(QStringLiteral("PDF"), true),
      .onMobileXml = select(QStringLiteral("XML"), true),
      .onPrintTicket = call(&ElectronicDocumentDetailPage::printTicket),
      .onResendEmail = call(&ElectronicDocumentDetailPage::resendEmail),
      .onChangeRecipient = call(&ElectronicDocumentDetailPage::recipient),
      .onEmailHistory = [self] {
        if (self) runDetached(self->history(QStringLiteral("emails"), QStringLiteral("Entregas por correo")));
      },
      .onRetry = call(&ElectronicDocumentDetailPage::retrySriOrDelivery),
      .onSriHistory = [self] {
        if (self) runDetached(self->history(QStringLiteral("sri-responses"), QStringLiteral("Respuestas del SRI")));
      },
      .onSavePdf = [self] { if (self) runDetached(self->saveDocument(QStringLiteral("PDF"))); },
      .onSaveXml = [self] { if (self) runDetached(self->saveDocument(QStringLiteral("XML"))); },
      .onSharePdf = call(&ElectronicDocumentDetailPage::shareRide),
      .onShareXml = call(&ElectronicDocumentDetailPage::xml),
      .onPrintRide = call(&ElectronicDocumentDetailPage::printRide),
      .onClosePreview = [self] { if (self && self->controller_) runDetached(self->controller_->selectDocument({})); },
      .money = [](const QString& amount) { return documentMoney(amount); },
  });
  // Narrow pages carry their actions in the layout, so the title bar is cleared. The emptied key
  // lets a later widening register the actions again.
  if (isNarrow) {
    if (!pageActionsKey_.isEmpty()) clearPageActions(this);
    pageActionsKey_.clear();
    return;
  }
  // Joins the values the toolbar depends on, for example "15|AUTORIZADO|false|PDF". While the key
  // stays the same the existing buttons are kept; a new status, busy flag or format replaces them.
  // Anything else that should affect the buttons must be added here as well.
  const QString key = document->id + u'|' + document->status + u'|' +
                      (controller_->busy() ? QStringLiteral("true") : QStringLiteral("false")) + u'|' +
                      controller_->selectedFormat();
  if (key == pageActionsKey_) return;
  pageActionsKey_ = key;
  // Runs after control is back in the event loop, so the toolbar is not rebuilt in the middle of a
  // render that one of its own buttons may have set off.
  QTimer::singleShot(0, this, [self] {
    if (self) self->registerPageActions();
  });
}

// Builds the desktop toolbar for the current state and replaces the earlier one. It runs from a
// timer, so it repeats the checks of render(): by now the page may be narrow, without a document
// or in another session.
void ElectronicDocumentDetailPage::registerPageActions() {
  if (!controller_ || !controller_->document() || narrow() || sessionChanged_) return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const bool idle = !controller_->busy();
  // Gates the PDF, the XML and the resend entry below. Printing a ticket, the mail history and
  // changing the address just need an idle controller.
  const bool authorized = controller_->document()->status == QLatin1String("AUTORIZADO");
  const QString format = controller_->selectedFormat();
  const auto select = [self](const QString& chosen) -> std::function<void()> {
    return [self, chosen] {
      if (self && self->controller_) runDetached(self->controller_->selectDocument(chosen));
    };
  };
  // Passes an empty function in place of the action when the condition fails, so the button has
  // nothing to run.
  const auto enabledIf = [](bool enabled, std::function<void()> action) {
    return enabled ? std::move(action) : std::function<void()>();
  };
  auto* pdf = new DocToolbarButton(QStringLiteral("RIDE PDF"), MaterialIcons::pictureAsPdf,
                                   enabledIf(idle && authorized, select(QStringLiteral("PDF"))),
                                   format == QLatin1String("PDF"));
  auto* xmlButton = new DocToolbarButton(QStringLiteral("XML"), MaterialIcons::code,
                                         enabledIf(idle && authorized, select(QStringLiteral("XML"))),
                                         format == QLatin1String("XML"));
  // The ticket is built from the document's own data in printTicket(), so it is offered before
  // authorization too.
  auto* ticket = new DocToolbarButton(QStringLiteral("Imprimir ticket"), MaterialIcons::print,
                                      enabledIf(idle,
                                                [self] {
                                                  if (self) runDetached(self->printTicket());
                                                }),
                                      false);
  auto* mail = new QToolButton;
  mail->setObjectName(QStringLiteral("DocMailTitleBarButton"));
  mail->setToolTip(QStringLiteral("Correo"));
  mail->setFixedSize(36, 34);
  mail->setAutoRaise(true);
  mail->setProperty("variant", "icon");
  mail->setIcon(MaterialIcons::icon(MaterialIcons::mail, ColorRole::onSurface));
  mail->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new AppMenu(mail);
  // The menu is the context of the connection, so an entry's action is dropped together with the
  // menu.
  const auto entry = [menu](const QString& text, bool enabled, std::function<void()> action) {
    QAction* item = menu->addAction(text);
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, menu, std::move(action));
  };
  entry(QStringLiteral("Reenviar por correo"), idle && authorized, [self] { if (self) runDetached(self->resendEmail()); });
  entry(QStringLiteral("Historial de correo"), idle, [self] {
    if (self) runDetached(self->history(QStringLiteral("emails"), QStringLiteral("Entregas por correo")));
  });
  entry(QStringLiteral("Cambiar correo"), idle, [self] { if (self) runDetached(self->recipient()); });
  mail->setMenu(menu);
  auto* groups = new QWidget;
  groups->setObjectName(QStringLiteral("DocumentTitleBarActions"));
  auto* row = new QHBoxLayout(groups);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(DocToolbarButton::group({pdf, xmlButton}));
  row->addWidget(DocToolbarButton::group({ticket, mail}));
  // Deletion is deferred because one of these widgets may still be handling a click. The buttons
  // are listed besides their group, and the QPointer skips those already destroyed.
  for (const QPointer<QWidget>& old : pageActions_) {
    if (old) old->deleteLater();
  }
  pageActions_ = {groups, pdf, xmlButton, ticket, mail};
  setPageActions(this, {groups}, routePath());
}

// Shows the chosen document in a dialog as large as the page and finishes when the dialog closes.
// The controller reaches it through the opener that render() supplies. Formats other than "PDF"
// are shown as XML text.
QCoro::Task<> ElectronicDocumentDetailPage::openMobileDocument(QString format, QByteArray bytes) {
  const bool pdf = format == QLatin1String("PDF");
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  panel->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(8, 8, 8, 8);
  auto* close = new TitleBarAction(MaterialIcons::close, QStringLiteral("Cerrar"));
  header->addWidget(close);
  auto* title = new QLabel(pdf ? QStringLiteral("RIDE") : QStringLiteral("XML autorizado"));
  setTextStyle(title, TextStyle::title);
  header->addWidget(title, 1);
  const QPointer<ElectronicDocumentDetailPage> self(this);
  // Captures the header by reference, which holds because the helper is called just in this
  // function, before it first suspends. The buttons keep their own callbacks and not this
  // reference.
  const auto action = [&header](char16_t icon, const QString& tip, std::function<void()> run) {
    auto* button = new TitleBarAction(icon, tip);
    QObject::connect(button, &TitleBarAction::clicked, button, std::move(run));
    header->addWidget(button);
  };
  action(MaterialIcons::download, QStringLiteral("Descargar ") + format, [self, format] {
    if (self) runDetached(self->saveDocument(format));
  });
  // The file is not shared from the bytes on display: both paths ask the controller for it again.
  action(MaterialIcons::share, QStringLiteral("Compartir ") + format, [self, pdf] {
    if (self) runDetached(pdf ? self->shareRide() : self->xml());
  });
  if (pdf)
    action(MaterialIcons::print, QStringLiteral("Imprimir PDF"), [self] {
      if (self) runDetached(self->printRide());
    });
  column->addLayout(header);
  if (pdf) {
    auto* view = PdfPagesView::create();
    view->setDocument(bytes);
    column->addWidget(view, 1);
  } else {
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("DocumentMobileXml"));
    text->setReadOnly(true);
    QFont mono = textFont(TextStyle::subtitle, TextWeight::regular, QFont(QStringLiteral("monospace")));
    mono.setStyleHint(QFont::Monospace);
    text->setFont(mono);
    text->setContentsMargins(20, 20, 20, 20);
    // Decodes the bytes as UTF-8 whatever encoding the XML declares; invalid sequences show up as
    // replacement characters.
    QStringDecoder decode(QStringDecoder::Utf8);
    text->setPlainText(decode(bytes));
    column->addWidget(text, 1);
  }
  auto* dialog = new BarrierDialog(this, panel, false);
  dialog->setObjectName(QStringLiteral("DocumentMobileDialog"));
  // Taken from the page's size at opening; a later resize of the page does not pass through here.
  dialog->setPanelSize(width(), height());
  connect(close, &TitleBarAction::clicked, dialog, &QDialog::reject);
  co_await openUntilClosed(dialog);
}

// Loads the bytes first and asks for a path afterwards, so a failed load does not open the file
// dialog. A cancelled dialog ends the action without a message.
QCoro::Task<> ElectronicDocumentDetailPage::saveDocument(QString format) {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  // A lambda coroutine reads its captures from the closure object even after it resumes. Keeping
  // the closure in a local ties it to this frame, which lasts until run() has finished. The other
  // actions follow the same pattern.
  const std::function<QCoro::Task<>()> action = [self, format]() -> QCoro::Task<> {
    const QByteArray bytes = co_await self->controller_->loadDocument(format);
    // The page may have been destroyed during the load, so both it and its container are tested
    // before use.
    if (!self || !self->container_) co_return;
    const std::shared_ptr<FilePicker> picker = self->container_->read(filePickerProvider);
    const std::optional<ElectronicDocument>& document = self->controller_->document();
    const QString number = document ? document->number() : self->documentId_;
    // Joins kind, number and lower-case extension: number "001-5" in PDF ends in "-001-5.pdf"
    // before the name is made safe. The document id stands in when no document is loaded.
    const QString name = safeDocumentFileName(documentKindSingular(self->kind_) + u'-' + number + u'.' + format.toLower());
    const QStringList extensions{format.toLower()};
    const std::optional<QString> path =
        co_await picker->saveFile(self, QStringLiteral("Guardar documento"), name, extensions);
    if (!self || !path) co_return;
    QFile file(*path);
    // Each step must succeed: write() must accept the full byte count, and flush() brings out
    // errors of data still in the buffer. The success message is reached just after that. Truncate
    // drops the old content of an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
      throw FormatException(QStringLiteral("No se pudo guardar el documento."));
    }
    file.close();
    AppToast::show(self, QStringLiteral("Documento guardado correctamente."));
  };
  co_await controller_->run(action);
}

// Fetches the RIDE and passes it to the share sheet from memory, without writing a file here. The
// shared name uses the access key, whereas saveDocument() uses the document number.
QCoro::Task<> ElectronicDocumentDetailPage::shareRide() {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    const QByteArray bytes = co_await self->controller_->ridePdf();
    if (!self || !self->container_) co_return;
    const std::optional<ElectronicDocument>& document = self->controller_->document();
    const QString name = safeDocumentFileName(QStringLiteral("RIDE-") + (document ? document->accessKey : self->documentId_) +
                                              QStringLiteral(".pdf"));
    const std::shared_ptr<ShareSheet> sheet = self->container_->read(shareSheetProvider);
    const QList<SharedFile> files{{bytes, QStringLiteral("application/pdf"), name}};
    co_await sheet->share(self, files);
  };
  co_await controller_->run(action);
}

// Shares the XML under its access key, with the document id as the replacement when no document is
// loaded.
QCoro::Task<> ElectronicDocumentDetailPage::xml() {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    // Shared as the preview and the save read it: an empty XML is refused.
    const QByteArray bytes = co_await self->controller_->loadDocument(QStringLiteral("XML"));
    if (!self || !self->container_) co_return;
    const std::optional<ElectronicDocument>& document = self->controller_->document();
    const QString name = safeDocumentFileName((document ? document->accessKey : self->documentId_) + QStringLiteral(".xml"));
    const std::shared_ptr<ShareSheet> sheet = self->container_->read(shareSheetProvider);
    const QList<SharedFile> files{{bytes, QStringLiteral("application/xml"), name}};
    co_await sheet->share(self, files);
  };
  co_await controller_->run(action);
}

// Loads the RIDE before any printing starts, so a failed download ends the action without reaching
// the printer code.
QCoro::Task<> ElectronicDocumentDetailPage::printRide() {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    const QByteArray bytes = co_await self->controller_->ridePdf();
    if (!self) co_return;
    const std::optional<ElectronicDocument>& document = self->controller_->document();
    const QString name = safeDocumentFileName(QStringLiteral("RIDE-") + (document ? document->accessKey : QString()) +
                                              QStringLiteral(".pdf"));
    // Held in this frame during the whole print, because the call below receives the service
    // itself and not the shared pointer.
    const std::shared_ptr<PdfPrintingService> pdf = PdfPrintingService::create();
    // Hands over the bytes already loaded, so asking for them again causes no new request.
    const PdfBytesLoader loader = [bytes]() -> QCoro::Task<QByteArray> { co_return bytes; };
    const auto feedback = std::make_shared<PosPrintSnackBars>(self);
    co_await printConfiguredPdf(feedback, PosPrinterService::instance(), *pdf, name, QStringLiteral("RIDE"), loader);
  };
  co_await controller_->run(action);
}

// Serves two histories: "emails" opens the mail deliveries, and other suffixes open the SRI
// responses, which are just displayed. From the mail list the user can pick a delivery, confirm,
// and have it sent again.
QCoro::Task<> ElectronicDocumentDetailPage::history(QString suffix, QString title) {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self, suffix, title]() -> QCoro::Task<> {
    DocumentDetailController* c = self->controller_;
    if (suffix != QLatin1String("emails")) {
      const QList<DocumentSriResponse> responses = co_await c->sriHistory();
      if (self) co_await document_dialogs::sriHistory(self, title, responses);
      co_return;
    }
    const QList<DocumentEmailRecord> emails = co_await c->emailHistory();
    if (!self) co_return;
    // The returned id is the delivery to retry. Closing without one, or declining the confirmation
    // that follows, sends nothing.
    const std::optional<QString> emailId = co_await document_dialogs::emailHistory(self, title, emails);
    if (!self || !emailId) co_return;
    const bool confirmed = co_await document_dialogs::confirmEmailRetry(self);
    if (!self || !confirmed) co_return;
    co_await self->controller_->retryEmail(*emailId);
  };
  co_await controller_->run(action);
}

// One button serves two cases. An authorized document repeats its delivery with "delivery/retry",
// while another status uses "retry".
QCoro::Task<> ElectronicDocumentDetailPage::retrySriOrDelivery() {
  if (!controller_ || !controller_->document()) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    DocumentDetailController* c = self->controller_;
    // Read when the action runs and not when the button was drawn, so the choice follows the
    // current status.
    const bool authorized = c->document()->status == QLatin1String("AUTORIZADO");
    const QString suffix = authorized ? QStringLiteral("delivery/retry") : QStringLiteral("retry");
    co_await c->act(suffix);
  };
  co_await controller_->run(action);
}

// Asks for the address before entering run(), so the dialog stays outside the action and
// cancelling starts nothing. A busy controller is turned away before the dialog opens.
QCoro::Task<> ElectronicDocumentDetailPage::recipient() {
  if (!controller_ || controller_->busy()) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const QString current = controller_->document() ? controller_->document()->partyEmail : QString();
  const std::optional<QString> address = co_await document_dialogs::recipient(this, current);
  // The page can close while the dialog is open, so it is tested before controller_ is touched
  // again.
  if (!self || !address) co_return;
  const QString chosen = *address;
  const std::function<QCoro::Task<>()> action = [self, chosen]() -> QCoro::Task<> {
    co_await self->controller_->changeRecipient(chosen);
  };
  co_await controller_->run(action);
}

// Uses the same request as retrySriOrDelivery() for an authorized document, but confirms it with a
// message.
QCoro::Task<> ElectronicDocumentDetailPage::resendEmail() {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    co_await self->controller_->act(QStringLiteral("delivery/retry"));
    // Reached just when act() completes without throwing, so a failed request does not announce
    // success.
    if (self) AppToast::show(self, QStringLiteral("Documento reenviado por correo."));
  };
  co_await controller_->run(action);
}

// Fills a ticket from the loaded document and sends it to the configured printer. Paper width and
// cutting are left open until the printer code asks for the bytes.
QCoro::Task<> ElectronicDocumentDetailPage::printTicket() {
  if (!controller_) co_return;
  const QPointer<ElectronicDocumentDetailPage> self(this);
  const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    DocumentDetailController* c = self->controller_;
    if (!c->document() || !self->container_) throw StateError(QStringLiteral("Documento no disponible."));
    c->api();  // the company must still be this page's
    // Nothing is awaited from here until the ticket is complete, so the document and its details
    // come from the same state of the controller.
    const ElectronicDocument document = *c->document();
    const std::optional<Taxpayer> taxpayer = self->container_->read(taxpayerProvider)->state().taxpayer;
    PosDocumentTicket ticket;
    const QString singular = documentKindSingular(c->kind());
    ticket.title = singular.toUpper() + QStringLiteral(" ELECTRONICA");
    ticket.numberLabel = singular;
    // A document without a number yet is printed with its id, so the ticket can still be matched
    // to it.
    ticket.number = document.number().isEmpty() ? c->documentId() : document.number();
    ticket.accessKey = document.accessKey;
    ticket.emissionDate = document.emissionDate;
    ticket.environment = document.environment;
    ticket.partyName = document.partyName;
    ticket.partyIdentification = document.partyIdentification;
    ticket.partyAddress = document.partyAddress;
    ticket.paymentMethod = document.paymentMethod;
    ticket.reason = document.reason;
    ticket.total = documentMoney(document.totalValue);
    ticket.lines = _ticketItems(c->kind(), c->details());
    ticket.transport = _ticketTransport(c->kind(), c->details());
    ticket.context = PosTicketContext{.taxpayer = taxpayer, .customer = std::nullopt};
    // Called with the printer's settings once they are known. It works on a copy, so the captured
    // ticket stays unchanged and another call with a different width starts from the same data.
    const PosTicketBytesBuilder build = [ticket](int paperWidth, bool autoCut) {
      PosDocumentTicket sized = ticket;
      sized.paperWidth = paperWidth;
      sized.autoCut = autoCut;
      return PosEscTicket::buildDocument(sized);
    };
    const auto feedback = std::make_shared<PosPrintSnackBars>(self);
    const QString label = QStringLiteral("Ticket de ") + singular;
    co_await printConfiguredPosDocument(feedback, PosPrinterService::instance(), build, label);
  };
  co_await controller_->run(action);
}

}  // namespace tallora
