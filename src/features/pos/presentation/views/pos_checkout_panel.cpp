#include "features/pos/presentation/views/pos_checkout_panel.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

QLabel* errorCard(QWidget* parent) {
  auto* card = new QLabel(parent);
  card->setWordWrap(true);
  card->setStyleSheet(QStringLiteral("QLabel { background: #fdecea; color: #8c1d18; border-radius: 8px; "
                                     "padding: 10px; }"));
  card->hide();
  return card;
}

void showError(QLabel* card, const std::optional<QString>& message) {
  const bool shown = message && !message->trimmed().isEmpty();
  card->setText(shown ? QStringLiteral("⚠  ") + message->trimmed() : QString());
  card->setVisible(shown);
}

}  // namespace

QString PosCheckoutPanel::money(std::optional<double> amount) {
  if (!amount) return QStringLiteral("—");
  return QStringLiteral("$") + QString::number(*amount, 'f', 2);
}

PosCheckoutPanel::PosCheckoutPanel(QWidget* parent)
    : QWidget(parent),
      quoting_(new QProgressBar(this)),
      saleError_(errorCard(this)),
      tabs_(new QTabWidget(this)),
      summary_(new QStackedWidget),
      empty_(new QWidget),
      values_(new QWidget),
      valuesLayout_(new QVBoxLayout(values_)),
      checkoutError_(errorCard(this)),
      checkout_(new QPushButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  quoting_->setRange(0, 0);
  quoting_->setFixedHeight(2);
  quoting_->setTextVisible(false);
  bodyLayout->addWidget(quoting_);
  bodyLayout->addWidget(saleError_);

  auto* emptyLayout = new QVBoxLayout(empty_);
  auto* emptyTitle = new QLabel(QStringLiteral("Esperando cotización"), empty_);
  QFont bold = emptyTitle->font();
  bold.setBold(true);
  emptyTitle->setFont(bold);
  auto* emptyText =
      new QLabel(QStringLiteral("Selecciona un cliente y agrega productos para calcular el total."), empty_);
  emptyText->setWordWrap(true);
  for (QLabel* label : {emptyTitle, emptyText}) {
    label->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(label);
  }
  emptyLayout->addStretch();
  valuesLayout_->setContentsMargins(0, 8, 0, 0);
  summary_->addWidget(empty_);
  summary_->addWidget(values_);
  tabs_->addTab(summary_, QStringLiteral("Totales"));
  // The payment settings of the sale arrive with their own block.
  tabs_->addTab(new QWidget, QStringLiteral("Configuración extra"));
  bodyLayout->addWidget(tabs_);
  bodyLayout->addWidget(checkoutError_);
  bodyLayout->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);

  checkout_->setObjectName(QStringLiteral("posCheckout"));
  checkout_->setMinimumHeight(52);
  QFont buttonFont = checkout_->font();
  buttonFont.setBold(true);
  buttonFont.setPointSizeF(buttonFont.pointSizeF() + 2);
  checkout_->setFont(buttonFont);
  checkout_->setToolTip(QStringLiteral("F9"));
  layout->addWidget(checkout_);
  connect(checkout_, &QPushButton::clicked, this, &PosCheckoutPanel::checkout);
}

QString PosCheckoutPanel::saleError() const { return saleError_->isVisibleTo(this) ? saleError_->text() : QString(); }
QString PosCheckoutPanel::checkoutError() const {
  return checkoutError_->isVisibleTo(this) ? checkoutError_->text() : QString();
}

void PosCheckoutPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  saleSubscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  render();
}

void PosCheckoutPanel::showQuote(const std::optional<InvoiceQuote>& quote) {
  while (QLayoutItem* item = valuesLayout_->takeAt(0)) {
    delete item->widget();
    delete item->layout();
    delete item;
  }
  totals_.clear();
  if (!quote) {
    summary_->setCurrentWidget(empty_);
    return;
  }
  const auto group = [this](const QString& title, const QList<QPair<QString, QString>>& rows) {
    if (!title.isEmpty()) {
      auto* heading = new QLabel(title, values_);
      QFont font = heading->font();
      font.setPointSizeF(font.pointSizeF() * 0.85);
      font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
      heading->setFont(font);
      heading->setForegroundRole(QPalette::PlaceholderText);
      valuesLayout_->addSpacing(10);
      valuesLayout_->addWidget(heading);
    }
    for (const auto& [label, value] : rows) {
      totals_ << qMakePair(label, value);
      auto* line = new QWidget(values_);
      auto* lineLayout = new QHBoxLayout(line);
      lineLayout->setContentsMargins(0, 2, 0, 2);
      lineLayout->addWidget(new QLabel(label, line), 1);
      auto* amount = new QLabel(value, line);
      QFont font = amount->font();
      font.setBold(true);
      font.setStyleHint(QFont::Monospace);
      amount->setFont(font);
      amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      lineLayout->addWidget(amount);
      valuesLayout_->addWidget(line);
    }
  };
  group(QString(), {{QStringLiteral("Total sin impuestos"), money(quote->totalWithoutTaxes)},
                    {QStringLiteral("Subtotal gravado"), money(quote->subtotal)},
                    {QStringLiteral("Subtotal 0%"), money(quote->subtotal0)},
                    {QStringLiteral("No objeto de IVA"), money(quote->subNoIva)},
                    {QStringLiteral("Exento de IVA"), money(quote->subExemptIva)}});
  group(QStringLiteral("IMPUESTOS"), {{QStringLiteral("IVA"), money(quote->valueIva)},
                                      {QStringLiteral("ICE"), money(quote->valueIce)},
                                      {QStringLiteral("IRBPNR"), money(quote->valueIrbpnr)}});
  group(QStringLiteral("OTROS VALORES"), {{QStringLiteral("Descuento"), money(quote->totalDiscount)},
                                          {QStringLiteral("Propina"), money(quote->tip)},
                                          {QStringLiteral("Subsidio"), money(quote->totalSubsidio)},
                                          {QStringLiteral("Subsidio sin IVA"), money(quote->subsidioWithoutIva)}});
  valuesLayout_->addStretch();
  summary_->setCurrentWidget(values_);
}

void PosCheckoutPanel::render() {
  if (!container_) return;
  const PosState& sale = container_->read(posProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  const bool busy = checkout.isProcessing || sale.isCreatingInvoice;
  quoting_->setVisible(sale.isQuoting);
  showError(saleError_, sale.errorMessage);
  showError(checkoutError_, checkout.error);
  showQuote(sale.quote);
  checkout_->setEnabled(sale.quote && sale.draft->canQuote() && !sale.isQuoting && !busy);
  if (busy) {
    checkout_->setText(QStringLiteral("…"));
  } else if (!sale.quote) {
    checkout_->setText(QStringLiteral("Esperando cotización"));
  } else {
    checkout_->setText(QStringLiteral("Facturar ") + money(sale.quote->totalValue));
  }
}

void PosCheckoutPanel::checkout() {
  if (!checkout_->isEnabled()) return;
  runDetached(runCheckout(this));
}

QCoro::Task<> PosCheckoutPanel::runCheckout(QPointer<PosCheckoutPanel> self) {
  if (!self || !self->container_) co_return;
  const auto notifier = self->container_->read(posCheckoutProvider);
  // What comes of it shows through the states: the success view or the error card.
  co_await notifier->checkout();
}

}  // namespace tallora
