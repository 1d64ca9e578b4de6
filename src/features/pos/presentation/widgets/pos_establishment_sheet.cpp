/*
 * Lets the cashier pick an establishment in a bottom sheet and hands the pick back to an awaiting
 * caller. The sheet draws nothing from its own data: the shared notifier's state is passed to the
 * selector once at construction and again on each update, while the selector's refresh and paging
 * requests go back to that notifier. A tap becomes the chosen signal, which show stores before it
 * closes the sheet and reads after the close.
 */
#include "features/pos/presentation/widgets/pos_establishment_sheet.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace tallora {

PosEstablishmentSheet::PosEstablishmentSheet(ProviderContainer& container, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("AppDialogPanel"));
  setAccessibleName(QStringLiteral("Establecimiento"));
  auto* column = new QVBoxLayout(this);
  // The overlay gives the sheet its drag handle.
  column->setContentsMargins(16, 4, 16, 16);
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Establecimiento"), this);
  setTextStyle(title, TextStyle::title);
  auto* line = new QLabel(QStringLiteral("Selecciona dónde se realizará la venta"), this);
  line->setProperty("textRole", "muted");
  titles->addWidget(title);
  titles->addWidget(line);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("PosEstablishmentSheetClose"));
  close->setProperty("variant", "icon");
  close->setToolTip(QStringLiteral("Cerrar"));
  close->setAccessibleName(QStringLiteral("Cerrar"));
  close->setText(MaterialIcons::glyph(MaterialIcons::close));
  close->setFont(MaterialIcons::font(20));
  // Closes without emitting chosen, so show answers with none.
  connect(close, &QToolButton::clicked, this, [this] { AppBottomSheet::close(this); });
  header->addLayout(titles, 1);
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);

  const std::shared_ptr<EstablishmentsNotifier> places = container.read(establishmentsProvider);
  // The callbacks hold the notifier weakly: they do not keep it alive, and once it is gone a
  // refresh or a further page is simply not requested.
  const std::weak_ptr<EstablishmentsNotifier> weak = places;
  selector_ = new ProductEstablishmentMobileSelector(
      [this](const Establishment& establishment) { emit chosen(establishment); },
      [weak] {
        if (const auto notifier = weak.lock()) runDetached(notifier->refresh());
      },
      [weak] {
        if (const auto notifier = weak.lock()) runDetached(notifier->loadMore());
      },
      this);
  // Presents the state already held, so the selector has content before the first update arrives.
  selector_->present(places->state());
  column->addWidget(selector_, 1);
  // The callback uses this and selector_, so the subscription is kept as a member of the sheet.
  subscription_ = container.listenState(establishmentsProvider,
                                        [this](const EstablishmentsState& state) { selector_->present(state); });
}

QCoro::Task<std::optional<Establishment>> PosEstablishmentSheet::show(QWidget* context) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return std::nullopt;
  // Filled by the tap, read once the sheet has closed.
  auto chosen = std::make_shared<std::optional<Establishment>>();
  // The builder runs inside the overlay's code, so the host is tracked; if it is gone by then, the
  // sheet gets no height limit.
  const QPointer<QWidget> host = OverlayHost::of(context);
  const AppBottomSheet::Builder builder = [container, chosen, host]() -> QWidget* {
    auto* sheet = new PosEstablishmentSheet(*container);
    connect(sheet, &PosEstablishmentSheet::chosen, sheet, [sheet, chosen](const Establishment& establishment) {
      // The first tap wins: another one while the sheet is closing neither replaces the answer nor
      // closes again.
      if (chosen->has_value()) return;
      *chosen = establishment;
      AppBottomSheet::close(sheet);
    });
    // Rounded down: a host 655 high allows 510.
    if (host) sheet->setMaximumHeight(int(host->height() * 0.78));
    return sheet;
  };
  QCoro::Task<QVariant> open = AppBottomSheet::show(context, builder);
  // The overlay's own result is ignored; the answer is in the shared optional, still empty if
  // nothing was tapped.
  co_await std::move(open);
  co_return *chosen;
}

}  // namespace tallora
