#pragma once

class QWidget;

namespace tallora {

class ProviderContainer;

// How a widget finds its window's container: the nearest ancestor (or the
// widget itself) that is bound to one or has a ProviderContainer as a direct
// child. The bootstrap creates each window's container as a child of that
// window's view, so every page inside it finds the right one, and the customer
// display finds its own; a root view bound to a container works anywhere.
class ProviderScope {
 public:
  // Throws StateError when no ancestor holds a container.
  static ProviderContainer& of(const QWidget* widget);
  static ProviderContainer* maybeOf(const QWidget* widget);
  // Makes `scope` and everything inside it use `container`.
  static void bind(QWidget* scope, ProviderContainer* container);
};

}  // namespace tallora
