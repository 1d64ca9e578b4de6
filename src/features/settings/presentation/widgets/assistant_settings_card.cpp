/*
 * Shows one switch for the assistant's spoken replies and saves its changes. render() draws the
 * switch from the notifier's state, while a click starts a detached save that puts the switch back
 * and shows a message if it fails. The notifier is fetched when the card is first shown inside a
 * provider scope, and clicks before that save nothing.
 */
#include "features/settings/presentation/widgets/assistant_settings_card.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "features/settings/presentation/widgets/settings_switch.h"
#include "features/settings/presentation/widgets/settings_switch_row.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Closing the section deletes the card while a save may still be running: the QPointer then turns
// null, and the shared pointer keeps the notifier alive to the end.
QCoro::Task<> storeVoiceResponses(QPointer<AssistantSettingsCard> card,
                                  std::shared_ptr<AssistantVoiceResponses> notifier, bool enabled) {
  bool stored = true;
  try {
    co_await notifier->setEnabled(enabled);
  } catch (...) {
    stored = false;
  }
  if (!card) co_return;
  if (!stored) {
    AppSnackBar::show(card, {.message = QStringLiteral("No se pudo guardar la preferencia.")});
    // The switch goes back to the stored value.
    card->voiceRow()->toggle()->setChecked(notifier->state().value().value_or(false));
  }
}

}  // namespace

AssistantSettingsCard::AssistantSettingsCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AssistantSettingsCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  row_ = new SettingsSwitchRow(QStringLiteral("Respuestas por voz del asistente"),
                               QStringLiteral("Permite que el asistente confirme con voz las acciones realizadas."), this);
  column->addWidget(row_);
  render();
  // Listens to clicked, which setChecked() does not emit, so drawing the stored value in render()
  // never starts a save.
  connect(row_->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
    if (notifier_) runDetached(storeVoiceResponses(this, notifier_, on));
  });
}

void AssistantSettingsCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (subscription_.isActive()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscription_ = container->listenState(
      assistantVoiceResponsesProvider, [this](const AsyncValue<bool>&) { render(); }, true);
  notifier_ = container->read(assistantVoiceResponsesProvider);
  // If the listener ran during listenState(), notifier_ was still null and the switch was drawn as
  // disabled. This draws it again with the notifier in place.
  render();
}

// No notifier or no value yet gives a switch that is off and disabled; a stored true or false
// gives an enabled one in that position.
void AssistantSettingsCard::render() {
  const std::optional<bool> value = notifier_ ? notifier_->state().value() : std::nullopt;
  row_->toggle()->setChecked(value.value_or(false));
  row_->toggle()->setEnabled(value.has_value());
}

}  // namespace tallora
