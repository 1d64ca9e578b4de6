/*
 * Draws the checkout column from two provider states, the sale's and the checkout's, and hands
 * button presses back to their notifiers. The constructor builds the fixed widgets; the first show
 * that finds a provider container subscribes, and from then on each change of either state ends in
 * render(). That picks one of two pages: the finished invoice if either state holds one, otherwise
 * the sale with its quote, errors and button. The quote and button look last drawn are remembered,
 * so an unchanged one is left alone.
 */
#include "features/pos/presentation/views/pos_checkout_panel.h"

#include "core/async/detached.h"
#include "core/money/money_text.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"
#include "features/pos/presentation/widgets/pos_payment_configuration.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

ErrorCard* errorCard(QWidget* parent) {
  auto* card = new ErrorCard(QMargins(10, 10, 10, 10), parent);
  card->hide();
  return card;
}

// The totals' rows in the order shown; a heading opens a group.
struct TotalsRow {
  const char* label;
  // Null for a row that stays in the group above it. The heading is drawn before its row, so
  // "IMPUESTOS" stands above "IVA", with ICE and IRBPNR following.
  const char* heading = nullptr;
};
// Matched to the amounts in showQuote() by position alone: index 5 is "IVA" and takes valueIva,
// index 8 is "Descuento" and takes totalDiscount. A row added, removed or moved here needs the
// same change there.
constexpr TotalsRow kTotalsRows[] = {
    {"Total sin impuestos"}, {"Subtotal gravado"},         {"Subtotal 0%"},    {"No objeto de IVA"},
    {"Exento de IVA"},       {"IVA", "IMPUESTOS"},         {"ICE"},            {"IRBPNR"},
    {"Descuento", "OTROS VALORES"}, {"Propina"},           {"Subsidio"},       {"Subsidio sin IVA"}};

// An absent message and one of blanks alone both hide the card and empty its text; "  Sin red " is
// shown as "Sin red".
void showError(ErrorCard* card, const std::optional<QString>& message) {
  const bool shown = message && !message->trimmed().isEmpty();
  card->setText(shown ? message->trimmed() : QString());
  card->setVisible(shown);
}

}  // namespace

QString PosCheckoutPanel::money(std::optional<double> amount) {
  if (!amount) return QStringLiteral("—");
  return MoneyText::plain(*amount);
}

// Members are initialised in the order the class declares them, and several take an earlier one as
// parent: completed_ must exist before completedMessage_, and checkout_ before its spinner. sale_
// and completed_ get their own parent when faces_ takes them in below.
PosCheckoutPanel::PosCheckoutPanel(QWidget* parent)
    : QWidget(parent),
      faces_(new QStackedWidget(this)),
      sale_(new QWidget),
      completed_(new QWidget),
      completedMessage_(new QLabel(completed_)),
      resultFields_(new QVBoxLayout),
      newSale_(new QPushButton(QStringLiteral("Nueva venta"), completed_)),
      quoting_(LoadStateView::busyLine(sale_)),
      saleError_(errorCard(sale_)),
      tabs_(nullptr),
      configuration_(new PosPaymentConfiguration),
      summary_(new QStackedWidget),
      empty_(new QWidget),
      values_(new QWidget),
      valuesLayout_(new QVBoxLayout(values_)),
      checkoutError_(errorCard(sale_)),
      checkout_(new QPushButton(sale_)),
      checkoutSpinner_(new ProgressRing(20, ColorRole::onAccent, checkout_)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(faces_);
  faces_->addWidget(sale_);
  faces_->addWidget(completed_);

  auto* layout = new QVBoxLayout(sale_);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  // Only the tabs and messages scroll. The checkout button goes into the page's own layout, after
  // the scroll area, and so stays in view however long the totals are.
  auto* scroll = new QScrollArea(sale_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->addWidget(quoting_);
  bodyLayout->addWidget(saleError_);

  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->setContentsMargins(8, 24, 8, 8);
  emptyLayout->setSpacing(6);
  auto* emptyIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::receipt), empty_);
  emptyIcon->setFont(MaterialIcons::font(40));
  emptyIcon->setProperty("textRole", "icon");
  auto* emptyTitle = new QLabel(QStringLiteral("Esperando cotización"), empty_);
  QFont bold = emptyTitle->font();
  bold.setBold(true);
  emptyTitle->setFont(bold);
  auto* emptyText =
      new QLabel(QStringLiteral("Selecciona un cliente y agrega productos para calcular el total."), empty_);
  emptyText->setWordWrap(true);
  emptyText->setProperty("textRole", "muted");
  for (QLabel* label : {emptyIcon, emptyTitle, emptyText}) {
    label->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(label);
  }
  emptyLayout->addStretch();
  buildTotalsRows();
  summary_->addWidget(empty_);
  summary_->addWidget(values_);
  tabs_ = new PosCheckoutTabs(summary_, configuration_, body);
  bodyLayout->addWidget(tabs_);
  bodyLayout->addWidget(checkoutError_);
  bodyLayout->addStretch();
  scroll->setWidget(body);
  // The column scrolls only upwards and downwards: it is never narrower than its
  // widest content, so the tabs and totals are never cut at its right edge.
  scroll->setMinimumWidth(body->minimumSizeHint().width());
  layout->addWidget(scroll, 1);

  checkout_->setObjectName(QStringLiteral("posCheckout"));
  checkout_->setProperty("variant", "filled");
  checkout_->setMinimumHeight(52);
  QFont buttonFont = checkout_->font();
  buttonFont.setBold(true);
  buttonFont.setPointSizeF(buttonFont.pointSizeF() + 2);
  checkout_->setFont(buttonFont);
  checkout_->setToolTip(QStringLiteral("F9"));
  checkoutSpinner_->hide();
  layout->addWidget(checkout_);
  connect(checkout_, &QPushButton::clicked, this, &PosCheckoutPanel::checkout);

  // The invoice of the sale, while it is on screen at all.
  auto* completedLayout = new QVBoxLayout(completed_);
  completedLayout->setContentsMargins(20, 20, 20, 20);
  completedLayout->setSpacing(12);
  completedLayout->addStretch();
  auto* check = new QLabel(MaterialIcons::glyph(MaterialIcons::checkCircle), completed_);
  check->setFont(MaterialIcons::font(64));
  setTextColor(check, ColorRole::authorized);
  check->setAlignment(Qt::AlignCenter);
  completedLayout->addWidget(check);
  auto* completedTitle = new QLabel(QStringLiteral("Factura creada"), completed_);
  completedTitle->setProperty("textRole", "title");
  completedTitle->setAlignment(Qt::AlignCenter);
  completedLayout->addWidget(completedTitle);
  completedMessage_->setWordWrap(true);
  completedMessage_->setAlignment(Qt::AlignCenter);
  completedMessage_->setProperty("textRole", "muted");
  completedLayout->addWidget(completedMessage_);
  completedLayout->addLayout(resultFields_);
  newSale_->setObjectName(QStringLiteral("posPanelNewSale"));
  newSale_->setProperty("variant", "filled");
  completedLayout->addWidget(newSale_);
  completedLayout->addStretch();
  connect(newSale_, &QPushButton::clicked, this, &PosCheckoutPanel::newSale);
}

bool PosCheckoutPanel::showsCompletedInvoice() const { return faces_->currentWidget() == completed_; }

QString PosCheckoutPanel::completedMessage() const { return completedMessage_->text(); }

// isVisibleTo() asks whether the card would show if the panel did, so the answer also holds for a
// panel that is off screen. On the completed page the sale's page is hidden and the result is
// empty, whatever text the card holds.
QString PosCheckoutPanel::saleError() const { return saleError_->isVisibleTo(this) ? saleError_->text() : QString(); }
QString PosCheckoutPanel::checkoutError() const {
  return checkoutError_->isVisibleTo(this) ? checkoutError_->text() : QString();
}

// The container is looked up on show because the panel may not yet sit under a scope when it is
// constructed. A show that finds none leaves container_ null and the next one tries again; once it
// is found, later shows add no further subscriptions.
void PosCheckoutPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  saleSubscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  render();
}

// An empty shownQuote_ can mean that nothing was drawn yet or that an absent quote was.
// quoteShown_ tells these apart, so the first call goes through even without a quote.
void PosCheckoutPanel::showQuote(const std::optional<InvoiceQuote>& quote) {
  if (quoteShown_ && shownQuote_ == quote) return;
  quoteShown_ = true;
  shownQuote_ = quote;
  if (!quote) {
    summary_->setCurrentWidget(empty_);
    return;
  }
  const std::optional<double> amounts[] = {
      quote->totalWithoutTaxes, quote->subtotal, quote->subtotal0,     quote->subNoIva,
      quote->subExemptIva,      quote->valueIva, quote->valueIce,      quote->valueIrbpnr,
      quote->totalDiscount,     quote->tip,      quote->totalSubsidio, quote->subsidioWithoutIva};
  // Compares the two lengths, 12 and 12, but not the order: two swapped entries would still
  // compile and put amounts under the wrong labels.
  static_assert(std::size(amounts) == std::size(kTotalsRows));
  for (qsizetype i = 0; i < amountLabels_.size(); ++i) amountLabels_[i]->setText(money(amounts[i]));
  summary_->setCurrentWidget(values_);
}

// The labels keep their old amounts after a quote is withdrawn, so the current page is asked first
// and the list stays empty unless the totals are on it.
QList<QPair<QString, QString>> PosCheckoutPanel::totals() const {
  QList<QPair<QString, QString>> rows;
  if (summary_->currentWidget() != values_) return rows;
  for (qsizetype i = 0; i < amountLabels_.size(); ++i) {
    rows << qMakePair(QString::fromUtf8(kTotalsRows[i].label), amountLabels_[i]->text());
  }
  return rows;
}

// Must run only once, from the constructor. Each run appends to amountLabels_, over which
// showQuote() loops: a second one would make 24 labels against 12 amounts and read past the array.
void PosCheckoutPanel::buildTotalsRows() {
  valuesLayout_->setContentsMargins(0, 0, 0, 0);
  for (const TotalsRow& row : kTotalsRows) {
    if (row.heading) {
      auto* heading = new QLabel(QString::fromUtf8(row.heading), values_);
      QFont font = heading->font();
      font.setPointSizeF(font.pointSizeF() * 0.85);
      font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
      heading->setFont(font);
      heading->setForegroundRole(QPalette::PlaceholderText);
      valuesLayout_->addSpacing(10);
      valuesLayout_->addWidget(heading);
    }
    auto* line = new QWidget(values_);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 2, 0, 2);
    lineLayout->addWidget(new QLabel(QString::fromUtf8(row.label), line), 1);
    auto* amount = new QLabel(line);
    QFont font = amount->font();
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    amount->setFont(font);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineLayout->addWidget(amount);
    valuesLayout_->addWidget(line);
    amountLabels_ << amount;
  }
  valuesLayout_->addStretch();
}

// The checkout's invoice wins over the sale's when both have one. With an invoice the function
// stops early, and the sale's page keeps its last look until a state without one refreshes it.
void PosCheckoutPanel::render() {
  if (!container_) return;
  const PosState& sale = container_->read(posProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  const std::optional<Invoice>& invoice = checkout.invoice ? checkout.invoice : sale.invoice;
  if (invoice) {
    showCompleted(*invoice);
    return;
  }
  // The last invoice's fields go with it: its access key, which does not wrap,
  // would keep the column as wide as itself through the next sale.
  clearCompletedFields();
  faces_->setCurrentWidget(sale_);
  const bool busy = checkout.isProcessing || sale.isCreatingInvoice;
  quoting_->setVisible(sale.isQuoting);
  // The checkout's message is most often the sale's own: shown once.
  showError(saleError_, sale.errorMessage == checkout.error ? std::nullopt : sale.errorMessage);
  // A field holding text it refused says why checkout waits, before any earlier error.
  showError(checkoutError_, sale.heldEntry && !busy ? sale.heldEntry : checkout.error);
  configuration_->setEnabled(!sale.isOutcomeUnknown);
  showQuote(sale.quote);
  checkout_->setEnabled(sale.canCheckout() && !busy);
  checkoutSpinner_->setVisible(busy);
  // The ring is a child of the button outside any layout, so it is centred by hand: a ring 20 wide
  // on a button 300 wide goes to x = (300 - 20) / 2 = 140.
  if (busy) {
    checkoutSpinner_->move((checkout_->width() - checkoutSpinner_->width()) / 2,
                           (checkout_->height() - checkoutSpinner_->height()) / 2);
  }
  const QString action = sale.isOutcomeUnknown ? QStringLiteral("Reintentar ") : QStringLiteral("Facturar ");
  // A total of 12.5 gives "Facturar $12.50", or "Reintentar $12.50" when the outcome is unknown.
  // While busy the text is empty and leaves the button to the ring.
  const QString text = busy         ? QString()
                       : sale.quote ? action + money(sale.quote->totalValue)
                                    : QStringLiteral("Esperando cotización");
  // The icon's colour follows the theme, so the look names it too.
  const QString look = text + (!busy && !sale.quote ? roleColor(ColorRole::onSurfaceVariant, this).name() : QString());
  // Must stay below the enabled state and the spinner: those can change while the look does not,
  // and this return would skip them.
  if (look == checkoutLook_) return;
  checkoutLook_ = look;
  checkout_->setIcon(!busy && !sale.quote
                         ? MaterialIcons::icon(MaterialIcons::receipt, ColorRole::onSurfaceVariant)
                         : QIcon());
  checkout_->setText(text);
}

// Runs on each render with an invoice, so the old fields are cleared before new ones are added.
// The status is compared without regard to case or outer blanks: " creado " counts as pending, and
// any other value gives the text about processing.
void PosCheckoutPanel::showCompleted(const Invoice& invoice) {
  completedMessage_->setText(invoice.status.trimmed().toUpper() == QLatin1String("CREADO")
                                 ? QStringLiteral("La venta fue guardada. La emisión electrónica está pendiente por "
                                                  "disponibilidad.")
                                 : QStringLiteral("La factura fue enviada a procesamiento."));
  clearCompletedFields();
  const auto field = [this](const QString& label, const QString& value, bool selectable) {
    // An empty value leaves out its whole box, caption included. Past this line both the pair and
    // the box are added, and clearCompletedFields() relies on the two going together.
    if (value.isEmpty()) return;
    completedFields_ << qMakePair(label, value);
    auto* box = new QFrame(completed_);
    box->setProperty("outlinedBox", true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto* caption = new QLabel(label, box);
    caption->setProperty("textRole", "fieldLabel");
    auto* text = new QLabel(value, box);
    text->setWordWrap(true);
    setTextStyle(text, TextStyle::caption, TextWeight::bold);
    if (selectable) text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(caption);
    column->addWidget(text);
    resultFields_->addWidget(box);
  };
  field(QStringLiteral("Secuencial"), invoice.sequential.trimmed(), false);
  field(QStringLiteral("Clave de acceso"), invoice.accessKey.trimmed(), true);
  faces_->setCurrentWidget(completed_);
}

// An empty list means an empty layout, so renders during a sale end here. takeAt() only hands the
// item over: widget and item are deleted separately, the widget first because it is reached
// through the item.
void PosCheckoutPanel::clearCompletedFields() {
  if (completedFields_.isEmpty()) return;
  while (QLayoutItem* item = resultFields_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  completedFields_.clear();
}

// render() accepts an invoice from either state, so both are told to start over; one that kept its
// invoice would hold the completed page on screen.
void PosCheckoutPanel::newSale() {
  if (!container_) return;
  container_->read(posCheckoutProvider)->reset();
  container_->read(posProvider)->newSale();
}

// Callers other than the button come in here too, so its enabled state is checked again. render()
// clears that while busy, which turns away a second call during a checkout.
void PosCheckoutPanel::checkout() {
  if (!checkout_->isEnabled()) return;
  runDetached(runCheckout(this));
}

// Static with a guarded pointer, since the task may outlive the panel. The notifier is held in a
// local variable, and self is not used after the wait, when the panel may be gone.
QCoro::Task<> PosCheckoutPanel::runCheckout(QPointer<PosCheckoutPanel> self) {
  if (!self || !self->container_) co_return;
  const auto notifier = self->container_->read(posCheckoutProvider);
  // What comes of it shows through the states: the success view or the error card.
  co_await notifier->checkout();
}

}  // namespace tallora
