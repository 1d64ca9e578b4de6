#pragma once

#include <optional>

class QWidget;

namespace tallora {

// Whether the product screens run on a phone platform (Android or iOS), where
// the forms open as bottom sheets. Tests may pretend either way.
class ProductPlatform {
 public:
  static bool isPhone();
  // The products page's narrow layout: a window narrower than 700, on any
  // platform. Below that width the shell shows its narrow bar, where the
  // desktop layout's search box and "Nuevo producto" button do not fit.
  static bool isNarrow(const QWidget* widget);
  static void overrideForTesting(std::optional<bool> phone);
};

}  // namespace tallora
