#include "core/storage/session_change_signal.h"

#include "core/storage/secure_storage_service.h"
#include "core/storage/user_runtime_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace tallora {
namespace {

// Where the announcements over a shared store go; empty for a store of this
// process alone, or when the user has no private folder. The name holds a
// digest: the store is not named in the folder.
QString signalFile(const SecureStorageService& store) {
  const QString shared = store.sharedName();
  const QString& folder = userRuntimeFolder();
  if (shared.isEmpty() || folder.isEmpty()) return {};
  const QByteArray digest =
      QCryptographicHash::hash(shared.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return folder + QStringLiteral("/tallora-session-") + QString::fromLatin1(digest) + QStringLiteral(".signal");
}

struct Listener {
  QPointer<QObject> context;
  QString scope;
  std::function<void()> run;
};

// The listeners of this process.
QList<Listener>& listeners() {
  static QList<Listener> list;
  return list;
}

// Runs `changed` once from the event loop however many times it is asked before.
std::function<void()> coalesced(QObject* context, std::function<void()> changed) {
  auto pending = std::make_shared<bool>(false);
  return [context = QPointer<QObject>(context), pending, changed = std::move(changed)] {
    if (!context || *pending) return;
    *pending = true;
    QTimer::singleShot(0, context.data(), [pending, changed] {
      *pending = false;
      changed();
    });
  };
}

}  // namespace

void SessionChangeSignal::announce(const SecureStorageService& store) {
  const QString file = signalFile(store);
  if (!file.isEmpty()) {
    QFile signal(file);
    if (signal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      signal.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
    }
  }
  const QString scope = store.scope();
  QList<Listener>& all = listeners();
  all.removeIf([](const Listener& listener) { return !listener.context; });
  for (const Listener& listener : std::as_const(all)) {
    if (listener.scope == scope) listener.run();
  }
}

void SessionChangeSignal::watch(const SecureStorageService& store, QObject* context, std::function<void()> changed) {
  const auto run = coalesced(context, std::move(changed));
  QList<Listener>& all = listeners();
  all.removeIf([](const Listener& listener) { return !listener.context; });
  all.append({context, store.scope(), run});
  const QString file = signalFile(store);
  if (file.isEmpty()) return;
  {
    // A file must exist to be watched; its content does not matter.
    QFile signal(file);
    if (!signal.open(QIODevice::Append)) return;
  }
  auto* watcher = new QFileSystemWatcher({file}, context);
  QObject::connect(watcher, &QFileSystemWatcher::fileChanged, context, [watcher, file, run] {
    // A file written anew may be a new file, which the watcher let go.
    if (!watcher->files().contains(file) && QFile::exists(file)) watcher->addPath(file);
    run();
  });
}

}  // namespace tallora
