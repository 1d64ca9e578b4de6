/*
 * Shows the outcome and total of an invoiced sale, with the ways on from it: see the receipt,
 * print it, share it or start another sale. display() fills the labels and, for an invoice with
 * another id, raises autoPrintPending_; a zero timer, started there or in showEvent(), takes the
 * flag down and prints the ticket. Sale data and services are read from the provider container at
 * the moment of each action, and printing and sharing then run as detached tasks. The snack bars
 * of each print are kept in printing_ until endSale() closes them.
 */
#include "features/pos/presentation/views/pos_invoice_success.h"

#include "core/async/detached.h"
#include "core/money/money_text.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/billing/invoice/application/invoice_share_service.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/billing/invoice/presentation/widgets/desktop_invoice_share_host.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_animated_success_check.h"
#include "features/pos/presentation/widgets/pos_auto_print_feedback.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "features/pos/presentation/widgets/pos_receipt_action.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/file_picker_provider.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The constructor puts the pending pair in the labels; display() then picks a pair by the status
// of the invoice.
const QString kPendingTitle = QStringLiteral("Factura creada");
const QString kIssuedTitle = QStringLiteral("Factura generada");
const QString kPendingText =
    QStringLiteral("La venta fue guardada. La emisión electrónica está pendiente por disponibilidad.");
const QString kIssuedText = QStringLiteral("La factura se generó correctamente");

// The total in large figures, between the scale's display and nothing: what
// the cashier reads out.
QFont amountFont() {
  // The pixel size replaces the one of the display style; the family and the bold weight stay.
  QFont font = textFont(TextStyle::display, TextWeight::bold);
  font.setPixelSize(52);
  return font;
}

// A push button that Enter and Return press too, outside a dialog.
class EnterPushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Return is on the main keys, Enter on the keypad. A held key clicks once here: its repeats go
    // on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
      // Accepted before the click, so the event is not touched again after the slots of clicked
      // have run.
      event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

// Members are initialised in the order the header declares them, and receiptActions_ has to come
// before the three tiles that take it as parent. The other widgets start without a parent and get
// the column as theirs in the body.
PosInvoiceSuccess::PosInvoiceSuccess(QWidget* parent)
    : QWidget(parent),
      check_(new PosAnimatedSuccessCheck),
      title_(textLabel(kPendingTitle, {.style = TextStyle::headline})),
      message_(textLabel(kPendingText, {.color = ColorRole::onSurfaceVariant})),
      amount_(new AmountLabel(QString(), amountFont())),
      receiptActions_(new QWidget),
      view_(new PosReceiptAction(MaterialIcons::receiptLong, QStringLiteral("Ver comprobante"), receiptActions_)),
      print_(new PosReceiptAction(MaterialIcons::print, QStringLiteral("Imprimir"), receiptActions_)),
      share_(new PosReceiptAction(MaterialIcons::share, QStringLiteral("Compartir"), receiptActions_)),
      newSale_(new EnterPushButton(QStringLiteral("Nueva venta"))) {
  setObjectName(QStringLiteral("PosInvoiceSuccess"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);

  // Centred, at most kMaxWidth wide; it scrolls when the window is short.
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(24, 24, 24, 24);
  auto* column = new QWidget(content);
  column->setMaximumWidth(kMaxWidth);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The stretches count 1, 100 and 1: of 1020 pixels to share, the column's part would be 1000.
  // What kMaxWidth cuts off goes to both sides equally, which keeps the column centred.
  row->addStretch(1);
  row->addWidget(column, 100);
  row->addStretch(1);
  scroll->setWidget(content);

  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without automatic spacing each gap is the one added by hand, such as 14 under the check and 8
  // under the title.
  layout->setSpacing(0);
  // Pairs with the stretch after the footer: spare height is split between them, so the content
  // sits in the middle.
  layout->addStretch(1);

  // Between the scale's headline and display: the sale's outcome, under the check.
  QFont titleFont = title_->font();
  titleFont.setPixelSize(26);
  title_->setFont(titleFont);
  check_->setParent(column);
  layout->addWidget(check_, 0, Qt::AlignHCenter);
  layout->addSpacing(14);
  title_->setParent(column);
  layout->addWidget(title_);
  layout->addSpacing(8);
  message_->setParent(column);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  layout->addSpacing(28);

  auto* caption = textLabel(QStringLiteral("TOTAL"),
                            {.style = TextStyle::caption, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant},
                            column);
  QFont spaced = caption->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  caption->setFont(spaced);
  layout->addWidget(caption);
  layout->addSpacing(4);
  amount_->setParent(column);
  amount_->setAlignment(Qt::AlignCenter);
  layout->addWidget(amount_);
  auto* usd = textLabel(QStringLiteral("USD"),
                        {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant},
                        column);
  layout->addWidget(usd);
  for (QLabel* label : {title_, message_, caption, usd}) label->setAlignment(Qt::AlignCenter);
  layout->addSpacing(28);

  receiptActions_->setParent(column);
  auto* tiles = new QHBoxLayout(receiptActions_);
  // The gap of 20 below the tiles belongs to their own row, so it goes away with them when
  // display() hides the row.
  tiles->setContentsMargins(0, 0, 0, 20);
  tiles->setSpacing(12);
  // Equal stretch gives equal widths: a row of 324 less two gaps of 12 leaves 100 for each tile,
  // if their minimum widths allow it.
  for (PosReceiptAction* tile : {view_, print_, share_}) tiles->addWidget(tile, 1);
  layout->addWidget(receiptActions_);

  newSale_->setParent(column);
  newSale_->setObjectName(QStringLiteral("posNewSale"));
  newSale_->setProperty("variant", "filled");
  newSale_->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
  newSale_->setIconSize(QSize(22, 22));
  newSale_->setFixedHeight(kNewSaleHeight);
  newSale_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  newSale_->setCursor(Qt::PointingHandCursor);
  // The style sheet sizes the button: 50 inside a 2-pixel border that only the focus colours.
  AppTheme::setThemedStyleSheet(
      newSale_, QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 16px; padding: 0 24px; "
                               "min-height: 50px; max-height: 50px; font-size: 16px; font-weight: 700; }"
                               "QPushButton:focus { border: 2px solid @accentSoft; }"));
  layout->addWidget(newSale_);
  layout->addSpacing(18);

  layout->addWidget(posSecureFooter(column));
  layout->addStretch(1);

  connect(newSale_, &QPushButton::clicked, this, &PosInvoiceSuccess::newSaleRequested);
  connect(view_, &PosReceiptAction::activated, this, &PosInvoiceSuccess::openInvoice);
  connect(print_, &PosReceiptAction::activated, this, &PosInvoiceSuccess::printTicket);
  connect(share_, &PosReceiptAction::activated, this, &PosInvoiceSuccess::shareReceipt);
  // Tab goes from the new sale button to the tiles, although the button lies below them. Each call
  // places its second widget right after its first, so the chain is built from the front.
  setTabOrder(newSale_, view_);
  setTabOrder(view_, print_);
  setTabOrder(print_, share_);
}

// Spaces around the status and its case do not count: " creado " is pending. Any other status, an
// empty one included, reads as issued.
bool PosInvoiceSuccess::isPendingEmission(const Invoice& invoice) {
  return invoice.status.trimmed().toUpper() == QLatin1String("CREADO");
}

QString PosInvoiceSuccess::totalText(double amount) { return MoneyText::plain(amount); }

QString PosInvoiceSuccess::title() const { return title_->text(); }
QString PosInvoiceSuccess::message() const { return message_->text(); }
// Asks whether the row itself was hidden, not whether it is on screen, so the answer also holds
// while the whole view is out of sight.
bool PosInvoiceSuccess::offersReceiptActions() const { return !receiptActions_->isHidden(); }

void PosInvoiceSuccess::display(const Invoice& invoice) {
  // Compared before invoice_ is overwritten. The same invoice displayed again, say once its status
  // is no longer CREADO, gets fresh texts but neither replays the check nor prints a second time.
  const bool another = !invoice_ || invoice_->id != invoice.id;
  invoice_ = invoice;
  const bool pending = isPendingEmission(invoice);
  title_->setText(pending ? kPendingTitle : kIssuedTitle);
  message_->setText(pending ? kPendingText : kIssuedText);
  // A sale left unresolved by an earlier run says what came of it instead.
  if (ProviderContainer* providers = container()) {
    const std::optional<QString>& notice = providers->read(posCheckoutProvider)->state().notice;
    if (notice) message_->setText(*notice);
  }
  total_ = totalText(invoice.totalValue);
  amount_->setAmount(total_);
  // An access key that is missing or only spaces takes away all three tiles together; the new sale
  // button stays.
  receiptActions_->setHidden(invoice.accessKey.trimmed().isEmpty());
  if (!another) return;
  check_->replay();
  // Set even when the view is hidden: showEvent() then starts the print once the view appears.
  autoPrintPending_ = true;
  if (isVisible()) scheduleAutoPrint();
}

void PosInvoiceSuccess::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // May start a second timer beside the one from display(); the first to run clears the flag and
  // the other finds nothing to do.
  if (autoPrintPending_) scheduleAutoPrint();
}

void PosInvoiceSuccess::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), roleColor(ColorRole::pageBackground, this));
}

// Looked up on every call rather than stored. It can be null, so each caller checks it first.
ProviderContainer* PosInvoiceSuccess::container() const { return ProviderScope::maybeOf(this); }

// Returned by value: the caller keeps the lines as they were at the call, even if the draft
// changes later. Without a container the list is empty.
QList<PosItem> PosInvoiceSuccess::saleLines() const {
  ProviderContainer* providers = container();
  if (!providers) return {};
  return providers->read(posProvider)->state().draft->items;
}

// Pairs the taxpayer with the customer of the sale as they stand at the call; without a container
// both are left at their defaults.
PosTicketContext PosInvoiceSuccess::ticketContext() const {
  ProviderContainer* providers = container();
  if (!providers) return {};
  return PosTicketContext{providers->read(taxpayerProvider)->state().taxpayer,
                          providers->read(posFlowProvider)->state().customer};
}

void PosInvoiceSuccess::scheduleAutoPrint() {
  // After the frame that shows the invoice, if it is still on screen then.
  QTimer::singleShot(0, this, [self = QPointer<PosInvoiceSuccess>(this)] {
    // Checked again because the view may have been hidden since the timer started. In that case
    // the flag stays up, and the next showEvent() tries again.
    if (!self || !self->autoPrintPending_ || !self->isVisible() || !self->invoice_) return;
    self->autoPrintPending_ = false;
    // The gate marks the invoice before the first suspension: it is only
    // touched while this view is certainly alive.
    ProviderContainer* providers = self->container();
    if (!providers) return;
    // No printer is said once a run, as a snack bar with its way to the setting.
    const std::shared_ptr<PosPrintSnackBars> bars = self->printingBars();
    // Holds bars by value, so the object lasts as long as this callback, even after endSale() has
    // dropped its own reference.
    const std::function<void(const QString&)> tell = [bars](const QString& message) {
      bars->showConfigurationRequired(message, false);
    };
    auto feedback = std::make_shared<PosAutoPrintFeedback>(bars, providers->read(posPrinterReminderProvider), tell);
    runDetached(autoPrintPosInvoice(std::move(feedback), PosPrinterService::instance(), self->autoPrint_,
                                    *self->invoice_, self->saleLines(), self->ticketContext()));
  });
}

// Each print, automatic or by hand, gets its own bars. They stay in printing_ even when the print
// has finished, since only endSale() empties the list.
std::shared_ptr<PosPrintSnackBars> PosInvoiceSuccess::printingBars() {
  auto bars = std::make_shared<PosPrintSnackBars>(this);
  printing_.push_back(bars);
  return bars;
}

void PosInvoiceSuccess::endSale() {
  // Closed before the list is cleared: clearing alone would only drop this view's references, and
  // whoever shares a bars object would keep it open.
  for (const std::shared_ptr<PosPrintSnackBars>& bars : printing_) bars->close();
  printing_.clear();
}

void PosInvoiceSuccess::openInvoice() {
  if (!invoice_) return;
  // The id and the navigator are taken before newSale(), because its listeners may change this
  // view. After that call only these locals are used, and the QPointer reads null if the navigator
  // is gone.
  const QString invoiceId = invoice_->id;
  const QPointer<AppNavigator> router = AppNavigator::of(this);
  // The sale is over: coming back from the invoice finds a fresh one.
  if (ProviderContainer* providers = container()) providers->read(posCheckoutProvider)->newSale();
  if (router) router->pushNamed(QStringLiteral("invoice-detail"), {{QStringLiteral("invoiceId"), invoiceId}});
}

// Prints on every press, whether or not the automatic print has run, and leaves autoPrintPending_
// as it is. It works without a container too, then with no lines and an empty context.
void PosInvoiceSuccess::printTicket() {
  if (!invoice_) return;
  runDetached(printConfiguredPosInvoice(printingBars(), PosPrinterService::instance(),
                                        *invoice_, saleLines(), ticketContext()));
}

void PosInvoiceSuccess::shareReceipt() {
  ProviderContainer* providers = container();
  // Unlike printing, sharing cannot start without a container: both the file picker and the
  // invoice repository come from it.
  if (!invoice_ || !providers) return;
  runDetached(shareInvoiceReceipt(std::make_shared<DesktopInvoiceShareHost>(this, providers->read(filePickerProvider)),
                                  *invoice_, providers->read(invoiceRepositoryProvider)));
}

}  // namespace tallora
