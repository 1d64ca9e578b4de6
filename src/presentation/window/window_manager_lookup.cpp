/*
 * Searches the direct children of the widget, then those of each parent up to the top; the nearest
 * manager wins, and null gives null.
 */
#include "presentation/window/window_manager_lookup.h"

#include "platform/window_manager/window_manager.h"

namespace tallora {

WindowManager* windowManagerOf(const QWidget* widget) {
  for (const QWidget* current = widget; current; current = current->parentWidget()) {
    for (QObject* child : current->children()) {
      if (auto* manager = qobject_cast<WindowManager*>(child)) return manager;
    }
  }
  return nullptr;
}

}  // namespace tallora
