#pragma once

#include "core/providers/future_notifier.h"
#include "core/providers/provider_subscription.h"
#include "features/settings/presentation/state/settings_section.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;

namespace tallora {

class SettingsSwitchRow;

// The card of the notifications, region, security and privacy sections: two
// switches and a "Preferencia" choice that change only the card itself, and
// the rows the section adds. In "Seguridad" the first switch is the stored
// biometric lock; the choices that would act on nothing yet ("Bloqueo
// automático", "Datos de diagnóstico", "Eliminar datos") are shown as not
// available.
class PreferenceSettingsCard : public QWidget {
  Q_OBJECT

 public:
  explicit PreferenceSettingsCard(SettingsSection section, QWidget* parent = nullptr);

  SettingsSwitchRow* firstRow() const { return first_; }
  SettingsSwitchRow* secondRow() const { return second_; }
  QComboBox* preferenceField() const { return preference_; }
  // The rows the section adds at the end, by title.
  QWidget* extraRow(const QString& title) const;

  // The biometric switch's handler, given its new value.
  QCoro::Task<> onBiometricToggle(bool enabled);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* linkRow(const QString& title, const QString& subtitle, std::function<void()> onTap);
  void renderBiometric();

  SettingsSection section_;
  SettingsSwitchRow* first_;
  SettingsSwitchRow* second_;
  QComboBox* preference_;
  bool firstOn_ = true;
  ProviderSubscription<std::shared_ptr<FutureNotifier<bool>>> biometric_;
  // The stored biometric switch, once the preferences answered.
  std::optional<bool> storedBiometric_;
};

}  // namespace tallora
