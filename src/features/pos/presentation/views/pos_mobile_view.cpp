/*
 * Builds a page of three steps in a stack and redraws it from the sale, the checkout and the flow.
 * The first show that finds a container subscribes to all three; from then on a change in one of
 * them ends in render(), which works out the visible page, the header buttons, what is enabled and
 * the overlay. Step changes go through goTo(), and render() queues the automatic ones for a later
 * turn of the event loop. The coroutines hold the view through a QPointer and test it before using
 * it again after a wait, since it can be destroyed while they are suspended.
 */
#include "features/pos/presentation/views/pos_mobile_view.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "features/pos/application/pos_sale_announcement.h"
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/pos_sale_speaker_provider.h"
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_customer_step.h"
#include "features/pos/presentation/views/pos_products_step.h"
#include "features/pos/presentation/widgets/pos_confirmation_presenter.h"
#include "features/pos/presentation/widgets/pos_establishment_sheet.h"
#include "features/pos/presentation/widgets/pos_processing_overlay.h"
#include "features/pos/presentation/widgets/pos_product_picker_presenter.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/divider_line.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kStepFadeMs = 220;

// The tooltip doubles as the accessible name: the button shows only an icon, so a screen reader
// would otherwise have no text for it.
QToolButton* headerButton(char16_t icon, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(MaterialIcons::icon(icon, ColorRole::accentText));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(40, 40);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  // The theme's icon button: its hover follows the theme (the style's own was white in dark).
  button->setProperty("variant", "icon");
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

PosMobileView::PosMobileView(QWidget* parent)
    : QWidget(parent), header_(new QWidget(this)), body_(new QStackedWidget(this)), customer_(new PosCustomerStep),
      products_(new PosProductsStep), completed_(new PosCompletedView), overlay_(new PosProcessingOverlay(this)) {
  setObjectName(QStringLiteral("PosMobileView"));
  // Starts without a parent: the builder below hands it to the push-to-talk, which goes into the
  // root layout in its place. header_ and body_ move under it when its layout takes them, while
  // overlay_ stays a direct child of the view so that it can lie over the body.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(8, 8, 8, 8);
  headerRow->setSpacing(4);
  back_ = headerButton(MaterialIcons::arrowBack, QStringLiteral("Volver"), header_);
  headerRow->addWidget(back_);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  title_ = textLabel(QStringLiteral("Generar factura"), {.style = TextStyle::title}, header_);
  subtitle_ = textLabel(QString(), {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, header_);
  titles->addWidget(title_);
  titles->addWidget(subtitle_);
  headerRow->addSpacing(8);
  headerRow->addLayout(titles, 1);
  establishment_ = headerButton(MaterialIcons::storefront, QStringLiteral("Establecimiento"), header_);
  headerRow->addWidget(establishment_);
  scan_ = headerButton(MaterialIcons::qrCodeScanner, QStringLiteral("Escanear producto"), header_);
  add_ = headerButton(MaterialIcons::addShoppingCart, QStringLiteral("Agregar producto"), header_);
  headerRow->addWidget(scan_);
  headerRow->addWidget(add_);
  layout->addWidget(header_);
  layout->addWidget(dividerLine(page));

  body_->addWidget(customer_);
  body_->addWidget(products_);
  body_->addWidget(completed_);
  layout->addWidget(body_, 1);
  overlay_->hide();
  // The push-to-talk holds the page, so its session outlives every change of the page.
  const QPointer<PosMobileView> self(this);
  talk_ = new PosPushToTalk(
      false,
      [page, headerRow](QWidget* button) {
        headerRow->addWidget(button);
        return page;
      },
      [self](QString text, bool heardForSure, PosPushToTalk::IsCurrent isCurrent) {
        return executeVoice(self, std::move(text), heardForSure, std::move(isCurrent));
      },
      this);
  // A callback rather than a value, so the answer follows step_ at the moment of asking.
  talk_->setCustomerStepCheck([self] { return self && self->step_ == PosMobileStep::customer; });
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(talk_);

  connect(back_, &QToolButton::clicked, this, &PosMobileView::goBack);
  connect(customer_, &PosCustomerStep::continued, this, [this] { goTo(PosMobileStep::products); });
  connect(products_, &PosProductsStep::productTouched, this, [this](const QString& id) { setHighlighted(id); });
  // The header's two buttons and the products step's two requests all open the picker through
  // here. The enabled state of add_, kept by render(), is their common gate, so a frozen sale
  // opens it by none of these ways.
  const auto openPicker = [this](bool scanning) {
    if (!add_->isEnabled()) return;
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    runDetached(PosProductPickerPresenter::show(this, scanning));
  };
  connect(establishment_, &QToolButton::clicked, this, [this] { runDetached(openEstablishments(this)); });
  connect(add_, &QToolButton::clicked, this, [openPicker] { openPicker(false); });
  connect(scan_, &QToolButton::clicked, this, [openPicker] { openPicker(true); });
  connect(products_, &PosProductsStep::searchRequested, this, [openPicker] { openPicker(false); });
  connect(products_, &PosProductsStep::scanRequested, this, [openPicker] { openPicker(true); });
  completed_->setNewSaleAction([self = QPointer<PosMobileView>(this)] {
    if (self) self->newSale();
  });
  // There is no container yet, so this drawing settles only the page, the titles and which buttons
  // show; showEvent() completes it.
  render();
}

QString PosMobileView::title() const { return title_->text(); }
// Empty on the completed step, where render() hides the header. isHidden() reads the explicit
// flag, so the answer also holds before the view is on screen.
QString PosMobileView::subtitle() const { return header_->isHidden() ? QString() : subtitle_->text(); }

// The container is looked up on show, not in the constructor. If none is found the next show tries
// again; once one is found, later shows return early and do not subscribe a second time.
void PosMobileView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  // Taken before subscribing, so that the first change has a draft to be compared with; without it
  // onSaleChanged() would skip the highlight for that change.
  previousDraft_ = container_->read(posProvider)->state().draft;
  saleSubscription_ = container_->listenState(posProvider, [this](const PosState& sale) { onSaleChanged(sale); });
  checkoutSubscription_ = container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { render(); });
  flowSubscription_ = container_->listenState(posFlowProvider, [this](const PosFlowState&) { render(); });
  products_->setScanAvailable(PosProductPickerPresenter::canScan(this));
  render();
}

void PosMobileView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The overlay is in no layout, so its rectangle is kept by hand: the body's origin mapped into
  // the view's coordinates, which leaves the header uncovered.
  overlay_->setGeometry(QRect(body_->mapTo(this, QPoint()), body_->size()));
}

void PosMobileView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppTheme::themeOf(this).pageBackground); }

// With A ×1 and B ×2 before and A ×1 and B ×3 after, only B is touched, so B is returned. Had A
// changed as well, two lines are touched and none is highlighted, even if the current one is still
// there. A removal touches nothing: with A current, removing B keeps A, while removing A itself
// gives none.
std::optional<QString> PosMobileView::trackHighlight(const PosDraft& previous, const PosDraft& next,
                                                     const std::optional<QString>& current) {
  // Lines are matched by product id, not by position, so a mere reordering touches nothing. The
  // pointers lead into previous.items and are used only within this call.
  QHash<QString, const PosItem*> before;
  for (const PosItem& line : previous.items) before.insert(line.productId, &line);
  QStringList touched;
  bool currentStays = false;
  for (const PosItem& line : next.items) {
    if (current && line.productId == *current) currentStays = true;
    const PosItem* old = before.value(line.productId);
    if (!old || old->quantity != line.quantity || old->unitPrice != line.unitPrice) touched.append(line.productId);
  }
  if (touched.isEmpty() && currentStays) return current;
  if (touched.size() == 1) return touched.first();
  return std::nullopt;
}

void PosMobileView::onSaleChanged(const PosState& sale) {
  // Compares the draft pointers, not their contents: a state published with the same draft object
  // leaves the highlight alone.
  if (previousDraft_ && previousDraft_ != sale.draft) setHighlighted(trackHighlight(*previousDraft_, *sale.draft, highlighted_));
  previousDraft_ = sale.draft;
  render();
}

// The products step keeps its own copy to draw from, while executeVoice() passes highlighted_
// along with a command; changing both here keeps them equal.
void PosMobileView::setHighlighted(const std::optional<QString>& productId) {
  highlighted_ = productId;
  products_->setHighlightedProductId(productId);
}

void PosMobileView::goTo(PosMobileStep step) {
  // The confirmation has no page in the stack, and render() would fall through to the completed
  // view for it, so it is refused here. Returning on the same step also keeps stepChanged from
  // being emitted without a change.
  if (step == step_ || step == PosMobileStep::confirmation) return;
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  // Set before the fade starts, so that the render() it runs, and one caused by a state change
  // meanwhile, both draw the new step.
  step_ = step;
  crossFadeChange(body_, kStepFadeMs, [this] { render(); }, {.in = QEasingCurve::OutCubic, .out = QEasingCurve::InCubic});
  emit stepChanged(step_);
}

// Only the products step has a way back; on the customer and completed steps this does nothing.
void PosMobileView::goBack() {
  if (step_ == PosMobileStep::products) goTo(PosMobileStep::customer);
}

void PosMobileView::newSale() {
  // Drops the invoice, the pending quote and the draft (a sale whose invoice
  // may exist waits for its retry instead).
  if (container_) {
    // Must come before goTo(): with the old invoice still in the checkout, the render() for the
    // customer step would schedule the completed step again.
    container_->read(posCheckoutProvider)->newSale();
    container_->read(invoiceVoiceProvider)->reset();
  }
  // If the sale still has an unknown outcome, the render() behind this change queues a return to
  // the products step, where the retry is.
  goTo(PosMobileStep::customer);
}

// Redraws from step_ and the current states, so callers need not say what changed. The part before
// the container check needs only the step for the page and titles; the part after it reads the
// states. It queues step changes instead of making them, because goTo() leads back here and one
// drawing would run inside another.
void PosMobileView::render() {
  switch (step_) {
    case PosMobileStep::customer: body_->setCurrentWidget(customer_); break;
    case PosMobileStep::products: body_->setCurrentWidget(products_); break;
    default: body_->setCurrentWidget(completed_); break;
  }
  header_->setVisible(step_ != PosMobileStep::completed);
  subtitle_->setText(step_ == PosMobileStep::customer ? QStringLiteral("Datos del cliente")
                                                      : QStringLiteral("Agrega los productos o servicios"));
  back_->setVisible(step_ == PosMobileStep::products);
  establishment_->setVisible(step_ == PosMobileStep::customer);
  const bool onProducts = step_ == PosMobileStep::products;
  scan_->setVisible(onProducts && container_ && PosProductPickerPresenter::canScan(this));
  add_->setVisible(onProducts);
  if (!container_) return;

  const PosState& sale = container_->read(posProvider)->state();
  const PosCheckoutState& checkout = container_->read(posCheckoutProvider)->state();
  // busy puts the overlay up, while frozen only turns controls off. A sale with an unknown outcome
  // is frozen but not busy, so the overlay leaves and the retry on the products step can be
  // reached.
  const bool busy = checkout.isProcessing || sale.isCreatingInvoice;
  // A sale whose invoice may exist takes no change until its retry answers.
  const bool frozen = busy || sale.isFrozen();
  const PosFlowState& flow = container_->read(posFlowProvider)->state();
  const bool initializing = flow.isInitializing;
  // While a pick loads another may replace it; an initialisation takes none.
  establishment_->setEnabled(!frozen && (!initializing || flow.pendingEstablishment));
  scan_->setEnabled(!frozen);
  add_->setEnabled(!frozen);
  // Speech is also off during an initialisation, when the check in executeVoice() would no longer
  // count a command as current.
  talk_->setTalkEnabled(!frozen && !initializing && step_ != PosMobileStep::completed);
  // Its warning and retry are on the cart step.
  if (sale.isOutcomeUnknown && !busy && step_ == PosMobileStep::customer) {
    // Several drawings may each queue this move; the first to run changes step_, and the others
    // then find nothing to do.
    QTimer::singleShot(0, this, [self = QPointer<PosMobileView>(this)] {
      if (self && self->step_ == PosMobileStep::customer) self->goTo(PosMobileStep::products);
    });
  }
  // Hiding or showing the header can move the body without resizing the view, so resizeEvent()
  // alone would leave the overlay in the old place.
  overlay_->setGeometry(QRect(body_->mapTo(this, QPoint()), body_->size()));
  overlay_->setVisible(busy);
  // talk_, which holds the page, became a child of the view after the overlay and would otherwise
  // be painted over it.
  if (busy) overlay_->raise();

  // The invoice is there: after this frame, the completed step (once).
  if (checkout.invoice && !busy && step_ != PosMobileStep::completed && !completionScheduled_) {
    // Stays set until the queued call runs, so further drawings before then do not queue another.
    completionScheduled_ = true;
    QTimer::singleShot(0, this, [self = QPointer<PosMobileView>(this)] {
      if (!self) return;
      self->completionScheduled_ = false;
      // Read again because things may have moved on since the call was queued: if newSale() has
      // dropped the invoice meanwhile, the step stays as it is.
      if (self->step_ == PosMobileStep::completed || !self->container_ ||
          !self->container_->read(posCheckoutProvider)->state().invoice) {
        return;
      }
      self->container_->read(invoiceVoiceProvider)->reset();
      self->goTo(PosMobileStep::completed);
      runDetached(announceSaleCompleted(self));
    });
  }
}

QCoro::Task<> PosMobileView::announceSaleCompleted(QPointer<PosMobileView> self) {
  if (!self || !self->container_) co_return;
  std::shared_ptr<AssistantVoiceResponses> preference;
  // The announcement is an extra: if the preference cannot be read it is left out, and the change
  // to the completed step, made before this call, is not affected.
  try {
    preference = self->container_->read(assistantVoiceResponsesProvider);
  } catch (...) {
    co_return;
  }
  const std::shared_ptr<PosSaleSpeaker> speaker = self->container_->read(posSaleSpeakerProvider);
  // A callback, so that it can be asked again at a later moment: it turns false once the view is
  // destroyed or no longer visible.
  const std::function<bool()> stillWanted = [self] { return !self.isNull() && self->isVisible(); };
  QCoro::Task<bool> announcing = PosSaleAnnouncement::announce(preference, speaker, stillWanted);
  co_await std::move(announcing);
}

QCoro::Task<> PosMobileView::openEstablishments(QPointer<PosMobileView> self) {
  if (!self || !self->container_ || !self->establishment_->isEnabled()) co_return;
  if (QWidget* focused = self->focusWidget()) focused->clearFocus();
  const std::shared_ptr<EstablishmentsNotifier> places = self->container_->read(establishmentsProvider);
  // Loads only when the list is empty and no load is running. With a load already under way, the
  // sheet opens without waiting for it.
  if (places->state().establishments.isEmpty() && !places->state().isLoading) {
    co_await places->load();
    if (!self || !self->container_) co_return;
  }
  QWidget* context = self.data();
  QCoro::Task<std::optional<Establishment>> sheet = PosEstablishmentSheet::show(context);
  const std::optional<Establishment> chosen = co_await std::move(sheet);
  if (!self || !self->container_ || !chosen) co_return;
  const std::shared_ptr<PosFlowNotifier> flow = self->container_->read(posFlowProvider);
  const std::optional<Establishment>& picked = flow->state().pendingEstablishment;
  // Compared with the pick still loading, if there is one, otherwise with the establishment in
  // use. With A in use and B loading, choosing B again does nothing, while choosing A goes through
  // and replaces B.
  if (chosen->id == (picked ? std::optional<QString>(picked->id) : self->establishmentId())) co_return;
  QCoro::Task<bool> selecting = flow->selectEstablishment(*chosen);
  co_await std::move(selecting);
}

std::optional<QString> PosMobileView::establishmentId() const {
  if (!container_) return std::nullopt;
  const std::optional<Establishment>& establishment = container_->read(posFlowProvider)->state().establishment;
  if (!establishment) return std::nullopt;
  return establishment->id;
}

// The feedback is chosen in a fixed order: confirmation requested, error or open candidates,
// customer chosen, then the cart compared before and after. Its flag is true only where a customer
// was chosen or the cart changed.
QCoro::Task<PosVoiceFeedback> PosMobileView::executeVoice(QPointer<PosMobileView> self, QString text,
                                                          bool heardForSure, PosPushToTalk::IsCurrent isCurrent) {
  const PosVoiceFeedback cancelled{QStringLiteral("Instrucción cancelada."), false};
  if (!self || !self->container_) co_return cancelled;
  const QPointer<ProviderContainer> container = self->container_;
  // The lines, step and establishment are copied before the command runs, since the sale and the
  // view can change during the wait; the copied lines later show what changed.
  const QList<PosItem> before = container->read(posProvider)->state().draft->items;
  const PosMobileStep step = self->step_;
  const std::optional<QString> establishment = self->establishmentId();
  const std::shared_ptr<InvoiceVoiceNotifier> voice = container->read(invoiceVoiceProvider);
  // The command counts only while its session, step and establishment are the
  // ones it started with; a change of establishment under way (its draft is
  // already the new one's) counts as changed.
  const InvoiceVoiceNotifier::CommandCheck stillCurrent = [self, isCurrent, step, establishment] {
    return self && self->container_ && isCurrent() && self->step_ == step &&
           !self->container_->read(posFlowProvider)->state().isInitializing &&
           self->establishmentId() == establishment;
  };
  QCoro::Task<> running =
      voice->submitDirect(text, step == PosMobileStep::customer, self->highlighted_, stillCurrent, heardForSure);
  co_await std::move(running);
  if (!self || !container || !isCurrent()) co_return cancelled;

  const InvoiceVoiceState state = voice->state();
  const PosState& sale = container->read(posProvider)->state();
  // The conversation having selected a customer is not enough: the choice counts only when the
  // sale's draft carries the same id.
  const bool choseCustomer = state.selectedCustomer && sale.draft->customerId == state.selectedCustomer->id;
  if (choseCustomer && self->step_ == PosMobileStep::customer) self->goTo(PosMobileStep::products);
  if (state.requestOpenConfirmation) {
    // Consumed before waiting for the sheet, so the request is not left pending while the sheet is
    // open.
    voice->consumeOpenConfirmationRequest();
    QWidget* context = self.data();
    co_await PosConfirmationPresenter::show(context);
    co_return PosVoiceFeedback{QStringLiteral("Confirmación cerrada."), false};
  }
  const QString message = state.assistantMessage.value_or(QString());
  if (state.hasError() || state.hasCustomerCandidates() || state.hasProductCandidates()) {
    co_return PosVoiceFeedback{message.isEmpty() ? QStringLiteral("Especifica el nombre completo.") : message, false};
  }
  if (choseCustomer) co_return PosVoiceFeedback{QStringLiteral("Cliente seleccionado"), true};
  const QList<PosItem>& after = sale.draft->items;
  // The sizes are compared first because this form of std::equal reads as many lines from `after`
  // as `before` has, and would run past the end of a shorter list.
  const bool unchanged = before.size() == after.size() && std::equal(before.begin(), before.end(), after.begin(),
      [](const PosItem& a, const PosItem& b) {
        return a.productId == b.productId && a.quantity == b.quantity && a.unitPrice == b.unitPrice;
      });
  if (unchanged) {
    co_return PosVoiceFeedback{message.isEmpty() ? QStringLiteral("No se realizaron cambios.") : message, false};
  }
  // Judged by the number of lines alone: 2 to 3 reads as added, 3 to 2 as removed. With the same
  // number, the difference found above, be it a quantity, a price or another product, reads as
  // updated.
  if (after.size() > before.size()) co_return PosVoiceFeedback{QStringLiteral("Producto agregado"), true};
  if (after.size() < before.size()) co_return PosVoiceFeedback{QStringLiteral("Producto eliminado"), true};
  co_return PosVoiceFeedback{QStringLiteral("Producto actualizado"), true};
}

}  // namespace tallora
