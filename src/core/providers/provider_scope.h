#pragma once

class QObject;

namespace tallora {

class ProviderContainer;

// How a page or widget finds its window's container: the nearest ancestor (or
// the object itself) that is bound to one or has a ProviderContainer as a direct
// child. The bootstrap creates each window's container as a child of that
// window's view, so every page inside it finds the right one, and the customer
// display finds its own; a root view bound to a container works anywhere.
//
// This is the one way a page or widget reaches its container. Look it up when
// it is needed; one that keeps it (for subscriptions, or across an await) holds
// a QPointer<ProviderContainer> and checks it after every await, as it checks
// itself:
//
//   const QPointer<ProviderContainer> container = ProviderScope::maybeOf(this);
//   co_await ...;
//   if (!self || !container) co_return;
class ProviderScope {
 public:
  // Throws StateError when no ancestor holds a container.
  static ProviderContainer& of(const QObject* object);
  static ProviderContainer* maybeOf(const QObject* object);
  // Makes `scope` and everything inside it use `container`.
  static void bind(QObject* scope, ProviderContainer* container);
};

}  // namespace tallora
