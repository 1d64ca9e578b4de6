#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tallora {

// The settings page's sections, in their declared order.
enum class SettingsSection { printing, assistant, permissions, notifications, appearance, locale, security, privacy };

const QList<SettingsSection>& allSettingsSections();
QString settingsSectionTitle(SettingsSection section);
QString settingsSectionSubtitle(SettingsSection section);

// What a preference card of a section offers; the choices are shown, stored nowhere.
struct PreferenceTexts {
  QString firstSwitch;
  QString secondSwitch;
  QStringList options;
  QString defaultOption;
};
PreferenceTexts preferenceTexts(SettingsSection section);

}  // namespace tallora
