#include "features/billing/invoice/presentation/pages/invoice_detail_page.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/money/money_text.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/application/printing/invoice_reprint.h"
#include "features/billing/invoice/application/printing/pdf_printing_service.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/domain/entities/invoice_payment_method.h"
#include "features/billing/invoice/presentation/invoice_related_documents.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/widgets/invoice_document_screen.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/taxpayer/domain/repositories/emission_point_repository.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "platform/file_picker/file_picker.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/centred_wrapped_text.h"
#include "presentation/widgets/doc_attachment_tile.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/height_reveal.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/share_sheet_provider.h"
#include "presentation/widgets/viewer_action_button.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Reads the invoice again; a failure shows on the page through its state.
QCoro::Task<> reloadDetail(std::shared_ptr<FutureNotifier<InvoiceDetail>> detail) {
  try {
    co_await detail->reload();
  } catch (...) {
  }
}

constexpr int kTitleBarClearance = 64;
constexpr int kWideFrom = 700;
// The fiscal details beside the history from this much room for the content.
constexpr int kSideBySideFrom = 820;
constexpr int kContentMaxWidth = 1080;
// The document panel: 46 % of the row, within these bounds; the content keeps
// at least kContentMinWidth beside it, else the panel takes the whole row.
constexpr int kPanelMinWidth = 480;
constexpr int kPanelMaxWidth = 760;
constexpr int kContentMinWidth = 360;
constexpr char16_t kWarningIcon = 0xe002;
constexpr char16_t kPersonIcon = 0xe7fd;
constexpr char16_t kChevronRight = 0xe5cc;
constexpr char16_t kBoxIcon = 0xe1a1;

QString dollars(double value) { return MoneyText::format(value); }

// Long digit strings (access key, authorisation) may break between any two
// digits, so a narrow window wraps them instead of widening the page.
QString breakable(const QString& value) {
  QString out;
  out.reserve(value.size() * 2);
  for (const QChar c : value) out += QString(c) + QChar(0x200B);
  return out;
}

QString paymentText(const QString& stored) {
  try {
    return InvoicePaymentMethod::fromApiValue(stored).label();
  } catch (...) {
    return stored.trimmed() == QLatin1String("01") ? QStringLiteral("Sin utilización del sistema financiero") : stored;
  }
}

QString quantity(double value) {
  return value == static_cast<qint64>(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

QString environmentLabel(const QString& environment) {
  const QString value = environment.trimmed().toUpper();
  if (value == QLatin1String("2") || value == QLatin1String("PRODUCTION") || value == QLatin1String("PRODUCCION")) {
    return QStringLiteral("2 · PRODUCCIÓN");
  }
  return QStringLiteral("1 · PRUEBAS");
}

QFrame* card(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("InvoiceCard"));
  frame->setProperty("surface", "card");
  frame->setFrameShape(QFrame::StyledPanel);
  return frame;
}

QLabel* text(const QString& value, QWidget* parent, const char* role = nullptr, bool bold = false) {
  auto* label = new QLabel(value, parent);
  if (role) label->setProperty("textRole", role);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QHBoxLayout* pair(const QString& label, const QString& value, QWidget* parent, bool bold = false,
                  QLabel** valueLabel = nullptr) {
  auto* row = new QHBoxLayout;
  row->addWidget(text(label, parent, "muted"), 4);
  QLabel* shown = text(value, parent, nullptr, bold);
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(shown, 6);
  if (valueLabel) *valueLabel = shown;
  return row;
}

QLabel* icon(char16_t glyph, const QColor& colour, QWidget* parent, int size = 20) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(size));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  return label;
}

}  // namespace

InvoiceDetailPage::InvoiceDetailPage(QString invoiceId, QWidget* parent)
    : QWidget(parent),
      invoiceId_(std::move(invoiceId)),
      stack_(new QStackedWidget(this)),
      content_(new QWidget),
      contentColumn_(new QVBoxLayout(content_)),
      loadError_(new QLabel),
      panel_(new QWidget(this)),
      viewer_(new QStackedWidget(panel_)),
      viewerMessage_(new QLabel(viewer_)),
      pdf_(PdfPagesView::create(viewer_)),
      xml_(new QPlainTextEdit(viewer_)),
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
  connect(related_, &TitleBarAction::clicked, this, [this] {
    ProviderContainer* container = ProviderScope::maybeOf(this);
    if (!container || !detail_ || !detail_->state().hasValue()) return;
    if (const auto related = container->read(invoiceRelatedDocumentsProvider)) {
      related->showRelatedDocumentsSheet(this, *detail_->state().value());
    }
  });
  outer->addWidget(bar_);
  // The desktop title bar lies over the page's top band.
  band_->setFixedHeight(kTitleBarClearance);
  outer->addWidget(band_);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  outer->addLayout(row, 1);

  auto* loading = text(QStringLiteral("Cargando factura…"), this, "muted");
  loading->setAlignment(Qt::AlignCenter);
  loadError_->setObjectName(QStringLiteral("InvoiceLoadError"));
  loadError_->setAlignment(Qt::AlignCenter);
  loadError_->setWordWrap(true);
  loadError_->setMaximumWidth(420);
  auto* errorView = new QWidget;
  auto* errorColumn = new QVBoxLayout(errorView);
  errorColumn->addStretch(1);
  errorColumn->addLayout(centredWrappedText(loadError_));
  QPushButton* retry = LoadStateView::makeRetryButton(errorView, "tonal");
  retry->setObjectName(QStringLiteral("InvoiceLoadRetry"));
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  errorColumn->addStretch(1);
  connect(retry, &QPushButton::clicked, this, [this] {
    if (detail_) runDetached(reloadDetail(detail_));
  });

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  contentColumn_->setContentsMargins(28, 24, 28, 40);
  contentColumn_->setSpacing(16);
  content_->setObjectName(QStringLiteral("InvoiceDetailContent"));
  content_->setMaximumWidth(kContentMaxWidth + 56);
  scroll->setWidget(content_);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll->viewport()->installEventFilter(this);
  scroll_ = scroll;
  stack_->addWidget(loading);
  stack_->addWidget(errorView);
  stack_->addWidget(scroll);
  row->addWidget(stack_, 1);

  // The document panel.
  panel_->setObjectName(QStringLiteral("InvoiceDocumentPanel"));
  auto* panelColumn = new QVBoxLayout(panel_);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(12, 12, 12, 12);
  const auto segment = [this, toolbar](const QString& format, char16_t icon) {
    auto* button = new QPushButton(MaterialIcons::icon(icon, ColorRole::accentText), format, panel_);
    button->setObjectName(QStringLiteral("InvoiceSegment") + format);
    button->setCheckable(true);
    button->setProperty("variant", "outlined");
    connect(button, &QPushButton::clicked, this, [this, format] { runDetached(selectDocument(format)); });
    toolbar->addWidget(button);
    return button;
  };
  segment(QStringLiteral("PDF"), MaterialIcons::pictureAsPdf);
  segment(QStringLiteral("XML"), MaterialIcons::code);
  toolbar->addStretch(1);
  const auto action = [this, toolbar](const QString& label, char16_t glyph) {
    auto* button = new ViewerActionButton(label, glyph, panel_);
    button->setObjectName(QStringLiteral("InvoiceViewer") + label.section(u' ', 0, 0));
    viewerButtons_.insert(label, button);
    toolbar->addWidget(button);
    return button;
  };
  action(QStringLiteral("Descargar"), MaterialIcons::fileDownload);
  action(QStringLiteral("Compartir"), MaterialIcons::share);
  action(QStringLiteral("Imprimir"), MaterialIcons::print);
  auto* separator = new QFrame(panel_);
  separator->setFixedSize(1, 22);
  separator->setProperty("surface", "divider");
  AppTheme::setThemedStyleSheet(separator, QStringLiteral("QFrame { background: @divider; }"));
  toolbar->addWidget(separator);
  action(QStringLiteral("Cerrar vista previa"), MaterialIcons::close)->setAction([this] { runDetached(selectDocument({})); }, false);
  panelColumn->addLayout(toolbar);
  viewerMessage_->setAlignment(Qt::AlignCenter);
  viewerMessage_->setWordWrap(true);
  viewerMessage_->setObjectName(QStringLiteral("InvoiceViewerMessage"));
  viewerMessage_->setProperty("textRole", "muted");
  xml_->setObjectName(QStringLiteral("InvoiceXmlPreview"));
  xml_->setReadOnly(true);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSizeF(12.5);
  xml_->setFont(mono);
  // A failed download: what went wrong and a way to try again.
  viewerError_ = new QWidget(viewer_);
  viewerError_->setObjectName(QStringLiteral("InvoiceViewerError"));
  auto* errorBox = new QVBoxLayout(viewerError_);
  errorBox->setContentsMargins(24, 24, 24, 24);
  errorBox->setSpacing(10);
  errorBox->addStretch(1);
  auto* warning = new QLabel(MaterialIcons::glyph(kWarningIcon), viewerError_);
  warning->setObjectName(QStringLiteral("InvoiceViewerWarning"));
  warning->setFont(MaterialIcons::font(28));
  warning->setAlignment(Qt::AlignCenter);
  warning->setFixedSize(56, 56);
  AppTheme::setThemedStyleSheet(warning, QStringLiteral("color: @refused; background: @refusedSoft; border-radius: 14px;"));
  errorBox->addWidget(warning, 0, Qt::AlignHCenter);
  QLabel* errorTitle = text(QStringLiteral("Archivo no disponible"), viewerError_, nullptr, true);
  errorTitle->setAlignment(Qt::AlignCenter);
  errorBox->addWidget(errorTitle);
  viewerErrorText_ = text(QString(), viewerError_, "muted");
  viewerErrorText_->setObjectName(QStringLiteral("InvoiceViewerErrorText"));
  viewerErrorText_->setAlignment(Qt::AlignCenter);
  errorBox->addWidget(viewerErrorText_);
  viewerRetry_ = LoadStateView::makeRetryButton(viewerError_, "filled");
  viewerRetry_->setObjectName(QStringLiteral("InvoiceViewerRetry"));
  connect(viewerRetry_, &QPushButton::clicked, this, [this] {
    if (!selectedDocument_.isEmpty()) runDetached(selectDocument(selectedDocument_));
  });
  errorBox->addWidget(viewerRetry_, 0, Qt::AlignHCenter);
  errorBox->addStretch(1);
  viewer_->addWidget(viewerMessage_);
  viewer_->addWidget(viewerError_);
  viewer_->addWidget(pdf_);
  viewer_->addWidget(xml_);
  panelColumn->addWidget(viewer_, 1);
  panel_->hide();
  row->addWidget(panel_, 0);
}

InvoiceDetailPage::~InvoiceDetailPage() { clearPageActions(this); }

bool InvoiceDetailPage::wide() const { return window()->width() >= kWideFrom; }

void InvoiceDetailPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool panelWas = panel_->isVisibleTo(this);
  placePanel();
  if (panelWas != panel_->isVisibleTo(this)) renderViewer();
  arrange();
  renderTiles();
}

// The header of the layout shown: the narrow app bar, or the desktop title
// bar's actions, registered again only when what they show changed.
void InvoiceDetailPage::renderChrome() {
  const bool isWide = wide();
  bar_->setVisible(!isWide);
  band_->setVisible(isWide);
  const bool loaded = detail_ && detail_->state().hasValue();
  ProviderContainer* container = ProviderScope::maybeOf(this);
  const bool offered = loaded && container && container->read(invoiceRelatedDocumentsProvider);
  related_->setVisible(offered);
  if (!isWide || !offered) {
    if (!pageActionsKey_.isEmpty()) clearPageActions(this);
    pageActionsKey_.clear();
    return;
  }
  const InvoiceDetail& d = *detail_->state().value();
  const QString key = QStringList{d.id, d.status, busyAction_.value_or(QString()), selectedDocument_}.join(u'|');
  if (key == pageActionsKey_) return;
  pageActionsKey_ = key;
  QTimer::singleShot(0, this, [self = QPointer<InvoiceDetailPage>(this)] {
    if (self) self->registerPageActions();
  });
}

void InvoiceDetailPage::registerPageActions() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!wide() || !container || !detail_ || !detail_->state().hasValue()) return;
  const auto related = container->read(invoiceRelatedDocumentsProvider);
  if (!related) return;
  auto* group = new QFrame;
  group->setObjectName(QStringLiteral("InvoiceTitleBarGroup"));
  AppTheme::setThemedStyleSheet(group, QStringLiteral("#InvoiceTitleBarGroup { background: @surfaceLow; border-radius: 10px; }"));
  auto* groupRow = new QHBoxLayout(group);
  groupRow->setContentsMargins(4, 2, 4, 2);
  QWidget* actions = related->createTitleBarActions(*detail_->state().value(), group);
  if (actions) groupRow->addWidget(actions);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("InvoiceTitleBarActions"));
  auto* holderRow = new QHBoxLayout(holder);
  holderRow->setContentsMargins(8, 0, 0, 0);
  holderRow->addWidget(group);
  if (pageActions_) pageActions_->deleteLater();
  pageActions_ = holder;
  setPageActions(this, {holder}, QStringLiteral("/invoices/") + invoiceId_);
}

QString InvoiceDetailPage::safeFileName(const QString& stem, const QString& extension) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9-]"));
  QString safe = stem;
  safe.remove(unsafe);
  if (safe.isEmpty()) safe = QStringLiteral("documento");
  return QStringLiteral("factura-") + safe + u'.' + extension;
}

void InvoiceDetailPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!detail_) attach();
}

void InvoiceDetailPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  try {
    detailSubscription_ = container->listenState(invoiceDetailProvider(invoiceId_),
                                                 [this](const AsyncValue<InvoiceDetail>&) { renderDetail(); });
    historySubscription_ = container->listenState(sriResponseHistoryProvider(invoiceId_),
                                                  [this](const SriResponseHistoryState&) {
                                                    renderHistory();
                                                    followHistory();
                                                  });
    detail_ = container->read(invoiceDetailProvider(invoiceId_));
    historyNotifier_ = container->read(sriResponseHistoryProvider(invoiceId_));
  } catch (const std::exception& error) {
    qWarning("[INVOICE] %s", error.what());
    return;
  }
  renderDetail();
}

void InvoiceDetailPage::renderDetail() {
  const AsyncValue<InvoiceDetail>& value = detail_->state();
  if (value.isLoading() && !value.hasValue()) {
    stack_->setCurrentIndex(0);
    return;
  }
  if (!value.hasValue()) {
    const std::optional<int> status = httpStatusOf(value.error());
    QString title = QStringLiteral("No pudimos cargar la factura");
    QString message = QStringLiteral("Verifica tu conexión. Si el servicio está reiniciándose, puedes intentarlo nuevamente.");
    if (status == 404) {
      title = QStringLiteral("Factura no encontrada");
      message = QStringLiteral("La factura fue eliminada o el enlace ya no es válido.");
    } else if (status == 403) {
      title = QStringLiteral("Sin permisos para ver esta factura");
      message = QStringLiteral("Tu cuenta no tiene acceso a este documento.");
    }
    loadError_->setText(QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), message.toHtmlEscaped()));
    stack_->widget(1)->findChild<QPushButton*>(QStringLiteral("InvoiceLoadRetry"))->setVisible(status != 404 && status != 403);
    stack_->setCurrentIndex(1);
    return;
  }
  stack_->setCurrentIndex(2);
  if (rendered_) {
    renderStatus(*value.value());
    return;
  }
  rendered_ = true;
  const InvoiceDetail& d = *value.value();

  // Customer and, on a wide window, the total.
  QFrame* overview = card(content_);
  overview->setObjectName(QStringLiteral("InvoiceOverview"));
  auto* overviewRow = new QHBoxLayout(overview);
  overviewRow->setSpacing(12);
  overviewRow->addWidget(icon(kPersonIcon, AppTheme::accent(), overview, 26), 0, Qt::AlignTop);
  auto* who = new QVBoxLayout;
  auto* name = new ElidedLabel(d.customerName.trimmed().isEmpty() ? QStringLiteral("Consumidor final") : d.customerName,
                               overview);
  name->setProperty("textRole", "title");
  QFont nameFont = name->font();
  nameFont.setBold(true);
  name->setFont(nameFont);
  who->addWidget(name);
  auto* identity = new ElidedLabel(
      d.customerIdentification + (d.customerEmail.isEmpty() ? QString() : QStringLiteral(" · ") + d.customerEmail), overview);
  identity->setProperty("textRole", "muted");
  who->addWidget(identity);
  overviewRow->addLayout(who, 1);
  totalBlock_ = new QWidget(overview);
  auto* totalRow = new QHBoxLayout(totalBlock_);
  totalRow->setContentsMargins(0, 0, 0, 0);
  auto* rule = new QFrame(totalBlock_);
  rule->setFixedWidth(1);
  AppTheme::setThemedStyleSheet(rule, QStringLiteral("QFrame { background: @divider; }"));
  totalRow->addWidget(rule);
  auto* total = new QVBoxLayout;
  total_ = text(dollars(d.totalValue), totalBlock_, "title", true);
  total_->setObjectName(QStringLiteral("InvoiceTotal"));
  total_->setWordWrap(false);
  total->addWidget(total_, 0, Qt::AlignRight);
  total->addWidget(text(QStringLiteral("Total"), totalBlock_, "muted"), 0, Qt::AlignRight);
  totalRow->addLayout(total);
  totalRow->addWidget(icon(MaterialIcons::attachMoney, QColor(0xFF34C759), totalBlock_, 24));
  overviewRow->addWidget(totalBlock_);
  contentColumn_->addWidget(overview);

  // Header: number, date, status pill.
  QFrame* header = card(content_);
  header->setObjectName(QStringLiteral("InvoiceHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->addWidget(icon(MaterialIcons::description, AppTheme::accent(), header, 22), 0, Qt::AlignTop);
  auto* headerText = new QVBoxLayout;
  number_ = text(QStringLiteral("Factura ") + InvoiceNumber::display(d.sequential, d.accessKey), header, nullptr, true);
  number_->setObjectName(QStringLiteral("InvoiceHeaderNumber"));
  headerText->addWidget(number_);
  // The instant the server sent, on this machine's clock.
  date_ = text(d.emissionDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy · HH:mm")), header, "muted");
  date_->setObjectName(QStringLiteral("InvoiceHeaderDate"));
  headerText->addWidget(date_);
  headerRow->addLayout(headerText, 1);
  pill_ = new QLabel(header);
  pill_->setObjectName(QStringLiteral("InvoiceStatusPill"));
  headerRow->addWidget(pill_, 0, Qt::AlignVCenter);
  contentColumn_->addWidget(header);

  // Products.
  QFrame* products = card(content_);
  products->setObjectName(QStringLiteral("InvoiceProducts"));
  auto* productColumn = new QVBoxLayout(products);
  auto* productsHeader = new QHBoxLayout;
  productsHeader->addWidget(icon(kBoxIcon, QColor(0xFFFF9500), products));
  productsHeader->addWidget(text(QStringLiteral("Productos"), products, nullptr, true), 1);
  QLabel* count = text(QString::number(d.items.size()), products, nullptr, true);
  count->setObjectName(QStringLiteral("InvoiceProductsCount"));
  count->setWordWrap(false);
  count->setAlignment(Qt::AlignCenter);
  count->setMinimumWidth(24);
  AppTheme::setThemedStyleSheet(count, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 11px; padding: 2px 8px; }"));
  productsHeader->addWidget(count);
  productColumn->addLayout(productsHeader);
  for (const InvoiceDetailItem& item : d.items) {
    auto* line = new QHBoxLayout;
    auto* what = new QVBoxLayout;
    what->addWidget(text(item.name, products));
    what->addWidget(text(quantity(item.quantity) + QStringLiteral(" × ") + dollars(item.unitPrice) +
                             (item.code.isEmpty() ? QString() : QStringLiteral("  ·  ") + item.code),
                         products, "muted"));
    line->addLayout(what, 1);
    QLabel* lineTotal = text(dollars(item.total()), products, nullptr, true);
    lineTotal->setWordWrap(false);
    line->addWidget(lineTotal, 0, Qt::AlignTop);
    productColumn->addLayout(line);
  }
  contentColumn_->addWidget(products);

  // Totals.
  QFrame* summary = card(content_);
  summary->setObjectName(QStringLiteral("InvoiceSummary"));
  summary_ = summary;
  auto* summaryColumn = new QVBoxLayout(summary);
  summaryColumn->addWidget(text(QStringLiteral("Resumen de totales"), summary, nullptr, true));
  summaryColumn->addLayout(pair(QStringLiteral("Subtotal"), dollars(d.totalWithoutTaxes), summary));
  if (d.totalDiscount > 0)
    summaryColumn->addLayout(pair(QStringLiteral("Descuento"), u'-' + dollars(d.totalDiscount), summary));
  for (const auto& [label, amount] : {std::pair{"IVA", d.iva}, std::pair{"ICE", d.ice}, std::pair{"IRBPNR", d.irbpnr},
                                      std::pair{"Propina", d.tip}}) {
    if (amount > 0) summaryColumn->addLayout(pair(QLatin1String(label), dollars(amount), summary));
  }
  summaryColumn->addLayout(pair(QStringLiteral("Total"), dollars(d.totalValue), summary, true));
  // Shown as written, "N/A" included: it is what the invoice carries.
  if (!d.observation.isEmpty()) {
    QLabel* observation = text(d.observation, summary, "muted");
    observation->setObjectName(QStringLiteral("InvoiceObservation"));
    summaryColumn->addWidget(observation);
  }
  contentColumn_->addWidget(summary);

  // What was issued from this invoice (credit notes and the rest), when the app offers them.
  if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
    if (const auto related = container->read(invoiceRelatedDocumentsProvider)) {
      QFrame* documents = card(content_);
      auto* documentsColumn = new QVBoxLayout(documents);
      documentsColumn->setContentsMargins(0, 0, 0, 0);
      if (QWidget* list = related->createRelatedDocumentsList(d, documents)) documentsColumn->addWidget(list);
      contentColumn_->addWidget(documents);
    }
  }

  // Fiscal details, folded by their header.
  QFrame* fiscal = card(content_);
  fiscal->setObjectName(QStringLiteral("InvoiceFiscalDetails"));
  fiscal_ = fiscal;
  auto* fiscalColumn = new QVBoxLayout(fiscal);
  auto* toggle = new QToolButton(fiscal);
  toggle->setObjectName(QStringLiteral("InvoiceFiscalToggle"));
  toggle->setText(QStringLiteral("Detalles fiscales"));
  toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A header, not a pressed button: no fill in either theme.
  AppTheme::setThemedStyleSheet(toggle, QStringLiteral("QToolButton { background: transparent; border: none;"
                                                       " color: @onSurface; padding: 2px 0; }"));
  toggle->setLayoutDirection(Qt::RightToLeft);
  toggle->setAutoRaise(true);
  toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont toggleFont = toggle->font();
  toggleFont.setBold(true);
  toggle->setFont(toggleFont);
  fiscalToggle_ = toggle;
  fiscalColumn->addWidget(toggle);
  fiscalBody_ = new QWidget(fiscal);
  fiscalBody_->setObjectName(QStringLiteral("InvoiceFiscalBody"));
  auto* body = new QVBoxLayout(fiscalBody_);
  body->setContentsMargins(0, 0, 0, 0);
  QLabel* environment = nullptr;
  body->addLayout(pair(QStringLiteral("Ambiente"), environmentLabel(d.environment), fiscalBody_, false, &environment));
  AppTheme::setThemedStyleSheet(environment, QStringLiteral("color: @warning;"));
  const QString series = InvoiceNumber::series(d.accessKey);
  body->addLayout(pair(QStringLiteral("Punto de emisión"), series.isEmpty() ? QStringLiteral("—") : series, fiscalBody_,
                       false, &pointValue_));
  pointValue_->setObjectName(QStringLiteral("InvoiceEmissionPoint"));
  body->addLayout(pair(QStringLiteral("Método de pago"), paymentText(d.paymentMethod), fiscalBody_));
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  const auto longNumber = [&](const QString& label, const QString& value) {
    body->addWidget(text(label, fiscalBody_, "muted"));
    QLabel* shown = text(breakable(value), fiscalBody_);
    shown->setObjectName(QStringLiteral("InvoiceLongNumber"));
    shown->setFont(mono);
    AppTheme::setThemedStyleSheet(shown, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 8px; padding: 6px; }"));
    body->addWidget(shown);
  };
  if (d.authorizationNumber.isEmpty()) {
    body->addLayout(pair(QStringLiteral("Autorización"), QString(), fiscalBody_, false, &authorisationValue_));
  } else {
    longNumber(QStringLiteral("Autorización"), d.authorizationNumber);
  }
  longNumber(QStringLiteral("Clave de acceso"), d.accessKey);
  renderStatus(d);
  fiscalColumn->addWidget(fiscalBody_);
  fiscalColumn->addStretch(1);
  auto* reveal = new HeightReveal(fiscalBody_, 220);
  const auto chevron = [toggle](bool open) {
    toggle->setIcon(MaterialIcons::icon(open ? MaterialIcons::expandMore : kChevronRight, AppTheme::accent()));
  };
  chevron(true);
  connect(toggle, &QToolButton::clicked, this, [reveal, chevron] {
    const bool open = !reveal->isShown();
    chevron(open);
    reveal->setShown(open);
  });

  // The tax authority's answers.
  QFrame* sri = card(content_);
  sri->setObjectName(QStringLiteral("InvoiceSriHistory"));
  sri_ = sri;
  auto* sriColumn = new QVBoxLayout(sri);
  auto* sriHeader = new QHBoxLayout;
  sriHeader->addWidget(icon(MaterialIcons::checkCircle, QColor(0xFF34C759), sri));
  sriHeader->addWidget(text(QStringLiteral("Estado SRI"), sri, nullptr, true), 1);
  liveMark_ = text(QString(), sri, "muted");
  liveMark_->setWordWrap(false);
  liveMark_->setObjectName(QStringLiteral("SriLiveMark"));
  sriHeader->addWidget(liveMark_);
  sriColumn->addLayout(sriHeader);
  history_ = new QWidget(sri);
  history_->setObjectName(QStringLiteral("SriHistory"));
  new QVBoxLayout(history_);
  sriColumn->addWidget(history_);

  // The documents and actions, two by two.
  tilesBox_ = new QWidget(content_);
  tilesBox_->setObjectName(QStringLiteral("InvoiceAttachmentTiles"));
  auto* grid = new QGridLayout(tilesBox_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  const auto tile = [this, grid](int r, int c, DocAttachmentTile::Settings settings) {
    const QString title = settings.title;
    auto* made = new DocAttachmentTile(std::move(settings), tilesBox_);
    made->setMinimumWidth(0);
    tiles_.insert(title, made);
    grid->addWidget(made, r, c);
  };
  const auto open = [this](const QString& format) {
    return [this, format] {
      if (!wide()) {
        runDetached(openMobileDocument(format));
        return;
      }
      runDetached(selectDocument(selectedDocument_ == format ? QString() : format));
    };
  };
  tile(0, 0,
       {.icon = MaterialIcons::pictureAsPdf,
        .accent = QColor(0xFFFF3B30),
        .title = QStringLiteral("RIDE PDF"),
        .subtitle = QStringLiteral("Ver en panel"),
        .trailingIcon = MaterialIcons::fileDownload,
        .onTap = open(QStringLiteral("PDF"))});
  tile(0, 1,
       {.icon = MaterialIcons::code,
        .accent = QColor(0xFF007AFF),
        .title = QStringLiteral("XML"),
        .subtitle = QStringLiteral("Ver en panel"),
        .trailingIcon = MaterialIcons::fileDownload,
        .onTap = open(QStringLiteral("XML"))});
  tile(1, 0, {.icon = MaterialIcons::send, .accent = QColor(0xFF34C759), .title = QStringLiteral("Enviar"),
              .subtitle = QStringLiteral("Reenviar correo"), .trailingIcon = MaterialIcons::send,
              .onTap = [this] { runDetached(resend()); }});
  tile(1, 1,
       {.icon = MaterialIcons::print,
        .accent = QColor(0xFFFF9500),
        .title = QStringLiteral("Ticket"),
        .subtitle = QStringLiteral("Imprimir"),
        .trailingIcon = MaterialIcons::print,
        .onTap = [this] { runDetached(printTicket()); }});

  lower_ = new QGridLayout;
  lower_->setSpacing(16);
  contentColumn_->addLayout(lower_);
  contentColumn_->addStretch(1);

  renderHistory();
  renderTiles();
  const bool panelWas = panel_->isVisibleTo(this);
  placePanel();
  if (panelWas != panel_->isVisibleTo(this)) renderViewer();
  arrange();
  renderTiles();
  if (!d.ptoEmissionId.trimmed().isEmpty()) runDetached(resolveEmissionPoint(d.ptoEmissionId.trimmed(), series));
}

// The point's code and name, read from the company's establishments; until
// then (or when it cannot be read) the code the access key carries.
QCoro::Task<> InvoiceDetailPage::resolveEmissionPoint(QString pointId, QString series) {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  const QPointer<InvoiceDetailPage> self(this);
  std::shared_ptr<EstablishmentRepository> establishments;
  std::shared_ptr<EmissionPointRepository> points;
  try {
    establishments = container->read(establishmentRepositoryProvider);
    points = container->read(emissionPointRepositoryProvider);
  } catch (...) {
    co_return;
  }
  std::optional<EmissionPoint> found;
  try {
    const EstablishmentResult listed = co_await establishments->getEstablishments(0, 100);
    for (const Establishment& establishment : listed.establishments) {
      // The access key names the establishment: look there first and only there when it is known.
      if (!series.isEmpty() && establishment.code.trimmed() != series.left(3)) continue;
      const EmissionPointResult held = co_await points->getEmissionPointsByEstablishment(establishment.id, 0, 100);
      for (const EmissionPoint& point : held.emissionPoints) {
        if (point.id == pointId) found = point;
      }
      if (found) break;
    }
  } catch (...) {
    co_return;
  }
  if (!self || !found || !pointValue_) co_return;
  const QString code = (found->establishmentCode.trimmed().isEmpty() ? series.left(3) : found->establishmentCode.trimmed()) +
                       u'-' + found->code.trimmed();
  const QString named = found->name.trimmed();
  pointValue_->setText(named.isEmpty() ? code : code + QStringLiteral(" · ") + named);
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
  const int available = (scroll_ ? static_cast<QScrollArea*>(scroll_)->viewport()->width() : width()) - 2 * margin;
  totalBlock_->setVisible(isWide);
  for (DocAttachmentTile* tile : {tiles_.value(QStringLiteral("RIDE PDF")), tiles_.value(QStringLiteral("XML"))}) {
    if (tile) tile->setSubtitle(isWide ? QStringLiteral("Ver en panel") : QStringLiteral("Descargar"));
  }
  const bool sideBySide = isWide && std::min(available, kContentMaxWidth) >= kSideBySideFrom;
  for (QWidget* part : {fiscal_, sri_, tilesBox_}) lower_->removeWidget(part);
  if (sideBySide) {
    lower_->addWidget(fiscal_, 0, 0, 2, 1);
    lower_->addWidget(sri_, 0, 1);
    lower_->addWidget(tilesBox_, 1, 1);
    lower_->setColumnStretch(0, 1);
    lower_->setColumnStretch(1, 1);
  } else {
    const QList<QWidget*> order = isWide ? QList<QWidget*>{fiscal_, sri_, tilesBox_} : QList<QWidget*>{sri_, fiscal_, tilesBox_};
    for (int r = 0; r < order.size(); ++r) lower_->addWidget(order[r], r, 0);
    lower_->setColumnStretch(0, 1);
    lower_->setColumnStretch(1, 0);
  }
}

bool InvoiceDetailPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && scroll_ && watched == static_cast<QScrollArea*>(scroll_)->viewport()) arrange();
  return QWidget::eventFilter(watched, event);
}

void InvoiceDetailPage::renderStatus(const InvoiceDetail& d) {
  pill_->setText(invoice_status::pillLabel(d.status));
  const QColor pillColour = invoiceStatusColor(invoice_status::pillTone(d.status));
  QColor pillTint = pillColour;
  pillTint.setAlphaF(0.09);
  pill_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px; padding: 4px 12px; font-weight: 700;")
                           .arg(pillColour.name(), pillTint.name(QColor::HexArgb)));
  if (authorisationValue_) {
    const bool pending = d.authorizationNumber.isEmpty();
    authorisationValue_->setText(pending ? QStringLiteral("Pendiente") : breakable(d.authorizationNumber));
    authorisationValue_->setWordWrap(!pending);
  }
}

// The live history can settle the invoice before its detail knows: the
// detail is read again, once for each new answer, so its status pill and its
// authorisation number follow what the history shows.
void InvoiceDetailPage::followHistory() {
  if (!detail_ || !historyNotifier_) return;
  const SriResponseHistoryState& s = historyNotifier_->state();
  const std::optional<InvoiceDetail>& shown = detail_->state().value();
  if (!shown || s.items.size() <= followedHistory_ || detail_->state().isLoading()) return;
  const auto settled = [](InvoiceStatusTone tone) { return tone == InvoiceStatusTone::done || tone == InvoiceStatusTone::failed; };
  bool historySettled = false;
  for (const SriResponseHistoryItem& item : s.items) {
    historySettled = historySettled || settled(invoice_status::timelineTone(item.sriStatus.isEmpty() ? item.typeResponse : item.sriStatus));
  }
  if (!historySettled || settled(invoice_status::pillTone(shown->status))) return;
  followedHistory_ = s.items.size();
  runDetached(reloadDetail(detail_));
}

void InvoiceDetailPage::renderHistory() {
  if (!history_ || !historyNotifier_) return;
  const SriResponseHistoryState& s = historyNotifier_->state();
  liveMark_->setText(s.live ? QStringLiteral("● En vivo") : QStringLiteral("● Historial"));
  liveMark_->setStyleSheet(QStringLiteral("color: %1;").arg(s.live ? QStringLiteral("#30D158") : QStringLiteral("#8E8E93")));
  QLayout* column = history_->layout();
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (s.loading) {
    column->addWidget(text(QStringLiteral("Cargando…"), history_, "muted"));
    return;
  }
  if (s.items.isEmpty()) {
    column->addWidget(text(s.error ? QStringLiteral("No se pudo obtener el estado del SRI.")
                                   : QStringLiteral("Esperando respuesta del SRI…"),
                           history_, "muted"));
    return;
  }
  for (const SriResponseHistoryItem& item : s.items) {
    const QString status = item.sriStatus.isEmpty() ? item.typeResponse : item.sriStatus;
    const QColor colour = invoiceTimelineColor(invoice_status::timelineTone(status));
    auto* row = new QWidget(history_);
    row->setObjectName(QStringLiteral("SriTimelineItem"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* dot = new QLabel(QStringLiteral("●"), row);
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    line->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    QLabel* title = text(invoice_status::timelineTitle(status), row, nullptr, true);
    title->setObjectName(QStringLiteral("SriTimelineTitle"));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(text(item.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")), row, "muted"));
    texts->addLayout(titleRow);
    const QString message = invoice_status::timelineMessage(item.message, status);
    if (!message.isEmpty()) texts->addWidget(text(message, row, "muted"));
    line->addLayout(texts, 1);
    column->addWidget(row);
  }
}

// The panel's buttons: each shows a spinner while its own action runs.
void InvoiceDetailPage::renderViewerActions() {
  const QString format = selectedDocument_;
  const auto busy = [this](const QString& key) { return busyAction_ == key; };
  viewerButtons_.value(QStringLiteral("Descargar"))
      ->setAction([this, format] { runDetached(save(format)); }, busy(QStringLiteral("save") + format));
  viewerButtons_.value(QStringLiteral("Compartir"))
      ->setAction([this, format] { runDetached(share(format)); }, busy(QStringLiteral("share") + format));
  ViewerActionButton* print = viewerButtons_.value(QStringLiteral("Imprimir"));
  print->setVisible(format == QLatin1String("PDF"));
  print->setAction([this] { runDetached(printPdf()); }, busy(QStringLiteral("printPdf")));
}

void InvoiceDetailPage::renderTiles() {
  renderViewerActions();
  const bool idle = !busyAction_.has_value();
  const auto set = [&](const QString& title, const QString& loadingKey, const QString& selected) {
    if (DocAttachmentTile* tile = tiles_.value(title)) {
      // The narrow layout keeps the selection without showing it.
      tile->setState(idle, busyAction_ == loadingKey, wide() && !selected.isEmpty() && selectedDocument_ == selected);
    }
  };
  set(QStringLiteral("RIDE PDF"), QStringLiteral("viewerPDF"), QStringLiteral("PDF"));
  set(QStringLiteral("XML"), QStringLiteral("viewerXML"), QStringLiteral("XML"));
  set(QStringLiteral("Enviar"), QStringLiteral("email"), QString());
  set(QStringLiteral("Ticket"), QString(), QString());
  renderChrome();
}

void InvoiceDetailPage::placePanel() {
  // A narrow window shows the document full screen instead; the selection
  // made there stays and opens the panel once the window is wide again.
  const bool shown = wide() && !selectedDocument_.isEmpty();
  panel_->setVisible(shown);
  if (shown) {
    // 46 % of the row within its bounds; where the content would keep less
    // than it needs beside it, the panel takes the row until it is closed.
    const int row = width();
    const int share = std::clamp(row * 46 / 100, kPanelMinWidth, kPanelMaxWidth);
    const bool alone = row - share < kContentMinWidth;
    stack_->setVisible(!alone);
    panel_->setFixedWidth(alone ? row : share);
  } else {
    stack_->setVisible(true);
  }
}

void InvoiceDetailPage::renderViewer() {
  placePanel();
  for (QPushButton* segment : panel_->findChildren<QPushButton*>()) {
    if (segment->objectName().startsWith(QLatin1String("InvoiceSegment"))) {
      segment->setChecked(segment->objectName().endsWith(selectedDocument_) && !selectedDocument_.isEmpty());
    }
  }
  const QString format = selectedDocument_;
  const auto busy = [this](const QString& key) { return busyAction_ == key; };
  if (busy(QStringLiteral("viewer") + format)) {
    viewerMessage_->setText(QStringLiteral("Cargando documento…"));
    viewer_->setCurrentWidget(viewerMessage_);
  } else if (documentError_) {
    viewerErrorText_->setText(*documentError_);
    viewer_->setCurrentWidget(viewerError_);
  } else if (documentBytes_ && format == QLatin1String("PDF")) {
    if (!pdf_->setDocument(*documentBytes_)) {
      viewerErrorText_->setText(QStringLiteral("El PDF no se pudo leer."));
      viewer_->setCurrentWidget(viewerError_);
    } else {
      viewer_->setCurrentWidget(pdf_);
    }
  } else if (documentBytes_) {
    // Broken UTF-8 shows replacement characters rather than failing.
    QStringDecoder decode(QStringDecoder::Utf8);
    xml_->setPlainText(decode(*documentBytes_));
    viewer_->setCurrentWidget(xml_);
  } else {
    viewerMessage_->setText(QString());
    viewer_->setCurrentWidget(viewerMessage_);
  }
  renderTiles();
}

QString InvoiceDetailPage::viewerBody() const {
  QWidget* current = viewer_->currentWidget();
  if (current == viewerError_) return QStringLiteral("error");
  if (current == pdf_) return QStringLiteral("pdf");
  if (current == xml_) return QStringLiteral("xml");
  return viewerMessage_->text().isEmpty() ? QStringLiteral("waiting") : QStringLiteral("loading");
}

ViewerActionButton* InvoiceDetailPage::viewerButton(const QString& label) const { return viewerButtons_.value(label); }

QString InvoiceDetailPage::documentFileName(const QString& extension) const {
  QString number;
  if (detail_ && detail_->state().hasValue()) {
    const InvoiceDetail& d = *detail_->state().value();
    number = InvoiceNumber::display(d.sequential, d.accessKey);
  }
  return safeFileName(number.isEmpty() ? invoiceId_ : number, extension);
}

QCoro::Task<> InvoiceDetailPage::run(QString key, std::function<QCoro::Task<>()> action) {
  if (busyAction_) co_return;
  busyAction_ = key;
  renderTiles();
  const QPointer<InvoiceDetailPage> self(this);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) AppToast::show(this, userMessageOr(failure, QStringLiteral("No se pudo completar la acción.")));
  // A document download for the viewer may have taken the key over meanwhile.
  if (busyAction_ == key) busyAction_.reset();
  renderTiles();
}

QCoro::Task<> InvoiceDetailPage::selectDocument(QString format) {
  if (format.isEmpty()) {
    selectedDocument_.clear();
    documentBytes_.reset();
    documentError_.reset();
    renderViewer();
    co_return;
  }
  const QString key = QStringLiteral("viewer") + format;
  if (busyAction_ == key) co_return;
  // Another action keeps its guard: the download runs beside it without
  // taking the key, so the running action still blocks a second one.
  const bool guarding = !busyAction_.has_value();
  selectedDocument_ = format;
  if (guarding) busyAction_ = key;
  documentBytes_.reset();
  documentError_.reset();
  renderViewer();
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
  const QPointer<InvoiceDetailPage> self(this);
  std::optional<QByteArray> bytes;
  std::exception_ptr failure;
  try {
    bytes = co_await repository->getDocument(invoiceId_, format);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (selectedDocument_ == format) {
    if (failure) {
      documentError_ = userMessageOr(failure, QStringLiteral("No se pudo descargar el documento."));
    } else if (bytes->isEmpty()) {
      documentError_ = QStringLiteral("El servidor no envió el documento.");
    } else {
      documentBytes_ = bytes;
    }
  }
  if (busyAction_ == key) busyAction_.reset();
  renderViewer();
}

QCoro::Task<> InvoiceDetailPage::openMobileDocument(QString format) {
  const QPointer<InvoiceDetailPage> self(this);
  QCoro::Task<> selecting = selectDocument(format);
  co_await std::move(selecting);
  if (!self || selectedDocument_ != format) co_return;
  if (documentError_) {
    AppToast::show(this, *documentError_);
    co_return;
  }
  if (!documentBytes_) {
    AppToast::show(this, QStringLiteral("Archivo no disponible"));
    co_return;
  }
  InvoiceDocumentScreen::Actions actions{
      .save = [self, format] { if (self) runDetached(self->save(format)); },
      .share = [self, format] { if (self) runDetached(self->share(format)); },
      .print = [self] { if (self) runDetached(self->printPdf()); },
  };
  QCoro::Task<> showing = InvoiceDocumentScreen::show(this, format, *documentBytes_, std::move(actions));
  co_await std::move(showing);
}

QCoro::Task<> InvoiceDetailPage::save(QString format) {
  if (format.isEmpty()) co_return;
  const QPointer<InvoiceDetailPage> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self, format]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
    const std::shared_ptr<FilePicker> picker = container->read(filePickerProvider);
    const QString id = self->invoiceId_;
    const QByteArray bytes = co_await repository->getDocument(id, format);
    if (!self) co_return;
    const QString extension = format.toLower();
    const QStringList extensions{extension};
    const QString suggested = self->documentFileName(extension);
    const std::optional<QString> path =
        co_await picker->saveFile(self, QStringLiteral("Guardar factura"), suggested, extensions);
    if (!self || !path) co_return;
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
      throw StateError(QStringLiteral("No se pudo guardar el documento."));
    }
    file.close();
    AppToast::show(self, QStringLiteral("Documento guardado correctamente."));
  };
  co_await run(QStringLiteral("save") + format, std::move(action));
}

QCoro::Task<> InvoiceDetailPage::share(QString format) {
  if (format.isEmpty()) co_return;
  const QPointer<InvoiceDetailPage> self(this);
  // The bytes the panel shows serve when they are this format's; else it is read again.
  std::optional<QByteArray> shown;
  if (selectedDocument_ == format) shown = documentBytes_;
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self, format, shown]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<ShareSheet> sheet = container->read(shareSheetProvider);
    const QString id = self->invoiceId_;
    QByteArray bytes;
    if (shown) {
      bytes = *shown;
    } else {
      const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
      bytes = co_await repository->getDocument(id, format);
    }
    if (!self) co_return;
    if (bytes.isEmpty()) throw StateError(QStringLiteral("No se pudo preparar el archivo para compartir."));
    const bool pdf = format == QLatin1String("PDF");
    const QList<SharedFile> files{{bytes, pdf ? QStringLiteral("application/pdf") : QStringLiteral("application/xml"),
                                   self->documentFileName(format.toLower())}};
    const ShareOutcome outcome = co_await sheet->share(self, files);
    if (self && outcome.kind == ShareOutcome::Kind::saved) {
      AppToast::show(self, QStringLiteral("Este equipo no tiene un servicio para compartir: el archivo se guardó en ") +
                               QFileInfo(outcome.savedPath).fileName() + u'.');
    }
  };
  co_await run(QStringLiteral("share") + format, std::move(action));
}

QCoro::Task<> InvoiceDetailPage::printPdf() {
  const QPointer<InvoiceDetailPage> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
    const QString id = self->invoiceId_;
    const std::shared_ptr<PdfPrintingService> pdf = PdfPrintingService::create();
    // Named for the same reason: made inside the awaited call, its copy of the
    // id was released twice and the id's text freed under its other holders.
    PdfBytesLoader loader = [repository, id] { return repository->getDocument(id, QStringLiteral("PDF")); };
    const QString fileName = self->documentFileName(QStringLiteral("pdf"));
    co_await printConfiguredPdf(std::make_shared<PosPrintSnackBars>(self), PosPrinterService::instance(), *pdf,
                               fileName, QStringLiteral("RIDE"), std::move(loader));
  };
  co_await run(QStringLiteral("printPdf"), std::move(action));
}

QCoro::Task<> InvoiceDetailPage::resend() {
  const QPointer<InvoiceDetailPage> self(this);
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 may destroy twice.
  std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
    ProviderContainer* container = self ? ProviderScope::maybeOf(self) : nullptr;
    if (!container) co_return;
    const std::shared_ptr<InvoiceRepository> repository = container->read(invoiceRepositoryProvider);
    co_await repository->resendEmail(self->invoiceId_);
    if (self) AppToast::show(self, QStringLiteral("Factura reenviada por correo correctamente."));
  };
  co_await run(QStringLiteral("email"), std::move(action));
}

QCoro::Task<> InvoiceDetailPage::printTicket() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container || !detail_ || !detail_->state().hasValue()) co_return;
  const InvoiceReprint reprint =
      InvoiceReprint::fromDetail(*detail_->state().value(), container->read(taxpayerProvider)->state().taxpayer);
  co_await printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(this), PosPrinterService::instance(),
                                     reprint.invoice, reprint.items, reprint.context);
}

}  // namespace tallora
