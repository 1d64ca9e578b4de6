/*
 * Tracks the portal's colour-scheme setting and keeps it as a light-theme value. The constructor
 * reaches the session bus on a pool thread, then queues listen() on the application's thread,
 * which subscribes to changes and asks for the current value. The reply and the later signals go
 * through the same conversion into update(), which emits changed() only when the stored value
 * differs.
 */
#include "host/platform/linux/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace tallora::host {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

constexpr std::uint32_t kPreferDark = 1;
constexpr std::uint32_t kPreferLight = 2;
constexpr int kReadTimeoutMs = 5000;

}  // namespace

std::optional<std::uint32_t> appsUseLightThemeFromColorScheme(const QVariant& value) {
  // A variant holding a variant holding the unsigned number 1 is unwrapped to 1 and gives 0, dark;
  // 2 gives 1, light; 0 gives nothing.
  QVariant inner = value;
  while (inner.metaType() == QMetaType::fromType<QDBusVariant>()) inner = inner.value<QDBusVariant>().variant();
  // The type is checked first because toUInt() would also accept text such as "1".
  switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar: break;
    default: return std::nullopt;
  }
  switch (inner.toUInt()) {
    case kPreferDark: return 0;
    case kPreferLight: return 1;
    default: return std::nullopt;
  }
}

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {
  // Reaching the session bus waits for it, and where the session has none it
  // starts one (dbus-launch) first: done on the thread pool, so the window's
  // first frame never waits for it. The portal is asked back on this thread.
  const QPointer<DesktopColorScheme> self(this);
  // The pool thread only carries the guarded pointer along. It is tested in the queued call, so an
  // object deleted in the meantime is skipped.
  QThreadPool::globalInstance()->start([self] {
    if (!QDBusConnection::sessionBus().isConnected()) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application, [self] { if (self) self->listen(); }, Qt::QueuedConnection);
  });
}

void DesktopColorScheme::listen() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Subscribing comes before reading, so a change made between the two is not missed. The slot is
  // looked up by its signature text at run time: renaming it or changing its parameters needs the
  // same edit here.
  bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QString, QString, QDBusVariant)));

  QDBusMessage read =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("Read"));
  read << kAppearanceNamespace << kColorSchemeKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, kReadTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopColorScheme::onReadFinished);
}

void DesktopColorScheme::onReadFinished(QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const QDBusPendingReply<QDBusVariant> reply = *watcher;
  // After an error or a timeout the value stays as it was; a later change signal can still set it.
  if (reply.isError()) return;
  update(appsUseLightThemeFromColorScheme(QVariant::fromValue(reply.value())));
}

void DesktopColorScheme::onSettingChanged(const QString& settingNamespace, const QString& key,
                                          const QDBusVariant& value) {
  if (settingNamespace != kAppearanceNamespace || key != kColorSchemeKey) return;
  update(appsUseLightThemeFromColorScheme(QVariant::fromValue(value)));
}

void DesktopColorScheme::update(std::optional<std::uint32_t> value) {
  if (value == appsUseLightTheme_) return;
  appsUseLightTheme_ = value;
  emit changed();
}

}  // namespace tallora::host
