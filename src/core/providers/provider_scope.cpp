#include "core/providers/provider_scope.h"

#include "core/errors/app_errors.h"
#include "core/providers/provider_container.h"

#include <QWidget>

namespace tallora {

ProviderContainer& ProviderScope::of(const QWidget* widget) {
  if (auto* container = maybeOf(widget)) return *container;
  throw StateError(QStringLiteral("La vista no está dentro de un contenedor de proveedores."));
}

ProviderContainer* ProviderScope::maybeOf(const QWidget* widget) {
  for (const QWidget* current = widget; current; current = current->parentWidget()) {
    if (auto* container = current->findChild<ProviderContainer*>(QString(), Qt::FindDirectChildrenOnly)) {
      return container;
    }
  }
  return nullptr;
}

}  // namespace tallora
