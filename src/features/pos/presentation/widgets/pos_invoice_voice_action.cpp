/*
 * Draws a square title-bar button that opens voice invoicing and enables itself according to the
 * state of the sale. When first shown inside a provider scope it subscribes to the flow, sale and
 * checkout states, and a change in one of them runs refresh(), which reads all three again. A
 * click ends the focus of the current field and starts openVoice() as a detached coroutine.
 */
#include "features/pos/presentation/widgets/pos_invoice_voice_action.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/voice/invoice_voice_presenter.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"

#include <QApplication>
#include <QPainter>

namespace tallora {

PosInvoiceVoiceAction::PosInvoiceVoiceAction(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("PosInvoiceVoiceAction"));
  setFixedSize(kSize, kSize);
  // Disabled until showEvent() finds a container and refresh() has judged the states.
  setEnabled(false);
  setToolTip(QStringLiteral("Facturación con IA no disponible"));
  connect(this, &QAbstractButton::clicked, this, [this] {
    // A price being edited commits before the sheet covers it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    runDetached(openVoice(QPointer<PosInvoiceVoiceAction>(this)));
  });
}

// Static, with a guarded pointer held by value in the coroutine, because the button may be
// destroyed while the sheet is open. Nothing of it is used after the wait.
QCoro::Task<> PosInvoiceVoiceAction::openVoice(QPointer<PosInvoiceVoiceAction> self) {
  if (!self) co_return;
  // The sale is on screen: the cashier confirms it there, whatever the result.
  QWidget* context = self.data();
  co_await InvoiceVoicePresenter::show(context);
}

bool PosInvoiceVoiceAction::isAvailable(const PosFlowState& flow, const PosState& sale,
                                        const PosCheckoutState& checkout) {
  // All conditions must hold together: an establishment without an emission point gives false, and
  // so does an invoice present in either the checkout or the sale.
  return flow.establishment && flow.emissionPoint && !flow.isInitializing && !sale.isFrozen() &&
         !checkout.isProcessing && !checkout.invoice && !sale.invoice;
}

void PosInvoiceVoiceAction::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  // A widget is shown many times; this keeps the subscriptions from being added again. If no scope
  // was found, the next show tries once more.
  if (container_) return;
  container_ = ProviderScope::maybeOf(this);
  if (!container_) return;
  subscriptions_.push_back(container_->listenState(posFlowProvider, [this](const PosFlowState&) { refresh(); }));
  subscriptions_.push_back(container_->listenState(posProvider, [this](const PosState&) { refresh(); }));
  subscriptions_.push_back(
      container_->listenState(posCheckoutProvider, [this](const PosCheckoutState&) { refresh(); }));
  // Brings the button up to date with the states as they stand, without waiting for a change.
  refresh();
}

void PosInvoiceVoiceAction::refresh() {
  // The guarded pointer turns null if the container is destroyed first.
  if (!container_) return;
  const bool available = isAvailable(container_->read(posFlowProvider)->state(), container_->read(posProvider)->state(),
                                     container_->read(posCheckoutProvider)->state());
  setEnabled(available);
  setCursor(available ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setToolTip(available ? QStringLiteral("Facturar con IA") : QStringLiteral("Facturación con IA no disponible"));
  update();
}

void PosInvoiceVoiceAction::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppTheme::themeOf(this).dark;
  const QColor tile = isEnabled() ? withAlpha(roleColor(ColorRole::accent, this), dark ? 0.20 : 0.10)
                                  : roleColor(ColorRole::surfaceHighest, this);
  const QColor glyph = roleColor(isEnabled() ? ColorRole::accent : ColorRole::onSurfaceDisabled, this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(rect()), 10, 10);
  // The inset of 9 on each side leaves a 22 by 22 area for the glyph in the 40 by 40 tile.
  MaterialIcons::paint(painter, QRectF(rect()).adjusted(9, 9, -9, -9), MaterialIcons::autoAwesome, glyph);
}

}  // namespace tallora
