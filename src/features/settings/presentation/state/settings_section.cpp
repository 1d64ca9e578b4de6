/*
 * Holds the fixed descriptions of the settings sections: their order, titles and subtitles, and
 * the labels and choices of the preference cards. They are plain lookups by section that the
 * page's rows and cards read while being built. A new section needs an entry in the list and in
 * the title and subtitle switches, and one in preferenceTexts() if it uses the shared preference
 * card.
 */
#include "features/settings/presentation/state/settings_section.h"

namespace tallora {

const QList<SettingsSection>& allSettingsSections() {
  // Built on the first call and shared afterwards, so the returned reference stays valid between
  // calls. The list is written out by hand and does not follow the enum by itself.
  static const QList<SettingsSection> sections{SettingsSection::printing,      SettingsSection::assistant,
                                               SettingsSection::permissions,   SettingsSection::notifications,
                                               SettingsSection::appearance,    SettingsSection::locale,
                                               SettingsSection::security,      SettingsSection::privacy};
  return sections;
}

QString settingsSectionTitle(SettingsSection section) {
  switch (section) {
    case SettingsSection::printing: return QStringLiteral("Impresión");
    case SettingsSection::assistant: return QStringLiteral("Asistente");
    case SettingsSection::permissions: return QStringLiteral("Permisos");
    case SettingsSection::notifications: return QStringLiteral("Notificaciones");
    case SettingsSection::appearance: return QStringLiteral("Apariencia");
    case SettingsSection::locale: return QStringLiteral("Idioma y región");
    case SettingsSection::security: return QStringLiteral("Seguridad");
    case SettingsSection::privacy: return QStringLiteral("Privacidad");
  }
  // Reached only by a value outside the enum. The switch has no default, which lets a compiler
  // warn about a section without a title.
  return {};
}

QString settingsSectionSubtitle(SettingsSection section) {
  switch (section) {
    case SettingsSection::printing: return QStringLiteral("Impresoras, papel y pruebas");
    case SettingsSection::assistant: return QStringLiteral("Voz e inteligencia");
    case SettingsSection::permissions: return QStringLiteral("Micrófono, cámara, voz, biometría y Bluetooth");
    case SettingsSection::notifications: return QStringLiteral("Alertas y canales");
    case SettingsSection::appearance: return QStringLiteral("Tema y accesibilidad");
    case SettingsSection::locale: return QStringLiteral("Moneda y formatos");
    case SettingsSection::security: return QStringLiteral("Acceso y sesiones");
    case SettingsSection::privacy: return QStringLiteral("Datos y consentimientos");
  }
  return {};
}

// Gives texts to the four sections that use the shared preference card. In each of them the
// default option is spelled exactly like one of the options, because the card selects it by its
// text.
PreferenceTexts preferenceTexts(SettingsSection section) {
  switch (section) {
    case SettingsSection::notifications:
      return {QStringLiteral("Notificaciones push"), QStringLiteral("Alertas por correo"),
              {QStringLiteral("Facturación"), QStringLiteral("Inventario"), QStringLiteral("Seguridad")},
              QStringLiteral("Facturación")};
    case SettingsSection::locale:
      return {QStringLiteral("Formato regional automático"), QStringLiteral("Usar zona horaria local"),
              {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("COP")}, QStringLiteral("USD")};
    case SettingsSection::security:
      return {QStringLiteral("Autenticación biométrica"), QStringLiteral("Bloqueo automático"),
              {QStringLiteral("1 minuto"), QStringLiteral("5 minutos"), QStringLiteral("15 minutos")},
              QStringLiteral("5 minutos")};
    // PreferenceSettingsCard looks up "Eliminar datos" by this exact text to disable it, so a
    // rewording has to be made in both places.
    case SettingsSection::privacy:
      return {QStringLiteral("Datos de diagnóstico"), QStringLiteral("Personalización"),
              {QStringLiteral("Administrar"), QStringLiteral("Exportar datos"), QStringLiteral("Eliminar datos")},
              QStringLiteral("Administrar")};
    // The remaining sections have cards of their own and get empty labels and no options.
    default:
      return {};
  }
}

}  // namespace tallora
