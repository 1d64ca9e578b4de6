#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tallora::testing {

// The window the screen tests put a page in, as the app gives its pages one:
// bound to `container`, in `theme`, hosting overlays, with an empty
// margin-less column, at `size`; not shown yet.
inline std::unique_ptr<QWidget> screenRoot(ProviderContainer* container, QSize size,
                                           const AppThemeData& theme = AppTheme::light()) {
  auto root = std::make_unique<QWidget>();
  ProviderScope::bind(root.get(), container);
  AppTheme::apply(root.get(), theme);
  OverlayHost::mark(root.get());
  new QVBoxLayout(root.get());
  root->layout()->setContentsMargins(0, 0, 0, 0);
  root->resize(size);
  return root;
}

}  // namespace tallora::testing
