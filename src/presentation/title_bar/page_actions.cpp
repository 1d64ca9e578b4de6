#include "presentation/title_bar/page_actions.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/navigation/app_navigator.h"

#include <QHash>
#include <QTimer>

namespace tallora {
namespace {

// Which holder each owner last registered with, so that a clear reaches it
// without a container; and the link that clears the owner when it goes.
struct OwnerRecord {
  std::weak_ptr<PageActionsNotifier> notifier;
  QMetaObject::Connection onDestroyed;
};

QHash<const QObject*, OwnerRecord>& controllersByOwner() {
  static QHash<const QObject*, OwnerRecord> table;
  return table;
}

PageActionsTop withoutOwner(const PageActionsTop& entry, const QObject* owner) {
  if (!entry) return nullptr;
  PageActionsTop rest = withoutOwner(entry->previous, owner);
  if (entry->owner == owner) return rest;
  if (rest == entry->previous) return entry;
  return std::make_shared<const PageActionsEntry>(
      PageActionsEntry{entry->routePath, entry->owner, entry->actions, std::move(rest)});
}

}  // namespace

const Provider<std::shared_ptr<PageActionsNotifier>> pageActionsProvider{
    QStringLiteral("pageActionsProvider"), [](Ref&) { return std::make_shared<PageActionsNotifier>(); }};

QString activePagePath(const AppNavigator& router) { return router.currentRouteLocation().path(); }

void setPageActions(QWidget* owner, const QList<QWidget*>& actions, const std::optional<QString>& routePath) {
  if (!owner) return;
  QList<QPointer<QWidget>> held;
  for (QWidget* action : actions) {
    if (!action) continue;
    // The owner keeps its actions while the title bar does not show them; one
    // shown at the moment the owner goes is deleted with it all the same.
    if (!action->parentWidget()) {
      action->hide();
      action->setParent(owner);
    }
    QObject::connect(owner, &QObject::destroyed, action, &QObject::deleteLater);
    held.append(action);
  }
  const AppNavigator* router = AppNavigator::of(owner);
  ProviderContainer* container = ProviderScope::maybeOf(owner);
  if (!router || !container) return;
  std::optional<QString> path = routePath;
  if (!path) {
    const auto location = router->pageLocationOf(owner);
    if (!location) return;
    path = location->path();
  }
  if (*path != activePagePath(*router)) return;  // only the page on top places actions

  const auto notifier = container->read(pageActionsProvider);
  OwnerRecord& record = controllersByOwner()[owner];
  record.notifier = notifier;
  if (!record.onDestroyed) {
    record.onDestroyed = QObject::connect(owner, &QObject::destroyed, [owner] { clearPageActions(owner); });
  }
  PageActionsTop previous = notifier->state();
  if (previous && previous->owner == owner) previous = previous->previous;
  notifier->replace(std::make_shared<const PageActionsEntry>(PageActionsEntry{*path, owner, held, previous}));
}

void clearPageActions(const QObject* owner) {
  auto& table = controllersByOwner();
  const auto found = table.find(owner);
  if (found == table.end()) return;
  const std::weak_ptr<PageActionsNotifier> weak = found->notifier;
  QObject::disconnect(found->onDestroyed);
  table.erase(found);
  const auto notifier = weak.lock();
  if (!notifier) return;
  // After the turn: a page often clears while the view that shows its actions
  // is being torn down with it.
  QTimer::singleShot(0, notifier.get(), [weak, owner] {
    const auto live = weak.lock();
    if (!live || live->isDisposed() || !live->state()) return;
    live->replace(withoutOwner(live->state(), owner));
  });
}

}  // namespace tallora
