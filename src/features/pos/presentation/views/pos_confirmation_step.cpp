/*
 * Lays out and drives the last look at a sale before it is invoiced. The constructor builds two
 * faces, one for a sale without a quote and one for the sale itself, and the first show finds the
 * provider container and subscribes to the sale, the flow and the checkout. A change in any of
 * them runs render(), which rereads all three, picks the face and sets canConfirm_, the flag that
 * gates the swipe, the hero's close button and the start of a pull. The step does not close or
 * move itself: it asks for that through signals.
 */
#include "features/pos/presentation/views/pos_confirmation_step.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_totals_rows.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "features/pos/presentation/widgets/pos_payment_configuration.h"
#include "presentation/widgets/amount_label.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/swipe_to_confirm.h"
#include "presentation/widgets/divider_line.h"

#include <algorithm>

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The rounded top corners of the panel laid over the hero's lower edge.
constexpr int kPanelRadius = 30;

// The corner radius of 21 is half the fixed size of 42, which makes the button round; change one
// with the other.
QToolButton* heroButton(char16_t icon, ColorRole color, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(MaterialIcons::icon(icon, color));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(42, 42);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  // A veil of the text colour over the accent hero (the same in either theme).
  const QColor veil = withAlpha(roleColor(ColorRole::onAccent, AppTheme::themeOf(parent)), 0.18);
  button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 21px; }")
                            .arg(cssColor(veil)));
  return button;
}

// The checkout runs on by itself; its outcome arrives through its state.
QCoro::Task<> startCheckout(std::shared_ptr<PosCheckoutNotifier> checkout) {
  // The coroutine's by-value shared_ptr keeps the notifier alive until the checkout ends, even if
  // the step is gone by then. The invoice it returns is dropped here.
  QCoro::Task<std::optional<Invoice>> running = checkout->checkout();
  co_await std::move(running);
}

}  // namespace

PosConfirmationStep::PosConfirmationStep(QWidget* parent)
    : QWidget(parent), faces_(new QStackedWidget(this)), hero_(new QWidget), summary_(new QWidget),
      swipe_(new SwipeToConfirm(QStringLiteral("Desliza para facturar"), MaterialIcons::arrowForward)) {
  setObjectName(QStringLiteral("PosConfirmationStep"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(faces_);

  // Without a quote: only the way back.
  auto* noQuote = new QWidget;
  auto* noQuoteLayout = new QVBoxLayout(noQuote);
  noQuoteLayout->setContentsMargins(24, 16, 24, 24);
  auto* noQuoteClose = new QToolButton(noQuote);
  noQuoteClose->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::accentText));
  noQuoteClose->setToolTip(QStringLiteral("Cerrar"));
  noQuoteClose->setProperty("variant", "icon");
  noQuoteLayout->addWidget(noQuoteClose, 0, Qt::AlignRight);
  noQuoteLayout->addStretch(1);
  auto* noQuoteIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::receiptLong), noQuote);
  AppTheme::setThemedStyleSheet(
      noQuoteIcon, QStringLiteral("QLabel { color: @authorized; background: @authorizedSoft; border-radius: 36px; }"));
  noQuoteIcon->setFont(MaterialIcons::font(34));
  noQuoteIcon->setFixedSize(72, 72);
  noQuoteIcon->setAlignment(Qt::AlignCenter);
  noQuoteLayout->addWidget(noQuoteIcon, 0, Qt::AlignHCenter);
  for (auto [text, look] :
       {std::pair{QStringLiteral("Cotización no disponible"), TextLook{.style = TextStyle::amount}},
        std::pair{QStringLiteral("Regresa para volver a generar la cotización."),
                  TextLook{.color = ColorRole::onSurfaceVariant}}}) {
    auto* label = textLabel(text, look, noQuote);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    noQuoteLayout->addWidget(label);
  }
  auto* back = new QPushButton(QStringLiteral("Regresar"), noQuote);
  back->setProperty("variant", "text");
  noQuoteLayout->addWidget(back, 0, Qt::AlignHCenter);
  noQuoteLayout->addStretch(2);
  // Added first, so it is index 0; the sale's face below becomes index 1. render(), showsNoQuote()
  // and paintEvent() use these numbers, so the order of the two addWidget calls matters.
  faces_->addWidget(noQuote);
  // Both ways out here signal without asking canConfirm_, unlike the hero's close button: that
  // flag may well be false when there is no quote, and the cashier must still be able to leave.
  connect(noQuoteClose, &QToolButton::clicked, this, &PosConfirmationStep::closeRequested);
  connect(back, &QPushButton::clicked, this, &PosConfirmationStep::closeRequested);

  auto* sale = new QWidget;
  auto* saleLayout = new QVBoxLayout(sale);
  saleLayout->setContentsMargins(0, 0, 0, 0);
  saleLayout->setSpacing(0);
  faces_->addWidget(sale);

  // The header: a blue gradient the cashier can pull down.
  hero_->setObjectName(QStringLiteral("PosInvoiceHero"));
  hero_->installEventFilter(this);
  auto* heroLayout = new QVBoxLayout(hero_);
  heroLayout->setContentsMargins(16, 14, 16, 36);
  heroLayout->setSpacing(6);
  auto* top = new QHBoxLayout;
  close_ = heroButton(MaterialIcons::close, ColorRole::onAccent, QStringLiteral("Cerrar"), hero_);
  // A mark, not a control: white as the close button (a green glyph on the
  // blue hero could hardly be seen), and drawn as it is, never greyed as a
  // disabled button's icon is; it takes no click or focus.
  auto* invoice = heroButton(MaterialIcons::receiptLong, ColorRole::onAccent, QStringLiteral("Factura"), hero_);
  invoice->setAttribute(Qt::WA_TransparentForMouseEvents);
  invoice->setFocusPolicy(Qt::NoFocus);
  invoice->setCursor(Qt::ArrowCursor);
  top->addWidget(close_);
  auto* heading = textLabel(QStringLiteral("Confirmar factura"), {.style = TextStyle::title, .color = ColorRole::onAccent}, hero_);
  top->addWidget(heading, 1);
  top->addWidget(invoice);
  heroLayout->addLayout(top);
  heroLayout->addSpacing(14);
  auto* caption = textLabel(QStringLiteral("TOTAL A FACTURAR"), {.style = TextStyle::overline, .color = ColorRole::onAccent}, hero_);
  heroLayout->addWidget(caption);
  // The total, far above the scale, is what the cashier reads out; a large
  // one steps down to the hero's width.
  QFont totalFont = textFont(TextStyle::display);
  totalFont.setPixelSize(46);
  total_ = new AmountLabel(QString(), totalFont, hero_);
  setTextColor(total_, ColorRole::onAccent);
  heroLayout->addWidget(total_);
  count_ = textLabel(QString(), {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::onAccent}, hero_);
  heroLayout->addWidget(count_);
  for (QLabel* label : {heading, caption, static_cast<QLabel*>(total_), count_}) label->setAlignment(Qt::AlignCenter);
  saleLayout->addWidget(hero_);
  connect(close_, &QToolButton::clicked, this, [this] {
    if (canConfirm_) emit closeRequested();
  });

  // The panel over the hero's lower edge.
  auto* panel = new QWidget(sale);
  panel->setObjectName(QStringLiteral("PosInvoiceContent"));
  // The selector names the panel, so its background and corners do not spread to the widgets
  // inside. One arg() call fills both %1 with the radius.
  AppTheme::setThemedStyleSheet(panel, QStringLiteral("#PosInvoiceContent { background: @surfaceLowest; "
                                                      "border-top-left-radius: %1px; border-top-right-radius: %1px; }")
                                           .arg(kPanelRadius));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 16, 0, 0);
  auto* scroll = new QScrollArea(panel);
  scroll_ = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(20, 4, 20, 12);
  bodyLayout->setSpacing(10);
  bodyLayout->addWidget(posSectionLabel(QStringLiteral("DETALLE DE FACTURA"), body));
  auto* customerRow = new QHBoxLayout;
  auto* person = new QLabel(MaterialIcons::glyph(MaterialIcons::person), body);
  AppTheme::setThemedStyleSheet(person,
                                QStringLiteral("QLabel { color: @authorized; background: @authorizedSoft; border-radius: 20px; }"));
  person->setFont(MaterialIcons::font(22));
  person->setFixedSize(40, 40);
  person->setAlignment(Qt::AlignCenter);
  customerRow->addWidget(person);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  customer_ = textLabel(QString(), {.style = TextStyle::emphasis, .weight = TextWeight::bold}, body);
  identification_ = textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, body);
  names->addWidget(customer_);
  names->addWidget(identification_);
  customerRow->addLayout(names, 1);
  customerRow->addWidget(
      textLabel(QStringLiteral("Cliente"), {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, body));
  bodyLayout->addLayout(customerRow);
  bodyLayout->addWidget(dividerLine(body));

  auto* summaryLayout = new QVBoxLayout(summary_);
  summaryLayout->setContentsMargins(0, 8, 0, 0);
  summaryLayout->setSpacing(8);
  summaryLayout->addWidget(posSectionLabel(QStringLiteral("RESUMEN"), summary_));
  // Every row a sale's totals can have, in their order; those it has not are hidden.
  for (const QString& label : {QStringLiteral("Subtotal"), QStringLiteral("Descuento"), QStringLiteral("IVA"),
                               QStringLiteral("ICE"), QStringLiteral("IRBPNR"), QStringLiteral("Propina")}) {
    auto* row = new QWidget(summary_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // The label goes in before the amount because findChild<QLabel*>() returns the first match:
    // render() and summaryRows() read the row's label that way. Its text is also the key matched
    // against the labels of posTotalsRows(), so a changed word here would leave the row hidden.
    line->addWidget(textLabel(label, {.color = ColorRole::onSurfaceVariant}, row));
    line->addStretch(1);
    const bool discount = label == QLatin1String("Descuento");
    auto* amount = textLabel(QString(), {.weight = TextWeight::semibold,
                                         .color = discount ? std::optional(ColorRole::authorized) : std::nullopt},
                             row);
    line->addWidget(amount);
    summaryLayout->addWidget(row);
    summaryRows_.append({row, amount});
  }
  summaryLayout->addStretch(1);
  bodyLayout->addWidget(new PosCheckoutTabs(summary_, new PosPaymentConfiguration, body));

  errorRow_ = new QWidget(body);
  auto* errorLayout = new QHBoxLayout(errorRow_);
  errorLayout->setContentsMargins(12, 8, 8, 8);
  auto* errorIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), errorRow_);
  errorIcon->setFont(MaterialIcons::font(18));
  setTextColor(errorIcon, ColorRole::error);
  errorLayout->addWidget(errorIcon);
  error_ = textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::error}, errorRow_);
  error_->setWordWrap(true);
  errorLayout->addWidget(error_, 1);
  dismiss_ = new QToolButton(errorRow_);
  dismiss_->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::error));
  dismiss_->setAutoRaise(true);
  dismiss_->setProperty("variant", "icon");
  errorLayout->addWidget(dismiss_);
  bodyLayout->addWidget(errorRow_);
  bodyLayout->addStretch(1);
  // The click goes to the checkout's own error, so render() hides this button while the sale has
  // an unknown outcome or a held entry. Before the first show inside a provider scope there is no
  // container and the click does nothing.
  connect(dismiss_, &QToolButton::clicked, this, [this] {
    if (container_) container_->read(posCheckoutProvider)->clearError();
  });
  scroll->setWidget(body);
  panelLayout->addWidget(scroll, 1);

  auto* area = new QWidget(panel);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(20, 8, 20, 16);
  areaLayout->setSpacing(10);
  swipe_->setParent(area);
  swipe_->setFixedHeight(SwipeToConfirm::kHeight);
  areaLayout->addWidget(swipe_);
  areaLayout->addWidget(posSecureFooter(area));
  panelLayout->addWidget(area);
  saleLayout->addWidget(panel, 1);
  connect(swipe_, &SwipeToConfirm::confirmed, this, &PosConfirmationStep::confirm);
}

QString PosConfirmationStep::linesText(int lines) {
  return lines == 1 ? QStringLiteral("1 producto") : QString::number(lines) + QStringLiteral(" productos");
}

QString PosConfirmationStep::amountText(double amount, bool negative) {
  return (negative ? QStringLiteral("-") : QString()) + posMoneyText(amount);
}

bool PosConfirmationStep::showsNoQuote() const { return faces_->currentIndex() == 0; }
QString PosConfirmationStep::totalText() const { return total_->text(); }
QString PosConfirmationStep::countText() const { return count_->text(); }
QString PosConfirmationStep::customerName() const { return customer_->text(); }
// isHidden() tells what render() last decided for the label itself, so the answer holds even while
// the step is off screen, when isVisible() would be false.
QString PosConfirmationStep::identificationText() const { return identification_->isHidden() ? QString() : identification_->text(); }
QString PosConfirmationStep::errorText() const { return errorRow_->isHidden() ? QString() : error_->text(); }

QList<QPair<QString, QString>> PosConfirmationStep::summaryRows() const {
  QList<QPair<QString, QString>> rows;
  for (const auto& [row, amount] : summaryRows_) {
    if (!row->isHidden()) rows.append({row->findChild<QLabel*>()->text(), amount->text()});
  }
  return rows;
}

// The scope is looked up when the step is shown, once it has its place in the widget tree. Later
// shows return early and do not subscribe again; if no scope is found, the next show tries again.
// The last render() draws the states as they already are.
void PosConfirmationStep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  saleSubscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  flowSubscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  render();
}

// Redraws from all three states at each call, so it does not matter which one changed. The flags
// and the warning are set before the check for a quote.
void PosConfirmationStep::render() {
  if (!container_) return;
  const PosState& sale = container_->read(posProvider)->state();
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  const bool busy = checkout.isProcessing || sale.isCreatingInvoice;
  canConfirm_ = sale.canCheckout() && !busy;
  close_->setEnabled(canConfirm_);
  swipe_->setActive(canConfirm_, false);
  // A creation whose outcome is unknown stays said until its retry answers; other errors can be put away.
  // So does a field holding text it refused, for as long as it holds it.
  const std::optional<QString> warning =
      sale.isOutcomeUnknown ? sale.errorMessage : (sale.heldEntry && !busy ? sale.heldEntry : checkout.error);
  // The sources are ranked: the unknown outcome's message, then the held entry while nothing runs,
  // then the checkout's error. An unknown outcome without a message does not fall through to the
  // others, and text that is blank after trimming counts as no warning.
  const QString warningText = warning ? warning->trimmed() : QString();
  // Worked out before the row is changed below, since it compares with what the row still shows.
  // The same warning drawn again does not scroll, so the cashier keeps their place; a first or
  // different one does.
  const bool appears = !warningText.isEmpty() && (errorRow_->isHidden() || error_->text() != warningText);
  errorRow_->setVisible(!warningText.isEmpty());
  error_->setText(warningText);
  // Below the totals' tabs a warning may lie out of view: one that appears is scrolled to, once laid out.
  if (appears) {
    // Having `this` as the timer's context drops the call if the step is destroyed first, and the
    // row is checked again because another render() may have hidden it meanwhile.
    QTimer::singleShot(0, this, [this] {
      if (!errorRow_->isHidden()) scroll_->ensureWidgetVisible(errorRow_);
    });
  }
  dismiss_->setVisible(!sale.isOutcomeUnknown && !sale.heldEntry);
  if (!sale.quote) {
    faces_->setCurrentIndex(0);
    return;
  }
  faces_->setCurrentIndex(1);
  const InvoiceQuote& quote = *sale.quote;
  total_->setAmount(posMoneyText(quote.totalValue));
  // The draft's entries are counted, not their quantities: one entry of 5 units reads "1
  // producto". A quoted sale must have its draft, which is read here.
  count_->setText(linesText(int(sale.draft->items.size())) + QStringLiteral("  ·  USD"));
  customer_->setText(flow.customer ? flow.customer->name : QStringLiteral("Consumidor final"));
  const QString identification = flow.customer ? flow.customer->identification.trimmed() : QString();
  identification_->setText(identification);
  identification_->setVisible(!identification.isEmpty());

  // The rows add up to the total above them.
  const QList<PosTotalsRow> rows = posTotalsRows(PosTotalsAmounts::of(quote));
  // Each prepared row looks for its own label among the totals and is shown only when found.
  // "Descuento" with 1.5 and subtracted set reads "-$1.50". A new kind of total needs a row in the
  // constructor too, or the rows would no longer add up.
  for (const auto& [row, amount] : summaryRows_) {
    const QString label = row->findChild<QLabel*>()->text();
    const auto shown = std::find_if(rows.begin(), rows.end(), [&](const PosTotalsRow& r) { return r.label == label; });
    row->setVisible(shown != rows.end());
    if (shown != rows.end()) amount->setText(amountText(shown->amount, shown->subtracted));
  }

}

// The checkout is started before closing is asked for, and it does not use the step while it runs.
// The flag turns false through render() once a state reports the work, and from then on another
// swipe is ignored.
void PosConfirmationStep::confirm() {
  if (!container_ || !canConfirm_) return;
  // The checkout runs on; the sheet closes as soon as it has started.
  runDetached(startCheckout(container_->read(posCheckoutProvider)));
  emit closeRequested();
}

// Turns mouse events on the hero into a pull: a press starts it, each move reports a step and the
// release reports a speed. Returning true keeps the event from the hero itself.
bool PosConfirmationStep::eventFilter(QObject* watched, QEvent* event) {
  if (watched != hero_) return QWidget::eventFilter(watched, event);
  const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // Asked only here: a pull already under way is followed on even if the sale becomes busy, so
      // that it can still get its dragEnded().
      if (!canConfirm_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      pulling_ = true;
      // Global coordinates, because the hero may move with the sheet during the pull and positions
      // relative to it would move along.
      lastY_ = mouse->globalPosition().y();
      lastMs_ = now();
      velocity_ = 0;
      emit dragStarted();
      return true;
    }
    case QEvent::MouseMove: {
      if (!pulling_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const double y = mouse->globalPosition().y();
      const qint64 at = now();
      // Pixels per second between the last two events, positive downwards: 12 pixels in 8 ms give
      // 12 * 1000 / 8 = 1500. Two events in the same millisecond keep the earlier speed and avoid
      // a division by zero. It must come before lastY_ and lastMs_ are overwritten.
      if (at > lastMs_) velocity_ = (y - lastY_) * 1000.0 / double(at - lastMs_);
      const double dy = y - lastY_;
      lastY_ = y;
      lastMs_ = at;
      emit dragMoved(dy);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!pulling_) return false;
      pulling_ = false;
      // A pause before letting go is no fling.
      emit dragEnded(now() - lastMs_ > 100 ? 0.0 : velocity_);
      return true;
    }
    default: return false;
  }
}

// Paints what lies behind the children. The hero is given no background of its own, so its
// gradient is drawn here, and the panel covers the strip below it except at the rounded corners.
void PosConfirmationStep::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const AppThemeData& theme = AppTheme::themeOf(this);
  painter.fillRect(rect(), theme.pageBackground);
  if (faces_->currentIndex() == 1) {
    // Down to where the hero is (below the sheet's own top), and on under
    // the panel's rounded corners: no page grey shows between the two.
    const int heroBottom = hero_->mapTo(this, QPoint(0, hero_->height())).y();
    // With the hero ending at 260 the gradient runs to 290, so the cut-out corners of the panel,
    // 30 high, have the accent behind them.
    const QRect area(0, 0, width(), heroBottom + kPanelRadius);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    // The accent deepening to a third darker at the far corner.
    const QColor accent = roleColor(ColorRole::accent, theme);
    gradient.setColorAt(0, accent);
    gradient.setColorAt(1, accent.darker(150));
    painter.fillRect(area, gradient);
  }
}

}  // namespace tallora
