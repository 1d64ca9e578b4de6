#pragma once

class QWidget;

namespace tallora {

class ProviderContainer;

// How a widget finds its window's container: the nearest ancestor (or the
// widget itself) that has a ProviderContainer as a direct child. The bootstrap
// creates each window's container as a child of that window's view, so every
// page inside it finds the right one, and the customer display finds its own.
class ProviderScope {
 public:
  // Throws StateError when no ancestor holds a container.
  static ProviderContainer& of(const QWidget* widget);
  static ProviderContainer* maybeOf(const QWidget* widget);
};

}  // namespace tallora
