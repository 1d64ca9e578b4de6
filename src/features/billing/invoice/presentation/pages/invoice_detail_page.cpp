/*
 * Shows one invoice as cards in a scrolling column, with a document panel beside them, and carries
 * out the user's actions on its files. Showing the page attaches the controller; from then on the
 * controller's signals drive the render methods, and taps on the widgets go back to the controller
 * or start an action here. The cards are built once, on the first loaded detail, so code that can
 * run earlier tests their pointers. Saving, sharing and PDF printing run under the controller's
 * busy key, and each checks that the page still lives after a wait before touching it.
 */
#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/application/printing/invoice_reprint.h"
#include "features/billing/invoice/application/printing/pdf_printing_service.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/invoice_related_documents.h"
#include "features/billing/invoice/presentation/notifiers/invoice_detail_controller.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/widgets/invoice_attachment_tiles.h"
#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "features/billing/invoice/presentation/widgets/invoice_document_panel.h"
#include "features/billing/invoice/presentation/widgets/invoice_document_screen.h"
#include "features/billing/invoice/presentation/widgets/invoice_fiscal_details_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_header_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_overview_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_products_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_related_documents_card.h"
#include "features/billing/invoice/presentation/widgets/invoice_totals_card.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/billing/invoice/presentation/widgets/sri_response_history_card.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "platform/file_picker/file_picker.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/centred_wrapped_text.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/share_sheet_provider.h"
#include "presentation/widgets/viewer_action_button.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kTitleBarClearance = 64;
// Compared with the window's width, not the page's: 700 is already wide, 699 still narrow.
constexpr int kWideFrom = 700;
// The fiscal details beside the history from this much room for the content.
constexpr int kSideBySideFrom = 820;
constexpr int kContentMaxWidth = 1080;
// The document panel: 46 % of the row, within these bounds; the content keeps
// at least kContentMinWidth beside it, else the panel takes the whole row.
constexpr int kPanelMinWidth = 480;
// 46 % falls below the lower bound up to a row of 1043 pixels and reaches the upper one at 1653;
// between them the panel grows with the row.
constexpr int kPanelMaxWidth = 760;
constexpr int kContentMinWidth = 360;

}  // namespace

// Builds only the frame: the header, the three views of the stack and the hidden panel. No
// provider is read here; that waits for showEvent, and the cards wait for buildCards.
InvoiceDetailPage::InvoiceDetailPage(QString invoiceId, QWidget* parent)
    : QWidget(parent),
      controller_(new InvoiceDetailController(std::move(invoiceId), this)),
      stack_(new QStackedWidget(this)),
      content_(new QWidget),
      contentColumn_(new QVBoxLayout(content_)),
      loadError_(new QLabel),
      panel_(new InvoiceDocumentPanel(this)),
      related_(new TitleBarAction(MaterialIcons::description, QStringLiteral("Documentos relacionados"))),
      band_(new QWidget) {
  setObjectName(QStringLiteral("InvoiceDetailPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The narrow layout's own header; its one action waits for the detail.
  related_->hide();
  bar_ = new AppMobileAppBar({.title = QStringLiteral("Detalle de factura"),
                              .actions = {related_},
                              .canPop = AppNavigator::canPopFrom(this),
                              .pop = AppNavigator::popFrom(this)});
  AppMobileAppBar::declarePageBar(this, kWideFrom);
  // The container and the detail are looked up at each click, so the sheet opens on the invoice as
  // last read, and a click before it loaded does nothing.
  connect(related_, &TitleBarAction::clicked, this, [this] {
    ProviderContainer* container = ProviderScope::maybeOf(this);
    const InvoiceDetail* detail = controller_->detail();
    if (!container || !detail) return;
    if (const auto related = container->read(invoiceRelatedDocumentsProvider)) {
      related->showRelatedDocumentsSheet(this, *detail);
    }
  });
  outer->addWidget(bar_);
  // The desktop title bar lies over the page's top band.
  band_->setFixedHeight(kTitleBarClearance);
  outer->addWidget(band_);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  outer->addLayout(row, 1);

  auto* loading = invoice_card::selectable(textLabel(QStringLiteral("Cargando factura…"), invoice_card::kMuted, this));
  loading->setAlignment(Qt::AlignCenter);
  loadError_->setObjectName(QStringLiteral("InvoiceLoadError"));
  loadError_->setAlignment(Qt::AlignCenter);
  loadError_->setWordWrap(true);
  loadError_->setMaximumWidth(420);
  auto* errorView = new QWidget;
  auto* errorColumn = new QVBoxLayout(errorView);
  errorColumn->addStretch(1);
  errorColumn->addLayout(centredWrappedText(loadError_));
  loadRetry_ = LoadStateView::makeRetryButton(errorView, "tonal");
  loadRetry_->setObjectName(QStringLiteral("InvoiceLoadRetry"));
  errorColumn->addWidget(loadRetry_, 0, Qt::AlignHCenter);
  errorColumn->addStretch(1);
  // The retry only starts the reading; its outcome comes back through detailChanged, and
  // renderDetail then leaves this view or fills it again.
  connect(loadRetry_, &QPushButton::clicked, controller_, &InvoiceDetailController::reload);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  contentColumn_->setContentsMargins(28, 24, 28, 40);
  contentColumn_->setSpacing(16);
  content_->setObjectName(QStringLiteral("InvoiceDetailContent"));
  // The 56 are the two side margins of 28, so the cards themselves get up to 1080 pixels.
  content_->setMaximumWidth(kContentMaxWidth + 56);
  scroll->setWidget(content_);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The viewport can change width while the page does not, for example when the panel opens beside
  // it, and resizeEvent would miss that.
  scroll->viewport()->installEventFilter(this);
  scroll_ = scroll;
  // The order fixes the indexes renderDetail uses: 0 loading, 1 error, 2 content.
  stack_->addWidget(loading);
  stack_->addWidget(errorView);
  stack_->addWidget(scroll);
  row->addWidget(stack_, 1);

  connect(panel_, &InvoiceDocumentPanel::formatChosen, this,
          [this](const QString& format) { runDetached(selectDocument(format)); });
  // An empty format is the controller's way to close the document.
  connect(panel_, &InvoiceDocumentPanel::closeRequested, this, [this] { runDetached(selectDocument({})); });
  connect(panel_, &InvoiceDocumentPanel::retryRequested, this, [this] {
    // Retrying chooses the same format again, which starts a new download; with nothing chosen
    // there is nothing to retry.
    if (!selectedDocument().isEmpty()) runDetached(selectDocument(selectedDocument()));
  });
  panel_->hide();
  row->addWidget(panel_, 0);

  // Connected before attach can run, so that no change reported while attaching is lost.
  connect(controller_, &InvoiceDetailController::detailChanged, this, &InvoiceDetailPage::renderDetail);
  connect(controller_, &InvoiceDetailController::historyChanged, this, &InvoiceDetailPage::renderHistory);
  connect(controller_, &InvoiceDetailController::actionsChanged, this, &InvoiceDetailPage::renderTiles);
  connect(controller_, &InvoiceDetailController::documentChanged, this, &InvoiceDetailPage::renderViewer);
  connect(controller_, &InvoiceDetailController::emissionPointResolved, this, [this](const QString& text) {
    // The name is looked up separately from the invoice, so it may come at any later time; it is
    // dropped if the card is not there.
    if (fiscal_) fiscal_->setEmissionPoint(text);
  });
  connect(controller_, &InvoiceDetailController::toast, this, [this](const QString& message) { AppToast::show(this, message); });
}

// The title bar's actions are registered under this page, so they are withdrawn before the page
// goes.
InvoiceDetailPage::~InvoiceDetailPage() { clearPageActions(this); }

const QString& InvoiceDetailPage::invoiceId() const { return controller_->invoiceId(); }
const std::optional<QString>& InvoiceDetailPage::busyAction() const { return controller_->busyAction(); }
const QString& InvoiceDetailPage::selectedDocument() const { return controller_->selectedDocument(); }
PdfPagesView* InvoiceDetailPage::pdfPreview() const { return panel_->pdf(); }
QPlainTextEdit* InvoiceDetailPage::xmlPreview() const { return panel_->xml(); }
// This and the other card accessors give null until the first detail has loaded, since the cards
// do not exist before; callers must test for it. Those of the panel have no such wait, as the
// panel is built with the page.
DocAttachmentTile* InvoiceDetailPage::tile(const QString& title) const { return tiles_ ? tiles_->tile(title) : nullptr; }
QWidget* InvoiceDetailPage::historyList() const { return history_ ? history_->list() : nullptr; }
QLabel* InvoiceDetailPage::statusPill() const { return header_ ? header_->statusPill() : nullptr; }
QLabel* InvoiceDetailPage::headerDate() const { return header_ ? header_->date() : nullptr; }
QLabel* InvoiceDetailPage::headerNumber() const { return header_ ? header_->number() : nullptr; }
QLabel* InvoiceDetailPage::emissionPointValue() const { return fiscal_ ? fiscal_->emissionPoint() : nullptr; }
QWidget* InvoiceDetailPage::fiscalDetails() const { return fiscal_ ? fiscal_->body() : nullptr; }
QAbstractButton* InvoiceDetailPage::fiscalDetailsToggle() const { return fiscal_ ? fiscal_->toggle() : nullptr; }
QWidget* InvoiceDetailPage::historyCard() const { return history_; }
QLabel* InvoiceDetailPage::totalValue() const { return overview_ ? overview_->totalValue() : nullptr; }
ViewerActionButton* InvoiceDetailPage::viewerButton(const QString& label) const { return panel_->button(label); }
QPushButton* InvoiceDetailPage::viewerRetry() const { return panel_->retry(); }
QString InvoiceDetailPage::viewerBody() const { return panel_->body(); }

QString InvoiceDetailPage::documentFileName(const QString& extension) const {
  return controller_->documentFileName(extension);
}

QString InvoiceDetailPage::safeFileName(const QString& stem, const QString& extension) {
  return InvoiceDetailController::safeFileName(stem, extension);
}

// Measured on the window, so opening the panel or narrowing the content cannot switch the layout
// by itself.
bool InvoiceDetailPage::wide() const { return window()->width() >= kWideFrom; }

void InvoiceDetailPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // isVisibleTo tells whether the panel would show along with the page, so the comparison also
  // works while the page itself is hidden. The state is taken before placePanel changes it;
  // crossing the wide limit with a document chosen flips it, and the panel is then drawn again.
  const bool panelWas = panel_->isVisibleTo(this);
  placePanel();
  if (panelWas != panel_->isVisibleTo(this)) renderViewer();
  // Comes after placePanel, because the panel decides how much width is left for the cards.
  arrange();
  renderTiles();
}

// The header of the layout shown: the narrow app bar, or the desktop title
// bar's actions, registered again only when what they show changed.
void InvoiceDetailPage::renderChrome() {
  const bool isWide = wide();
  bar_->setVisible(!isWide);
  band_->setVisible(isWide);
  const InvoiceDetail* d = controller_->detail();
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // The actions need both a loaded invoice and a provider that offers related documents; without
  // either, the narrow button and the title bar group both stay away.
  const bool offered = d && container && container->read(invoiceRelatedDocumentsProvider);
  related_->setVisible(offered);
  if (!isWide || !offered) {
    if (!pageActionsKey_.isEmpty()) clearPageActions(this);
    // An empty key means nothing is registered, so the next wide rendering registers again even if
    // the invoice has not changed.
    pageActionsKey_.clear();
    return;
  }
  // Invoice 15 with status S, while its open PDF is being saved, gives "15|S|savePDF|PDF". When
  // the save ends the key becomes "15|S||PDF", and the group is built again.
  const QString key =
      QStringList{d->id, d->status, busyAction().value_or(QString()), selectedDocument()}.join(u'|');
  if (key == pageActionsKey_) return;
  // Remembered before the delayed call, so further renderings with the same key do not queue a
  // second one.
  pageActionsKey_ = key;
  // Runs from the event loop once the current event is over, and only if the page still exists.
  QTimer::singleShot(0, this, [self = QPointer<InvoiceDetailPage>(this)] {
    if (self) self->registerPageActions();
  });
}

void InvoiceDetailPage::registerPageActions() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  const InvoiceDetail* d = controller_->detail();
  // Tested again because the window may have become narrow, or the container gone, since
  // renderChrome queued this call.
  if (!wide() || !container || !d) return;
  const auto related = container->read(invoiceRelatedDocumentsProvider);
  if (!related) return;
  auto* group = new QFrame;
  group->setObjectName(QStringLiteral("InvoiceTitleBarGroup"));
  AppTheme::setThemedStyleSheet(group, QStringLiteral("#InvoiceTitleBarGroup { background: @surfaceLow; border-radius: 10px; }"));
  auto* groupRow = new QHBoxLayout(group);
  groupRow->setContentsMargins(4, 2, 4, 2);
  QWidget* actions = related->createTitleBarActions(*d, group);
  // No actions leaves the group empty, but it is still registered.
  if (actions) groupRow->addWidget(actions);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("InvoiceTitleBarActions"));
  auto* holderRow = new QHBoxLayout(holder);
  holderRow->setContentsMargins(8, 0, 0, 0);
  // A small tinted group in the middle of the bar's height, not a block as tall as the bar.
  group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  holderRow->addWidget(group, 0, Qt::AlignVCenter);
  // deleteLater keeps the former holder alive until the event loop runs again, by which time
  // setPageActions has been given the new one.
  if (pageActions_) pageActions_->deleteLater();
  pageActions_ = holder;
  setPageActions(this, {holder}, QStringLiteral("/invoices/") + invoiceId());
}

void InvoiceDetailPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page can be shown many times; it attaches only once, and an attempt that failed is made
  // again at the next showing. The container is found from the page's place in the widget tree,
  // which the constructor cannot count on.
  if (!controller_->attached()) attach();
}

void InvoiceDetailPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container || !controller_->attach(*container)) return;
  // The invoice may already be loaded in the container, and then no change signal need follow; the
  // present state is therefore drawn at once.
  renderDetail();
}

void InvoiceDetailPage::renderDetail() {
  const AsyncValue<InvoiceDetail>& value = controller_->detailState();
  // Only a first reading shows the loading view. While an invoice is read again its last value is
  // still there, so the cards stay on screen, and they stay too if that reading fails but keeps
  // the value.
  if (value.isLoading() && !value.hasValue()) {
    stack_->setCurrentIndex(0);
    return;
  }
  if (!value.hasValue()) {
    // Empty when the failure carries no HTTP status; the comparisons below are then false and the
    // general title stays.
    const std::optional<int> status = httpStatusOf(value.error());
    QString title = QStringLiteral("No pudimos cargar la factura");
    // Only a request that got no reply is the connection's: an unreadable
    // reply or a server failure says what it was.
    QString message = isConnectionFailure(value.error())
                          ? QStringLiteral("Verifica tu conexión. Si el servicio está reiniciándose, puedes intentarlo nuevamente.")
                          : userMessageOf(value.error());
    if (status == 404) {
      title = QStringLiteral("Factura no encontrada");
      message = QStringLiteral("La factura fue eliminada o el enlace ya no es válido.");
    } else if (status == 403) {
      title = QStringLiteral("Sin permisos para ver esta factura");
      message = QStringLiteral("Tu cuenta no tiene acceso a este documento.");
    }
    // The label shows rich text, so both parts are escaped lest a message from the server be read
    // as markup. Passing them in one arg call also keeps a "%1" inside the title from being
    // replaced by the message.
    loadError_->setText(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), message.toHtmlEscaped()));
    // A missing or forbidden invoice gets no retry button, since its text already says the invoice
    // cannot be opened.
    loadRetry_->setVisible(status != 404 && status != 403);
    stack_->setCurrentIndex(1);
    return;
  }
  stack_->setCurrentIndex(2);
  const InvoiceDetail& d = *value.value();
  if (rendered_) {
    // A detail read again: its status and authorisation.
    header_->setStatus(d.status);
    // The cards are kept and only these two values change; calling buildCards again would append a
    // second set below the first.
    fiscal_->setAuthorisation(d.authorizationNumber);
    return;
  }
  rendered_ = true;
  buildCards();
}

// Needs a loaded detail, which it dereferences without a test, and must run once. The upper cards
// go straight into the column, while the fiscal details, the history and the tiles are only
// created here and get their places from arrange.
void InvoiceDetailPage::buildCards() {
  const InvoiceDetail& d = *controller_->detail();
  overview_ = new InvoiceOverviewCard(d, content_);
  contentColumn_->addWidget(overview_);
  header_ = new InvoiceHeaderCard(d, content_);
  contentColumn_->addWidget(header_);
  contentColumn_->addWidget(new InvoiceProductsCard(d, content_));
  summary_ = new InvoiceTotalsCard(d, content_);
  contentColumn_->addWidget(summary_);
  // What was issued from this invoice (credit notes and the rest), when the app offers them.
  if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
    if (const auto related = container->read(invoiceRelatedDocumentsProvider)) {
      contentColumn_->addWidget(new InvoiceRelatedDocumentsCard(*related, d, content_));
    }
  }
  fiscal_ = new InvoiceFiscalDetailsCard(d, content_);
  history_ = new SriResponseHistoryCard(content_);
  tiles_ = new InvoiceAttachmentTiles(content_);
  connect(tiles_, &InvoiceAttachmentTiles::documentTapped, this, [this](const QString& format) {
    // The layout is judged at the tap, so the same tile opens a full screen on a narrow window and
    // the panel on a wide one.
    if (!wide()) {
      runDetached(openMobileDocument(format));
      return;
    }
    // Tapping the tile of the open document closes it: with the PDF open, its tile sends an empty
    // format and the XML tile sends "XML".
    runDetached(selectDocument(selectedDocument() == format ? QString() : format));
  });
  connect(tiles_, &InvoiceAttachmentTiles::resendTapped, this, [this] { runDetached(resend()); });
  connect(tiles_, &InvoiceAttachmentTiles::ticketTapped, this, [this] { runDetached(printTicket()); });

  // Until this grid exists arrange returns at once, so resizing while the invoice loads does
  // nothing to the cards.
  lower_ = new QGridLayout;
  lower_->setSpacing(16);
  contentColumn_->addLayout(lower_);
  contentColumn_->addStretch(1);

  // The answers may have arrived before there was a card to show them, so the present history is
  // drawn now instead of waiting for its next change.
  renderHistory();
  renderTiles();
  const bool panelWas = panel_->isVisibleTo(this);
  placePanel();
  // A document can be chosen before the cards exist; if placing the panel changes whether it
  // shows, its content is drawn with it.
  if (panelWas != panel_->isVisibleTo(this)) renderViewer();
  arrange();
  renderTiles();
  const QString pointId = d.ptoEmissionId.trimmed();
  // Started without waiting: the cards show at once, and the name reaches the fiscal card through
  // emissionPointResolved. A blank point id asks for nothing.
  if (!pointId.isEmpty()) runDetached(controller_->resolveEmissionPoint(pointId, InvoiceNumber::series(d.accessKey)));
}

// Lays the sections out for the room the content has: the total in the
// overview and the panel's tiles only on a wide window; the fiscal details
// beside the history from 820 pixels, else one under the other (the history
// first on a narrow window, as a phone reads it).
void InvoiceDetailPage::arrange() {
  if (!lower_) return;
  const bool isWide = wide();
  const int margin = isWide ? 28 : 16;
  contentColumn_->setContentsMargins(margin, isWide ? 24 : 16, margin, isWide ? 40 : 32);
  // The viewport's width already leaves out the panel. On a wide window 900 pixels leave 844 after
  // the margins, enough for two columns, while 870 leave 814 and the sections are stacked.
  const int available = (scroll_ ? static_cast<QScrollArea*>(scroll_)->viewport()->width() : width()) - 2 * margin;
  overview_->setTotalShown(isWide);
  tiles_->setWide(isWide);
  const bool sideBySide = isWide && std::min(available, kContentMaxWidth) >= kSideBySideFrom;
  // Leaving the layout neither deletes nor hides a widget, so the same three are moved between the
  // arrangements and keep what they show.
  for (QWidget* part : std::initializer_list<QWidget*>{fiscal_, history_, tiles_}) lower_->removeWidget(part);
  if (sideBySide) {
    // The fiscal details span both rows on the left; the history and the tiles share the right
    // column, one above the other.
    lower_->addWidget(fiscal_, 0, 0, 2, 1);
    lower_->addWidget(history_, 0, 1);
    lower_->addWidget(tiles_, 1, 1);
    lower_->setColumnStretch(0, 1);
    lower_->setColumnStretch(1, 1);
  } else {
    const QList<QWidget*> order =
        isWide ? QList<QWidget*>{fiscal_, history_, tiles_} : QList<QWidget*>{history_, fiscal_, tiles_};
    for (int r = 0; r < order.size(); ++r) lower_->addWidget(order[r], r, 0);
    lower_->setColumnStretch(0, 1);
    // Clears the stretch a side-by-side layout set, without which the empty second column would go
    // on taking half the width.
    lower_->setColumnStretch(1, 0);
  }
}

bool InvoiceDetailPage::eventFilter(QObject* watched, QEvent* event) {
  // Only watches: the event still goes on to the viewport, which lays out its content as usual.
  if (event->type() == QEvent::Resize && scroll_ && watched == static_cast<QScrollArea*>(scroll_)->viewport()) arrange();
  return QWidget::eventFilter(watched, event);
}

void InvoiceDetailPage::renderHistory() {
  const SriResponseHistoryState* state = controller_->history();
  // Runs from the history's signal and from buildCards, so either the card or the state can be
  // absent; whichever comes second draws the answers.
  if (history_ && state) history_->render(*state);
}

// The panel's buttons: each shows a spinner while its own action runs.
void InvoiceDetailPage::renderViewerActions() {
  // Copied into the buttons' actions, so a press works on the format the panel showed when it was
  // last drawn. The busy keys are the ones save and share run under, such as "savePDF", and only
  // the matching button spins.
  const QString format = selectedDocument();
  const auto busy = [this](const QString& key) { return busyAction() == key; };
  panel_->button(QStringLiteral("Descargar"))
      ->setAction([this, format] { runDetached(save(format)); }, busy(QStringLiteral("save") + format));
  panel_->button(QStringLiteral("Compartir"))
      ->setAction([this, format] { runDetached(share(format)); }, busy(QStringLiteral("share") + format));
  ViewerActionButton* print = panel_->button(QStringLiteral("Imprimir"));
  // Printing is offered for the PDF alone, which is why its busy key carries no format.
  print->setVisible(format == QLatin1String("PDF"));
  print->setAction([this] { runDetached(printPdf()); }, busy(QStringLiteral("printPdf")));
}

void InvoiceDetailPage::renderTiles() {
  // One call brings the panel's buttons, the tiles and the header up to date together, because all
  // three depend on the running action and the chosen document.
  renderViewerActions();
  if (tiles_) tiles_->render(busyAction(), selectedDocument(), wide());
  renderChrome();
}

void InvoiceDetailPage::placePanel() {
  // A narrow window shows the document full screen instead; the selection
  // made there stays and opens the panel once the window is wide again.
  const bool shown = wide() && !selectedDocument().isEmpty();
  panel_->setVisible(shown);
  if (shown) {
    // 46 % of the row within its bounds; where the content would keep less
    // than it needs beside it, the panel takes the row until it is closed.
    const int row = width();
    // A row of 1200 pixels gives the panel 552. A row of 800 gives 368, raised to 480.
    const int share = std::clamp(row * 46 / 100, kPanelMinWidth, kPanelMaxWidth);
    // With the panel at its least width the limit is 840: at 840 the content keeps its 360, at 839
    // the panel takes the whole row.
    const bool alone = row - share < kContentMinWidth;
    stack_->setVisible(!alone);
    panel_->setFixedWidth(alone ? row : share);
  } else {
    // The content may have been hidden by a panel that took the row, so closing the document or
    // narrowing the window must bring it back.
    stack_->setVisible(true);
  }
}

void InvoiceDetailPage::renderViewer() {
  placePanel();
  const QString& format = selectedDocument();
  // The busy test names the chosen format, so a download still running for another one does not
  // make this document look as if it were loading.
  panel_->render(format, busyAction() == QStringLiteral("viewer") + format, controller_->documentError(),
                 controller_->documentBytes());
  renderTiles();
}

QCoro::Task<> InvoiceDetailPage::selectDocument(QString format) { return controller_->selectDocument(std::move(format)); }

QCoro::Task<> InvoiceDetailPage::openMobileDocument(QString format) {
  const QPointer<InvoiceDetailPage> self(this);
  QCoro::Task<> selecting = selectDocument(format);
  co_await std::move(selecting);
  // Another document may have been chosen during the download. If XML is tapped while the PDF
  // loads, the PDF's call ends here and opens no screen.
  if (!self || selectedDocument() != format) co_return;
  // A recorded failure is shown in its own words; the general notice below is for a download that
  // left neither bytes nor a failure.
  if (const std::optional<QString>& error = controller_->documentError()) {
    AppToast::show(this, *error);
    co_return;
  }
  if (!controller_->documentBytes()) {
    AppToast::show(this, QStringLiteral("Archivo no disponible"));
    co_return;
  }
  // The screen's buttons keep a guarded pointer, so pressing one after the page has gone does
  // nothing.
  InvoiceDocumentScreen::Actions actions{
      .save = [self, format] { if (self) runDetached(self->save(format)); },
      .share = [self, format] { if (self) runDetached(self->share(format)); },
      .print = [self] { if (self) runDetached(self->printPdf()); },
  };
  QCoro::Task<> showing = InvoiceDocumentScreen::show(this, format, *controller_->documentBytes(), std::move(actions));
  co_await std::move(showing);
}

QCoro::Task<> InvoiceDetailPage::save(QString format) {
  // Nothing chosen means nothing to save, and the busy key is not taken.
  if (format.isEmpty()) co_return;
  const QPointer<InvoiceDetailPage> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self, format]() -> QCoro::Task<> {
    // These captures are read after the waits below and live in the function object, not in the
    // coroutine, so that object must outlive the task.
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    // The repository and the picker are held by shared pointers, so they last through the waits
    // even if the container lets go of them.
    const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
    const std::shared_ptr<FilePicker> picker = container->read(filePickerProvider);
    const QString id = self->invoiceId();
    const QByteArray bytes = co_await repository->getDocument(id, format);
    // The page can close during the download; its name and its use as the dialog's parent are then
    // out of reach.
    if (!self) co_return;
    const QString extension = format.toLower();
    const QStringList extensions{extension};
    const QString suggested = self->documentFileName(extension);
    const std::optional<QString> path =
        co_await picker->saveFile(self, QStringLiteral("Guardar factura"), suggested, extensions);
    // No path means no place was chosen; the action ends without a notice and the downloaded bytes
    // are dropped.
    if (!self || !path) co_return;
    QFile file(*path);
    // QFile buffers what it writes, so a full disk may show only at the flush. A short write or a
    // failed flush counts as a failure, and the exception reaches the controller's run, which
    // turns it into a toast.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
      throw StateError(QStringLiteral("No se pudo guardar el documento."));
    }
    file.close();
    AppToast::show(self, QStringLiteral("Documento guardado correctamente."));
  };
  co_await controller_->run(QStringLiteral("save") + format, std::move(action));
}

QCoro::Task<> InvoiceDetailPage::share(QString format) {
  if (format.isEmpty()) co_return;
  const QPointer<InvoiceDetailPage> self(this);
  // The bytes the panel shows serve when they are this format's; else it is read again.
  std::optional<QByteArray> shown;
  // Copied when the user asks, so choosing another document while the share runs does not change
  // what is sent.
  if (selectedDocument() == format) shown = controller_->documentBytes();
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self, format, shown]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<ShareSheet> sheet = container->read(shareSheetProvider);
    const QString id = self->invoiceId();
    QByteArray bytes;
    if (shown) {
      bytes = *shown;
    } else {
      const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
      bytes = co_await repository->getDocument(id, format);
    }
    if (!self) co_return;
    // Empty content is treated as a failure and never handed to the share sheet, whether it came
    // from the panel or from the server.
    if (bytes.isEmpty()) throw StateError(QStringLiteral("No se pudo preparar el archivo para compartir."));
    const bool pdf = format == QLatin1String("PDF");
    // Any format other than "PDF" is sent as XML.
    const QList<SharedFile> files{{bytes, pdf ? QStringLiteral("application/pdf") : QStringLiteral("application/xml"),
                                   self->documentFileName(format.toLower())}};
    const ShareOutcome outcome = co_await sheet->share(self, files);
    // Only a file saved in place of sharing needs a notice; it names the file without its folder.
    // Other outcomes end quietly.
    if (self && outcome.kind == ShareOutcome::Kind::saved) {
      AppToast::show(self, QStringLiteral("Este equipo no tiene un servicio para compartir: el archivo se guardó en ") +
                               QFileInfo(outcome.savedPath).fileName() + u'.');
    }
  };
  co_await controller_->run(QStringLiteral("share") + format, std::move(action));
}

QCoro::Task<> InvoiceDetailPage::printPdf() {
  const QPointer<InvoiceDetailPage> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
    const QString id = self->invoiceId();
    // Kept in a local pointer for the whole action, because the printing below is given the object
    // itself and not a share in it.
    const std::shared_ptr<PdfPrintingService> pdf = PdfPrintingService::create();
    // Named for the same reason: made inside the awaited call, its copy of the
    // id was released twice and the id's text freed under its other holders.
    PdfBytesLoader loader = [repository, id] { return repository->getDocument(id, QStringLiteral("PDF")); };
    const QString fileName = self->documentFileName(QStringLiteral("pdf"));
    // The document is not downloaded here: the loader goes along, and the printing fetches the
    // bytes when it calls it. The loader holds the repository and the id, not the page, so it can
    // still run after the page has closed.
    co_await printConfiguredPdf(std::make_shared<PosPrintSnackBars>(self), PosPrinterService::instance(), *pdf,
                               fileName, QStringLiteral("RIDE"), std::move(loader));
  };
  co_await controller_->run(QStringLiteral("printPdf"), std::move(action));
}

QCoro::Task<> InvoiceDetailPage::resend() { return controller_->resend(); }

QCoro::Task<> InvoiceDetailPage::printTicket() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  const InvoiceDetail* detail = controller_->detail();
  // Without a container or a loaded invoice there is nothing to print, and the tap is ignored.
  if (!container || !detail) co_return;
  // Built before the wait from the invoice and the taxpayer as they stand now, so a later reading
  // does not alter the ticket. As a local of the coroutine it lasts until the printing ends. This
  // goes straight to the printing, not through the controller's run, so it sets no busy key.
  const InvoiceReprint reprint = InvoiceReprint::fromDetail(*detail, container->read(taxpayerProvider)->state().taxpayer);
  co_await printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(this), PosPrinterService::instance(),
                                     reprint.invoice, reprint.items, reprint.context);
}

}  // namespace tallora
