#pragma once

#include <optional>

class QWidget;

namespace tallora {

// Whether the product screens run on a phone platform (Android or iOS), where
// the products page may take its narrow layout and the forms open as bottom
// sheets. Tests may pretend either way.
class ProductPlatform {
 public:
  static bool isPhone();
  // The narrow layout: a phone platform and a window narrower than 700.
  static bool isNarrow(const QWidget* widget);
  static void overrideForTesting(std::optional<bool> phone);
};

}  // namespace tallora
