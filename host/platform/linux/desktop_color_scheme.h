#pragma once

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace tallora::host {

// The desktop's colour scheme as an "apps use light theme" value: 1 for
// prefer-light, 0 for prefer-dark, nothing for no preference or anything else.
// `value` is the portal's answer, possibly wrapped in D-Bus variants.
std::optional<std::uint32_t> appsUseLightThemeFromColorScheme(const QVariant& value);

// Follows the desktop's colour scheme through the XDG desktop portal on the
// session bus. Neither reaching the bus nor reading blocks: the value is
// unknown until the portal answers, and stays unknown without a bus or a portal.
class DesktopColorScheme : public QObject {
  Q_OBJECT

 public:
  explicit DesktopColorScheme(QObject* parent = nullptr);

  std::optional<std::uint32_t> appsUseLightTheme() const { return appsUseLightTheme_; }

 signals:
  void changed();

 private slots:
  void onSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

 private:
  // Once the session bus is reached: follows the portal's setting and asks for its value.
  void listen();
  void onReadFinished(QDBusPendingCallWatcher* watcher);
  void update(std::optional<std::uint32_t> value);

  std::optional<std::uint32_t> appsUseLightTheme_;
};

}  // namespace tallora::host
