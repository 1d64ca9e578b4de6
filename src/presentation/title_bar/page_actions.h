#pragma once

#include "core/providers/provider.h"
#include "core/providers/state_notifier.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace tallora {

class AppNavigator;

// One page's buttons for the title bar, over the registration that was on top
// before it. The owner is compared by identity only.
struct PageActionsEntry {
  QString routePath;
  const QObject* owner = nullptr;
  QList<QPointer<QWidget>> actions;
  std::shared_ptr<const PageActionsEntry> previous;
};

using PageActionsTop = std::shared_ptr<const PageActionsEntry>;

class PageActionsNotifier : public StateNotifier<PageActionsTop> {
 public:
  PageActionsNotifier() : StateNotifier<PageActionsTop>(nullptr) {}
  void replace(PageActionsTop top) { setState(std::move(top)); }
};

// The stack of registered page actions (its top), for the container's life.
extern const Provider<std::shared_ptr<PageActionsNotifier>> pageActionsProvider;

// The location path of the page on top of the router, pushed pages included.
QString activePagePath(const AppNavigator& router);

// Places `actions` in the title bar for the page `owner`, replacing what the
// same owner placed before. Call it once the page is on screen (after its
// first frame): a page that is not on top is ignored. `routePath` is the
// page's own location path when its route's is not the one on top (a pushed
// detail page). The action widgets belong to the owner and go with it; the
// registration goes when the owner is destroyed, or earlier with `clearPageActions`.
void setPageActions(QWidget* owner, const QList<QWidget*>& actions,
                    const std::optional<QString>& routePath = std::nullopt);

// Removes every registration of `owner` after the current event-loop turn.
void clearPageActions(const QObject* owner);

}  // namespace tallora
