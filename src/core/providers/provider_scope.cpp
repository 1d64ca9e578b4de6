#include "core/providers/provider_scope.h"

#include "core/errors/app_errors.h"
#include "core/providers/provider_container.h"

#include <QPointer>
#include <QVariant>

namespace tallora {

ProviderContainer& ProviderScope::of(const QObject* object) {
  if (auto* container = maybeOf(object)) return *container;
  throw StateError(QStringLiteral("La vista no está dentro de un contenedor de proveedores."));
}

namespace {

constexpr char kBoundContainer[] = "tallora.providerContainer";

}  // namespace

void ProviderScope::bind(QObject* scope, ProviderContainer* container) {
  scope->setProperty(kBoundContainer, QVariant::fromValue(QPointer<QObject>(container)));
}

ProviderContainer* ProviderScope::maybeOf(const QObject* object) {
  for (const QObject* current = object; current; current = current->parent()) {
    // Only an object with the binding is asked for it: property() first searches the class's own
    // properties by name, on every ancestor, and a view asks on every key typed into it.
    if (current->dynamicPropertyNames().contains(kBoundContainer)) {
      const QVariant bound = current->property(kBoundContainer);
      if (auto* container = qobject_cast<ProviderContainer*>(bound.value<QPointer<QObject>>())) return container;
    }
    if (auto* container = current->findChild<ProviderContainer*>(QString(), Qt::FindDirectChildrenOnly)) {
      return container;
    }
  }
  return nullptr;
}

}  // namespace tallora
