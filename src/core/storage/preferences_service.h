#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

namespace PreferenceKeys {
inline const QString biometricEnabled = QStringLiteral("biometric_enabled");
inline const QString themeMode = QStringLiteral("theme_mode");
inline const QString assistantVoiceResponses = QStringLiteral("assistant_voice_responses");
}  // namespace PreferenceKeys

// Plain (non-secret) settings. Failures to save reach the caller.
class PreferencesService {
 public:
  virtual ~PreferencesService() = default;

  // None when absent or not a boolean.
  virtual QCoro::Task<std::optional<bool>> getBool(QString key) = 0;
  virtual QCoro::Task<> setBool(QString key, bool value) = 0;
  virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
  virtual QCoro::Task<> setString(QString key, QString value) = 0;
  // None when absent or not a whole number.
  virtual QCoro::Task<std::optional<int>> getInt(QString key) = 0;
  virtual QCoro::Task<> setInt(QString key, int value) = 0;

  // False when never set.
  QCoro::Task<bool> isBiometricEnabled();
  QCoro::Task<> saveBiometricEnabled(bool value) { return setBool(PreferenceKeys::biometricEnabled, value); }
};

// Over an INI file through QSettings; keeps nothing between calls.
class PreferencesServiceImpl final : public PreferencesService {
 public:
  // `filePath` empty: the app's preferences file in the user's config folder.
  explicit PreferencesServiceImpl(QString filePath = {});

  QCoro::Task<std::optional<bool>> getBool(QString key) override;
  QCoro::Task<> setBool(QString key, bool value) override;
  QCoro::Task<std::optional<QString>> getString(QString key) override;
  QCoro::Task<> setString(QString key, QString value) override;
  QCoro::Task<std::optional<int>> getInt(QString key) override;
  QCoro::Task<> setInt(QString key, int value) override;

  static QString defaultFilePath();

 private:
  QString filePath_;
};

}  // namespace tallora
