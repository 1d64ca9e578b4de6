/*
 * Shows the cart as one card per line, with a warning and a continue button below, or an empty
 * state with tiles to scan and search. Once a show has found the container, changes of the sale
 * and the checkout lead to render(), which rebuilds all the cards. Deletions and edits go to the
 * sale's notifier and come back as new state, while scan and search requests leave as signals for
 * the owner. Editing and confirming are coroutines that wait for a sheet and test that the step
 * still exists before touching it again.
 */
#include "features/pos/presentation/views/pos_products_step.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_confirmation_presenter.h"
#include "features/pos/presentation/widgets/pos_mobile_parts.h"
#include "features/pos/presentation/widgets/pos_product_edit_presenter.h"
#include "features/pos/presentation/widgets/pos_product_item_card.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kBarcode = 0xe70b;

QPushButton* tile(const QString& title, const QString& subtitle, char16_t icon, bool tinted, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(tinted ? QStringLiteral("PosScanTile") : QStringLiteral("PosSearchTile"));
  // Both lines are the button's own text, so they share one font and colour.
  button->setText(title + QLatin1Char('\n') + subtitle);
  button->setIcon(MaterialIcons::icon(icon, ColorRole::accentText));
  button->setIconSize(QSize(26, 26));
  button->setMinimumHeight(68);
  button->setCursor(Qt::PointingHandCursor);
  AppTheme::setThemedStyleSheet(
      button, tinted ? QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; border-radius: 16px; "
                                      "background: @accentFaint; border: 1px solid @accentSoft; color: @onSurface; }")
                     : QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; border-radius: 16px; "
                                      "background: transparent; border: 1px solid @outlineVariant; color: @onSurface; }"
                                      "QPushButton:disabled { color: @onSurfaceFaint; }"));
  setTextStyle(button, TextStyle::body, TextWeight::semibold);
  return button;
}

}  // namespace

PosProductsStep::PosProductsStep(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), list_(new QWidget), listLayout_(new QVBoxLayout(list_)),
      empty_(new QWidget(this)) {
  setObjectName(QStringLiteral("PosProductsStep"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The list follows the width of the viewport; with the horizontal scroll bar off, a wider list
  // would be cut without a way to reach the rest.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  // Must stay the last item: render() inserts the cards in front of it, and it takes the spare
  // height so that a short list stays at the top.
  listLayout_->addStretch(1);
  scroll_->setWidget(list_);
  layout->addWidget(scroll_, 1);

  auto* emptyLayout = new QVBoxLayout(empty_);
  emptyLayout->setContentsMargins(24, 24, 24, 24);
  emptyLayout->setSpacing(12);
  emptyLayout->addStretch(1);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::addShoppingCart), empty_);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel { color: @accent; background: @accentFaint; border-radius: 36px; }"));
  icon->setFont(MaterialIcons::font(34));
  icon->setFixedSize(72, 72);
  icon->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = textLabel(QStringLiteral("Agrega tu primer producto"), {.style = TextStyle::amount}, empty_);
  title->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(title);
  auto* text = textLabel(QStringLiteral("Escanea un código o busca un producto para comenzar la venta."),
                         {.color = ColorRole::onSurfaceVariant}, empty_);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  emptyLayout->addWidget(text);
  emptyLayout->addSpacing(8);
  scanTile_ = tile(QStringLiteral("Escanear código"), QStringLiteral("Código de barras o QR"), kBarcode, true, empty_);
  searchTile_ = tile(QStringLiteral("Buscar producto"), QStringLiteral("Nombre o código del producto"),
                     MaterialIcons::search, false, empty_);
  emptyLayout->addWidget(scanTile_);
  emptyLayout->addWidget(searchTile_);
  emptyLayout->addStretch(1);
  empty_->setMaximumWidth(560);
  // Has the same stretch as the scroll area; render() shows one of the two at a time, and the
  // visible one takes the height above the bottom bar.
  layout->addWidget(empty_, 1, Qt::AlignHCenter);

  auto* bottom = new QWidget(this);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(16, 10, 16, 16);
  warning_ = textLabel(QString(), {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::error}, bottom);
  warning_->setObjectName(QStringLiteral("PosProductsWarning"));
  warning_->setWordWrap(true);
  warning_->hide();
  bottomLayout->addWidget(warning_);
  continue_ = posWideButton(QStringLiteral("Continuar"), 0, 60, true, bottom);
  continue_->setObjectName(QStringLiteral("PosProductsContinue"));
  bottomLayout->addWidget(continue_);
  layout->addWidget(bottom);

  connect(scanTile_, &QPushButton::clicked, this, &PosProductsStep::scanRequested);
  connect(searchTile_, &QPushButton::clicked, this, &PosProductsStep::searchRequested);
  connect(continue_, &QPushButton::clicked, this, &PosProductsStep::openConfirmation);
  // Hidden until the owner reports through setScanAvailable() that scanning is possible.
  scanTile_->hide();
}

// An equal id returns early because a drawing rebuilds all the cards. Before the container is
// found the id is only kept, and the first drawing uses it.
void PosProductsStep::setHighlightedProductId(const std::optional<QString>& productId) {
  if (highlighted_ == productId) return;
  highlighted_ = productId;
  render();
}

void PosProductsStep::setScanAvailable(bool available) { scanTile_->setVisible(available); }

// The list is a copy, but its pointers are good only until the next render(), which schedules
// these cards for deletion.
QList<PosProductItemCard*> PosProductsStep::cards() const { return cards_; }

// Until a container is found render() returns at once, so the first real drawing happens here.
// Later shows leave the subscriptions as they are.
void PosProductsStep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscription_ = container_->listenState(posProvider, [this](const PosState&) { render(); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  render();
}

QString PosProductsStep::warningText() const { return warning_->isHidden() ? QString() : warning_->text(); }

void PosProductsStep::render() {
  if (!container_) return;
  const PosState& sale = container_->read(posProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  // Frozen while the invoice is made, and while it may have been: changes would be dropped.
  const bool enabled = !sale.isFrozen();
  // Cards of the last drawing go; a tap may still be on its way out of one.
  for (PosProductItemCard* card : cards_) {
    // deleteLater() leaves the card in the layout until the event loop runs again; hiding it keeps
    // old and new cards from showing together.
    card->hide();
    card->deleteLater();
  }
  cards_.clear();
  const QList<PosItem>& lines = sale.draft->items;
  int index = 0;
  for (const PosItem& line : lines) {
    auto* card = new PosProductItemCard(line, highlighted_ && *highlighted_ == line.productId, enabled, list_);
    // The line is captured by copy: the loop's reference belongs to a draft that may be gone by
    // the time of the tap.
    connect(card, &PosProductItemCard::editRequested, this, [this, line] { editLine(line); });
    const QString productId = line.productId;
    connect(card, &PosProductItemCard::deleteRequested, this, [this, productId] {
      if (container_) container_->read(posProvider)->removeItem(productId);
    });
    // Old cards awaiting deletion are still in the layout, and counting from 0 puts the new ones
    // in front of them in line order. With two old cards and three new ones, the new take places 0
    // to 2 and the hidden ones shift to 3 and 4.
    listLayout_->insertWidget(index++, card);
    cards_.append(card);
  }
  const bool empty = lines.isEmpty();
  scroll_->setVisible(!empty);
  empty_->setVisible(empty);
  scanTile_->setEnabled(enabled);
  searchTile_->setEnabled(enabled);
  // Hides the whole bottom bar, so an empty cart shows neither the button nor a warning.
  continue_->parentWidget()->setVisible(!empty);
  // The confirmation sheet closes once the checkout starts: what came of it is said here.
  std::optional<QString> warning = sale.isOutcomeUnknown ? sale.errorMessage : checkout.error;
  // Without a quote "Continuar" stays off: the sale's refusal says why.
  if (!warning && !sale.quote) warning = sale.errorMessage;
  // A message made only of blanks counts as none, so the warning sign does not appear by itself.
  const QString text = warning ? warning->trimmed() : QString();
  warning_->setText(text.isEmpty() ? QString() : QStringLiteral("⚠  ") + text);
  warning_->setVisible(!text.isEmpty() && !empty);
  const double total = sale.quote ? sale.quote->totalValue : 0;
  const QString action = sale.isOutcomeUnknown ? QStringLiteral("Reintentar  •  ") : QStringLiteral("Continuar  •  ");
  continue_->setText(sale.isQuoting ? QStringLiteral("…") : action + posMoneyText(total));
  // isFrozen() is left out on purpose of this condition: a sale with an unknown outcome is frozen,
  // yet its retry goes through this same button.
  continue_->setEnabled(sale.quote.has_value() && !sale.isQuoting && !sale.isCreatingInvoice);
}

// The signal makes the owner highlight the line, which can redraw the list and retire the card
// that was tapped. `line` stays valid because that card is deleted only later, and runEdit() takes
// its own copy for the wait.
void PosProductsStep::editLine(const PosItem& line) {
  emit productTouched(line.productId);
  runDetached(runEdit(this, line));
}

QCoro::Task<> PosProductsStep::runEdit(QPointer<PosProductsStep> self, PosItem line) {
  if (!self) co_return;
  QCoro::Task<std::optional<PosProductEditResult>> editing = PosProductEditPresenter::show(self.data(), line);
  const std::optional<PosProductEditResult> edit = co_await std::move(editing);
  if (!self || !edit || !self->container_) co_return;
  // The sheet read a line that fits; the sale may have moved on meanwhile.
  try {
    applyEdit(*self->container_->read(posProvider), line, *edit);
  } catch (const ArgumentError& refused) {
    AppSnackBar::show(self, {.message = refused.message()});
  }
}

void PosProductsStep::applyEdit(PosNotifier& sale, const PosItem& line, const PosProductEditResult& edit) {
  // The sale may have frozen while the sheet was open; the edit is then dropped whole, before
  // either value is touched.
  if (sale.state().isFrozen()) return;
  // Moved when the field read other decimals than those it was filled with:
  // 1 → 1.000001 moves, while a price kept to more decimals than a line
  // carries (filled as its nearest six) stays as it is when saved untouched.
  const bool priceMoved = edit.unitPrice != readPosUnitPrice(posUnitPriceText(line.unitPrice)).value;
  const bool quantityMoved = edit.quantity != readPosQuantity(posQuantityText(line.quantity)).value;
  // A lower price goes first, so that no step holds the new quantity at the old price.
  if (priceMoved && edit.unitPrice < line.unitPrice) sale.setItemUnitPrice(line.productId, edit.unitPrice);
  // In one change: a million units stepped one at a time would be a million
  // drafts published on the window's thread.
  if (quantityMoved) sale.setItemQuantity(line.productId, edit.quantity);
  // For 2 × 10.00 edited to 5 × 12.00 this is the only price change, made after the quantity. For
  // 2 × 10.00 edited to 5 × 8.00 the price was already set before the quantity, and this sets the
  // same 8.00 again.
  if (priceMoved) sale.setItemUnitPrice(line.productId, edit.unitPrice);
}

void PosProductsStep::openConfirmation() {
  // One confirmation at a time: further taps do nothing until the sheet's coroutine has finished.
  if (confirming_) return;
  runDetached(runConfirmation(this));
}

QCoro::Task<> PosProductsStep::runConfirmation(QPointer<PosProductsStep> self) {
  if (!self) co_return;
  if (QWidget* focused = self->focusWidget()) focused->clearFocus();
  // A QCoro task starts running when called, so the flag is up before openConfirmation() returns
  // and a second tap cannot slip in.
  self->confirming_ = true;
  QCoro::Task<> showing = PosConfirmationPresenter::show(self.data());
  co_await std::move(showing);
  // The step may have been destroyed while the sheet was open, and then there is no flag left to
  // clear.
  if (self) self->confirming_ = false;
}

}  // namespace tallora
