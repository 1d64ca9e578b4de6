/*
 * Reads and writes single settings in an INI file, opening a new QSettings on the stored path for
 * each call. Setters share one helper that forces the write and throws when it fails, while
 * getters answer nullopt for text they cannot read as the asked type. The work in the
 * implementation's coroutines never suspends, so the calling thread waits for the file.
 */
#include "core/storage/preferences_service.h"

#include "core/errors/app_errors.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

namespace tallora {
namespace {

void store(const QString& filePath, const QString& key, const QVariant& value) {
  QSettings settings(filePath, QSettings::IniFormat);
  settings.setValue(key, value);
  // setValue alone may leave the change in memory; sync writes it now, so that status() can report
  // a failed write.
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    throw StateError(QStringLiteral("No se pudieron guardar las preferencias."));
  }
}

}  // namespace

QCoro::Task<bool> PreferencesService::isBiometricEnabled() {
  const auto enabled = co_await getBool(PreferenceKeys::biometricEnabled);
  // A stored value that is not a boolean also counts as off.
  co_return enabled.value_or(false);
}

PreferencesServiceImpl::PreferencesServiceImpl(QString filePath)
    : filePath_(filePath.isEmpty() ? defaultFilePath() : std::move(filePath)) {}

QString PreferencesServiceImpl::defaultFilePath() {
  const auto organization = QCoreApplication::organizationName();
  // Built only to ask Qt for the path; nothing is set, so nothing is written. An organization name
  // given to the application later does not move a service already constructed.
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                           organization.isEmpty() ? QStringLiteral("Tallora") : organization,
                           QStringLiteral("preferences"));
  return settings.fileName();
}

QCoro::Task<std::optional<bool>> PreferencesServiceImpl::getBool(QString key) {
  const QSettings settings(filePath_, QSettings::IniFormat);
  const auto value = settings.value(key);
  if (value.typeId() == QMetaType::Bool) co_return value.toBool();
  // An INI file hands every value back as text.
  const auto text = value.toString().trimmed().toLower();
  // Case and outer blanks are forgiven, but "1" and "yes" give nullopt, as does the empty text of
  // an absent key.
  if (text == QLatin1String("true")) co_return true;
  if (text == QLatin1String("false")) co_return false;
  co_return std::nullopt;
}

QCoro::Task<> PreferencesServiceImpl::setBool(QString key, bool value) {
  // A throw in here is kept in the task and reaches the caller at co_await.
  store(filePath_, key, value);
  co_return;
}

QCoro::Task<std::optional<QString>> PreferencesServiceImpl::getString(QString key) {
  const QSettings settings(filePath_, QSettings::IniFormat);
  // Tells an absent key from one stored with an empty string.
  if (!settings.contains(key)) co_return std::nullopt;
  const auto value = settings.value(key);
  // A hand-edited value with commas comes back as a list.
  if (value.typeId() == QMetaType::QStringList) co_return value.toStringList().join(u',');
  co_return value.toString();
}

QCoro::Task<> PreferencesServiceImpl::setString(QString key, QString value) {
  store(filePath_, key, value);
  co_return;
}

QCoro::Task<std::optional<int>> PreferencesServiceImpl::getInt(QString key) {
  const QSettings settings(filePath_, QSettings::IniFormat);
  const auto value = settings.value(key);
  if (value.typeId() == QMetaType::Int) co_return value.toInt();
  // An INI file hands every value back as text: only a whole number's reads as one.
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  // A list, as from a hand-edited 1,2, becomes empty text and so fails the pattern.
  const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
  if (!wholeNumber.match(text).hasMatch()) co_return std::nullopt;
  bool ok = false;
  // The pattern sets no range: 2147483648 matches it, but toInt fails and the result is nullopt.
  const int number = text.toInt(&ok);
  if (!ok) co_return std::nullopt;
  co_return number;
}

QCoro::Task<> PreferencesServiceImpl::setInt(QString key, int value) {
  store(filePath_, key, value);
  co_return;
}

}  // namespace tallora
