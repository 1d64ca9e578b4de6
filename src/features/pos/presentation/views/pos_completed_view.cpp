/*
 * Shows the invoice of a finished sale with its total and actions, and starts the automatic print
 * when another invoice arrives. The view finds its provider container on show, subscribes to the
 * checkout state and passes the invoice in it from render() to display(). There the id is compared
 * with that of the invoice shown before; only a different one replays the check mark and queues
 * the print for a later turn of the event loop. Printing and sharing run as detached tasks, and a
 * message from the automatic print comes back through a callback into a notice inside the view.
 */
#include "features/pos/presentation/views/pos_completed_view.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/application/invoice_share_service.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/widgets/desktop_invoice_share_host.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_auto_print_feedback.h"
#include "features/pos/presentation/widgets/pos_completed_success_check.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/divider_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A tappable row: the icon, the title in bold and a plain, muted line below it.
QPushButton* actionRow(char16_t icon, const QString& title, const QString& subtitle, QWidget* parent) {
  auto* row = new QPushButton(parent);
  row->setMinimumHeight(64);
  row->setCursor(Qt::PointingHandCursor);
  // The button has no text of its own, only labels laid out inside it, so assistive tools get its
  // name and description from here.
  row->setAccessibleName(title);
  row->setAccessibleDescription(subtitle);
  AppTheme::setThemedStyleSheet(row, QStringLiteral("QPushButton { border: none; border-radius: 14px; background: transparent; }"
                                                    "QPushButton:hover { background: @accentFaint; }"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(14, 8, 14, 8);
  line->setSpacing(12);
  // A glyph, not a picture: it takes the theme the view shows, also after a switch.
  auto* glyph = new QLabel(MaterialIcons::glyph(icon), row);
  glyph->setFont(MaterialIcons::font(24));
  setTextColor(glyph, ColorRole::accentText);
  line->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = textLabel(title, {.style = TextStyle::body, .weight = TextWeight::semibold}, row);
  auto* detail = textLabel(subtitle, {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, row);
  // The mouse passes through the labels, and through the glyph below, so that clicks and hovering
  // reach the button they lie on.
  for (QLabel* label : {heading, detail}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
  }
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addLayout(texts, 1);
  return row;
}

}  // namespace

PosCompletedView::PosCompletedView(QWidget* parent)
    : QWidget(parent), column_(new QWidget), check_(new PosCompletedSuccessCheck), actions_(new QWidget) {
  setObjectName(QStringLiteral("PosCompletedView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(20, 24, 20, 24);
  column_->setParent(content);
  column_->setMaximumWidth(kMaxWidth);
  // Stretches of 1, 100 and 1 centre the column: of 510 free pixels about 500 go to it and 5 to
  // each side. At kMaxWidth it stops growing and the sides take the rest.
  row->addStretch(1);
  row->addWidget(column_, 100);
  row->addStretch(1);
  scroll->setWidget(content);

  auto* layout = new QVBoxLayout(column_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  check_->setParent(column_);
  layout->addWidget(check_, 0, Qt::AlignHCenter);
  title_ = textLabel(QString(), {.style = TextStyle::headline}, column_);
  // Above the scale's headline: the outcome is the one thing this screen says.
  QFont titleFont = title_->font();
  titleFont.setPixelSize(24);
  title_->setFont(titleFont);
  title_->setAlignment(Qt::AlignCenter);
  layout->addWidget(title_);
  pending_ = textLabel(QStringLiteral("La venta fue guardada. La emisión electrónica está pendiente por disponibilidad."),
                       {.color = ColorRole::onSurfaceVariant}, column_);
  pending_->setAlignment(Qt::AlignCenter);
  pending_->setWordWrap(true);
  layout->addWidget(pending_);
  sequential_ = textLabel(QString(), {.style = TextStyle::note, .weight = TextWeight::semibold}, column_);
  AppTheme::setThemedStyleSheet(
      sequential_, QStringLiteral("QLabel { color: @accentText; background: @accentFaint; border-radius: 12px; padding: 4px 12px; }"));
  layout->addWidget(sequential_, 0, Qt::AlignHCenter);
  // The sale's total, far above the scale, read from across the counter; a
  // large one steps down to the column's width.
  QFont totalFont = textFont(TextStyle::display);
  totalFont.setPixelSize(46);
  total_ = new AmountLabel(QString(), totalFont, column_);
  total_->setAlignment(Qt::AlignCenter);
  layout->addWidget(total_);
  auto* usd = textLabel(QStringLiteral("USD"),
                        {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant},
                        column_);
  usd->setAlignment(Qt::AlignCenter);
  layout->addWidget(usd);
  resolved_ = textLabel(QString(), {.style = TextStyle::body, .weight = TextWeight::semibold}, column_);
  AppTheme::setThemedStyleSheet(
      resolved_, QStringLiteral("QLabel { color: @onSurface; background: @accentFaint; border-radius: 12px; padding: 10px 12px; }"));
  resolved_->setObjectName(QStringLiteral("PosResolvedNotice"));
  resolved_->setWordWrap(true);
  resolved_->setAlignment(Qt::AlignCenter);
  resolved_->hide();
  layout->addWidget(resolved_);
  // Said in the view, once a run, where it covers nothing.
  printerNotice_ = textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, column_);
  printerNotice_->setObjectName(QStringLiteral("PosPrinterNotice"));
  printerNotice_->setAlignment(Qt::AlignCenter);
  printerNotice_->setWordWrap(true);
  // Rich text is what makes the link work, and it is why showPrinterNotice() has to escape the
  // message.
  printerNotice_->setTextFormat(Qt::RichText);
  printerNotice_->hide();
  layout->addWidget(printerNotice_);
  // The link's address is itself the route, so the href written in showPrinterNotice() decides
  // where this goes. If no navigator is found, a click does nothing.
  connect(printerNotice_, &QLabel::linkActivated, this, [this](const QString& route) {
    if (AppNavigator* router = AppNavigator::of(this)) router->go(route);
  });

  actions_->setParent(column_);
  auto* actionsLayout = new QVBoxLayout(actions_);
  actionsLayout->setContentsMargins(0, 12, 0, 0);
  actionsLayout->setSpacing(2);
  actionsLayout->addWidget(dividerLine(actions_));
  actionsLayout->addSpacing(8);
  actionsLayout->addWidget(posSectionLabel(QStringLiteral("COMPROBANTE"), actions_));
  view_ = actionRow(MaterialIcons::receiptLong, QStringLiteral("Ver comprobante"),
                    QStringLiteral("Consulta los detalles de la factura"), actions_);
  print_ = actionRow(MaterialIcons::print, QStringLiteral("Imprimir ticket"),
                     QStringLiteral("Imprime una copia de la venta"), actions_);
  share_ = actionRow(MaterialIcons::share, QStringLiteral("Compartir"),
                     QStringLiteral("Envía el comprobante al cliente"), actions_);
  for (QPushButton* action : {view_, print_, share_}) actionsLayout->addWidget(action);
  layout->addWidget(actions_);
  layout->addStretch(1);
  newSaleButton_ = posWideButton(QStringLiteral("Nueva venta"), MaterialIcons::add, 54, true, column_);
  newSaleButton_->setObjectName(QStringLiteral("posNewSale"));
  layout->addWidget(newSaleButton_);
  layout->addSpacing(8);
  layout->addWidget(posSecureFooter(column_));

  // newSale_ is read at the click and not when connecting, so it can be set or replaced after
  // construction; while it is empty the button does nothing.
  connect(newSaleButton_, &QPushButton::clicked, this, [this] {
    if (newSale_) newSale_();
  });
  connect(view_, &QPushButton::clicked, this, &PosCompletedView::openInvoice);
  connect(print_, &QPushButton::clicked, this, &PosCompletedView::printTicket);
  connect(share_, &QPushButton::clicked, this, &PosCompletedView::shareReceipt);
}

QString PosCompletedView::title() const { return title_->text(); }
// isHidden() tells whether the label itself was hidden, not whether it can be seen, so the answer
// stays the same while the whole view is off screen.
QString PosCompletedView::pendingText() const { return pending_->isHidden() ? QString() : pending_->text(); }
QString PosCompletedView::sequentialText() const { return sequential_->isHidden() ? QString() : sequential_->text(); }
QString PosCompletedView::totalText() const { return total_->text(); }
QString PosCompletedView::printerNotice() const { return printerNotice_->isHidden() ? QString() : printerNotice_->text(); }
QString PosCompletedView::resolvedNotice() const { return resolved_->isHidden() ? QString() : resolved_->text(); }
bool PosCompletedView::offersInvoiceActions() const { return !actions_->isHidden(); }

// Subscribes once but renders on each show. If no scope is found, container_ stays null and the
// next show tries again.
void PosCompletedView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!container_) {
    container_ = ProviderScope::maybeOf(this);
    if (!container_) return;
    subscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  }
  render();
}

// resolved_ sits inside column_, so a notice is on screen only together with an invoice. When the
// invoice goes, the column is hidden but invoice_ keeps the last one, so the same invoice coming
// back does not count as another.
void PosCompletedView::render() {
  if (!container_) return;
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  const std::optional<Invoice>& invoice = checkout.invoice;
  resolved_->setText(checkout.notice.value_or(QString()));
  resolved_->setVisible(checkout.notice.has_value());
  column_->setVisible(invoice.has_value());
  if (invoice) display(*invoice);
}

// The labels are refreshed on each call, but what follows the id check runs only for another
// invoice. If invoice 7 comes first as pending and later with a new status, the title changes and
// nothing is replayed or printed again.
void PosCompletedView::display(const Invoice& shown) {
  const std::optional<Invoice> invoice = shown;
  column_->show();
  // Has to be worked out before invoice_ is overwritten on the next line, or the ids would always
  // match.
  const bool another = !invoice_ || invoice_->id != invoice->id;
  invoice_ = invoice;
  const bool pending = PosInvoiceSuccess::isPendingEmission(*invoice);
  title_->setText(pending ? QStringLiteral("Factura creada") : QStringLiteral("Factura generada"));
  pending_->setVisible(pending);
  const QString sequential = InvoiceNumber::display(invoice->sequential.trimmed(), invoice->accessKey);
  sequential_->setText(sequential);
  sequential_->setVisible(!sequential.isEmpty());
  total_->setAmount(posMoneyText(invoice->totalValue));
  // Without an access key the whole group is hidden, so viewing, printing and sharing are offered
  // together or not at all.
  actions_->setVisible(!invoice->accessKey.trimmed().isEmpty());
  // An invoice without an id is displayed but never replayed or printed automatically, since the
  // id is what marks it as a new one.
  if (!another || invoice->id.isEmpty()) return;
  printerNotice_->hide();
  check_->replay();
  // After the frame that shows the invoice, once per invoice.
  QTimer::singleShot(0, this, [self = QPointer<PosCompletedView>(this)] {
    // The timer fires from the event loop, when the view may have been deleted or hidden, so the
    // conditions are checked again. The invoice printed is the one in invoice_ at that moment.
    if (!self || !self->isVisible() || !self->invoice_ || !self->container_) return;
    // The print runs detached and may report after the view is gone, hence the guarded pointer.
    // The message is stored and not just drawn, because changeEvent() has the notice built from it
    // again.
    const std::function<void(const QString&)> tell = [self](const QString& message) {
      if (!self) return;
      self->printerMessage_ = message;
      self->showPrinterNotice();
    };
    auto feedback = std::make_shared<PosAutoPrintFeedback>(
        self->printingBars(), self->container_->read(posPrinterReminderProvider), tell);
    // The sale's lines and the ticket's context are read as the task is started, not while the
    // print is running.
    runDetached(autoPrintPosInvoice(std::move(feedback), PosPrinterService::instance(), self->autoPrint_,
                                    *self->invoice_, self->saleLines(), self->ticketContext()));
  });
}

void PosCompletedView::showPrinterNotice() {
  // A label's sheet gives it the desktop's link colour (pure blue): the link
  // takes the theme's accent for text.
  const QString link = cssColor(roleColor(ColorRole::accentText, AppTheme::themeOf(this)));
  // The message is escaped because the label reads HTML, where a "<" could be taken for the start
  // of a tag. arg() applies to the link's text alone, so a "%1" inside the message is left as it
  // is.
  printerNotice_->setText(printerMessage_.toHtmlEscaped() +
                          QStringLiteral(" <a href=\"/settings\" style=\"color: %1;\">Configurar impresora</a>").arg(link));
  printerNotice_->show();
}

// The link's colour is written into the notice's text and would not follow a new palette by
// itself. A hidden notice is skipped, because showPrinterNotice() would also make it visible.
void PosCompletedView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !printerNotice_->isHidden()) showPrinterNotice();
}

// The theme is asked at each paint, so a new background needs no more than a repaint.
void PosCompletedView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppTheme::themeOf(this).pageBackground); }

// The lines come from the sale's draft and not from the invoice, so they have to be read before
// another sale takes its place.
QList<PosItem> PosCompletedView::saleLines() const {
  return container_ ? container_->read(posProvider)->state().draft->items : QList<PosItem>();
}

PosTicketContext PosCompletedView::ticketContext() const {
  if (!container_) return {};
  return PosTicketContext{container_->read(taxpayerProvider)->state().taxpayer,
                          container_->read(posFlowProvider)->state().customer};
}

std::shared_ptr<PosPrintSnackBars> PosCompletedView::printingBars() {
  auto bars = std::make_shared<PosPrintSnackBars>(this);
  printing_.push_back(bars);
  return bars;
}

void PosCompletedView::openInvoice() {
  if (!invoice_) return;
  // The id and the navigator are taken before newSale_() runs, since that can change the checkout
  // state and with it invoice_ or this view. The navigator is held by a guarded pointer and tested
  // again afterwards.
  const QString invoiceId = invoice_->id;
  const QPointer<AppNavigator> router = AppNavigator::of(this);
  // The view's own new sale: the sale closes and the steps go back to the
  // customer, so returning from the invoice never finds an empty page.
  if (newSale_) newSale_();
  if (router) router->pushNamed(QStringLiteral("invoice-detail"), {{QStringLiteral("invoiceId"), invoiceId}});
}

// Not bound by the id check in display(): each press starts a new job for the invoice now held.
void PosCompletedView::printTicket() {
  if (!invoice_) return;
  runDetached(printConfiguredPosInvoice(printingBars(), PosPrinterService::instance(), *invoice_, saleLines(),
                                        ticketContext()));
}

// Does nothing without the container, which supplies both the file picker and the invoice
// repository.
void PosCompletedView::shareReceipt() {
  if (!invoice_ || !container_) return;
  runDetached(shareInvoiceReceipt(std::make_shared<DesktopInvoiceShareHost>(this, container_->read(filePickerProvider)),
                                  *invoice_, container_->read(invoiceRepositoryProvider)));
}

}  // namespace tallora
