/*
 * Answers the two layout questions of the product screens, phone platform and narrow window,
 * independently of each other.
 */
#include "features/product/presentation/widgets/product_platform.h"

#include "presentation/layout/breakpoints.h"

#include <QWidget>

namespace tallora {
namespace {

std::optional<bool>& overridden() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

bool ProductPlatform::isPhone() {
  // A set override wins over the build's platform; setting it to an empty optional brings the
  // platform's answer back.
  if (overridden()) return *overridden();
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
  return true;
#else
  return false;
#endif
}

bool ProductPlatform::isNarrow(const QWidget* widget) {
  // The top-level window is measured, not the widget; null counts as wide.
  return widget && widget->window()->width() < Breakpoints::kNarrowPage;
}

void ProductPlatform::overrideForTesting(std::optional<bool> phone) { overridden() = phone; }

}  // namespace tallora
