#pragma once

#include "core/providers/provider_subscription.h"
#include "core/speech/assistant_voice_responses.h"

#include <QWidget>

#include <memory>

namespace tallora {

class SettingsSwitchRow;

// The "Asistente" section: whether the assistant confirms its actions with
// speech. The switch follows the stored preference and is disabled until it
// has been read.
class AssistantSettingsCard : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantSettingsCard(QWidget* parent = nullptr);

  SettingsSwitchRow* voiceRow() const { return row_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();

  SettingsSwitchRow* row_;
  ProviderSubscription<std::shared_ptr<AssistantVoiceResponses>> subscription_;
  std::shared_ptr<AssistantVoiceResponses> notifier_;
};

}  // namespace tallora
