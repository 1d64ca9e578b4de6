#pragma once

#include "presentation/layout/breakpoints.h"

#include "presentation/shell/desktop_app_layout.h"

#include <QWidget>

namespace tallora {

class AppNavigator;

// The frame of every private page: the desktop layout, told to take its narrow
// form while the shell is narrower than 900 px. `accountControl` builds the
// sidebar's account control.
class AdaptiveAppShell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBreakpoint = Breakpoints::kWideShell;

  AdaptiveAppShell(AppNavigator& router, QWidget* branches, const SidebarAccountControlFactory& accountControl,
                   QWidget* parent = nullptr);

  DesktopAppLayout* layout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DesktopAppLayout* layout_;
};

}  // namespace tallora
