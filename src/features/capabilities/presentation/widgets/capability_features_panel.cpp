/*
 * Shows the plan's granted capabilities and follows the state of the profile provider. The first
 * show inside a provider scope subscribes the panel and schedules a load; the subscription's
 * callback then rebuilds the whole content from the state it receives. The content is one of four
 * views: busy line, error with retry, empty notice, or plan summary with a section for each
 * module. A profile, once present, takes precedence over loading and error states.
 */
#include "features/capabilities/presentation/widgets/capability_features_panel.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/capabilities/presentation/providers/capability_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {

CapabilityModuleStyle CapabilityModuleStyle::of(const QString& module) {
  // Upper-casing makes the match ignore letter case, but blanks are not trimmed: "sales" is shown
  // as Ventas, while " SALES" falls through to Otros.
  const QString key = module.toUpper();
  if (key == QLatin1String("SALES")) return {0xf17e, CardColors::blue, QStringLiteral("Ventas")};
  if (key == QLatin1String("BILLING")) return {0xe8b0, CardColors::green, QStringLiteral("Facturación")};
  if (key == QLatin1String("INVENTORY")) return {0xe179, CardColors::amber, QStringLiteral("Inventario")};
  if (key == QLatin1String("CRM")) return {0xe7fb, CardColors::violet, QStringLiteral("Clientes")};
  if (key == QLatin1String("OPERATIONS")) return {0xe8b8, CardColors::teal, QStringLiteral("Operaciones")};
  return {0xe5d3, CardColors::blue, QStringLiteral("Otros")};
}

// Only the empty layout is made here; the scope is looked up when the panel is shown, and the
// content comes from `rebuild`.
CapabilityFeaturesPanel::CapabilityFeaturesPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CapabilityFeaturesPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void CapabilityFeaturesPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events recur, for instance when a tab is reopened; a stored subscription means the setup
  // is already done.
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Nothing has been stored yet, so the next show event tries again.
  if (!container) return;
  subscriptions_.push_back(container->listenState(
      capabilityProfileProvider, [this](const CapabilityProfileState& state) { rebuild(state); }, true));
  // Deferred to the event loop so that the load does not start inside the show event. With `this`
  // as context the call is dropped if the panel is destroyed first, and the scope is looked up
  // afresh because the panel may have been moved by then.
  QTimer::singleShot(0, this, [this] {
    if (ProviderContainer* scope = ProviderScope::maybeOf(this)) runDetached(scope->read(capabilityProfileProvider)->load());
  });
}

void CapabilityFeaturesPanel::rebuild(const CapabilityProfileState& state) {
  // Deleted later, not at once: if the rebuild stems from a click on the retry button, that button
  // is a child of the old content and must outlive its own signal.
  if (content_) content_->deleteLater();
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(22);
  // Filtered before choosing a view, since a profile whose capabilities are all ungranted must
  // show the empty notice, and the badge must count granted ones only.
  QList<TenantCapability> granted;
  if (state.profile) {
    for (const TenantCapability& capability : state.profile->capabilities) {
      if (capability.granted) granted << capability;
    }
  }
  // The order of the branches matters: loading and error are tested first because the empty view
  // also accepts an absent profile.
  if (state.isLoading && !state.profile) {
    QProgressBar* spinner = LoadStateView::busyLine(content_, 4);
    spinner->setObjectName(QStringLiteral("CapabilityFeaturesLoading"));
    spinner->setFixedWidth(140);
    column->addWidget(spinner, 0, Qt::AlignCenter);
  } else if (state.hasError() && !state.profile) {
    auto* row = new QHBoxLayout;
    row->addWidget(CardUi::glyph(CardGlyphs::error, 18, CardColors::red, content_));
    QLabel* message = textLabel(state.errorMessage.value_or(QStringLiteral("No se pudieron obtener las funciones.")),
                                {TextStyle::caption, {}, CardColors::grey}, content_);
    message->setObjectName(QStringLiteral("CapabilityFeaturesError"));
    message->setWordWrap(true);
    row->addWidget(message, 1);
    QPushButton* retry = LoadStateView::makeRetryButton(content_, "text");
    connect(retry, &QPushButton::clicked, this, [this] {
      // A failed load leaves no profile and `isLoading` false, so the guard in `load` lets this
      // new attempt through.
      runDetached(ProviderScope::of(this).read(capabilityProfileProvider)->load());
    });
    row->addWidget(retry);
    column->addLayout(row);
  } else if (!state.profile || granted.isEmpty()) {
    // Reached with a profile that grants nothing, and also before any load, when there is no
    // profile, no error and no loading.
    QLabel* empty = textLabel(QStringLiteral("Tu plan todavía no incluye funcionalidades habilitadas."),
                              {TextStyle::caption, {}, CardColors::grey}, content_);
    empty->setObjectName(QStringLiteral("CapabilityFeaturesEmpty"));
    column->addWidget(empty);
  } else {
    const QString count = QString::number(granted.size());
    const auto& code = state.profile->businessTypeCode;
    QLabel* badge = textLabel(count, {TextStyle::note, TextWeight::bold, ColorRole::onAccent});
    badge->setObjectName(QStringLiteral("FeaturesCountBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(30);
    AppTheme::setThemedStyleSheet(badge, QStringLiteral("background: @accent; color: @onAccent; border-radius: 11px; padding: 3px 8px;"));
    // With code "RETAIL_STORE" and three granted capabilities the tile reads "Retail Store" and
    // "Tu negocio tiene habilitadas 3 funcionalidades."; without a code it is titled "Acceso
    // completo".
    const bool hasCode = code.has_value();
    auto* plan = new TaxpayerCompanyTile(
        CardGlyphs::plan, CardColors::blue, hasCode ? businessTypeLabel(*code) : QStringLiteral("Acceso completo"),
        hasCode ? QStringLiteral("Tu negocio tiene habilitadas ") + count + QStringLiteral(" funcionalidades.")
                : QStringLiteral("Tu negocio conserva habilitadas las ") + count + QStringLiteral(" funcionalidades de Tallora."),
        {.trailing = badge, .multiline = true});
    plan->setObjectName(QStringLiteral("PlanSummary"));
    column->addWidget(new TaxpayerCompanySection(QStringLiteral("TU PLAN"), {plan}, content_));
    // A group is created together with its first capability, so no section is ever without tiles.
    for (const CapabilityModuleGroup& group : groupCapabilitiesByModule(granted)) {
      // Different module texts can share a style: two unknown modules give two sections, both
      // headed OTROS.
      const CapabilityModuleStyle style = CapabilityModuleStyle::of(group.module);
      QList<QWidget*> tiles;
      for (const TenantCapability& capability : group.capabilities) {
        // Trimmed first, so a description of blanks alone also gets the substitute text.
        const QString description = capability.description.trimmed();
        tiles << new TaxpayerCompanyTile(style.icon, style.color, capability.name,
                                         description.isEmpty() ? QStringLiteral("Sin descripción") : description,
                                         {.trailing = CardUi::glyph(CardGlyphs::checkCircle, 20, CardColors::green),
                                          .multiline = true});
      }
      auto* section = new TaxpayerCompanySection(style.label.toUpper(), tiles, content_);
      // Keeps the module text as received, which the translated heading no longer reveals.
      section->setProperty("module", group.module);
      column->addWidget(section);
    }
  }
  // Takes up the spare height, so the rows stay together at the top.
  column->addStretch(1);
  layout()->addWidget(content_);
  // A child added to a parent that is already visible is not shown at once by itself.
  content_->show();
}

}  // namespace tallora
