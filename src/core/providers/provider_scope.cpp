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
    const QVariant bound = current->property(kBoundContainer);
    if (bound.isValid()) {
      if (auto* container = qobject_cast<ProviderContainer*>(bound.value<QPointer<QObject>>())) return container;
    }
    if (auto* container = current->findChild<ProviderContainer*>(QString(), Qt::FindDirectChildrenOnly)) {
      return container;
    }
  }
  return nullptr;
}

}  // namespace tallora
