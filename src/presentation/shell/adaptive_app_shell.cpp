/*
 * Fills itself with one desktop layout and, on each resize, tells it whether the new width is
 * below the breakpoint.
 */
#include "presentation/shell/adaptive_app_shell.h"

#include "presentation/shell/desktop_app_layout.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace tallora {

AdaptiveAppShell::AdaptiveAppShell(AppNavigator& router, QWidget* branches,
                                   const SidebarAccountControlFactory& accountControl, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("AdaptiveAppShell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  layout_ = new DesktopAppLayout(router, branches, accountControl, this);
  column->addWidget(layout_);
}

void AdaptiveAppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The comparison is strict: a width of exactly kBreakpoint stays wide. Repeated answers cost
  // little, since setNarrow() returns when nothing changes.
  layout_->setNarrow(event->size().width() < kBreakpoint);
}

}  // namespace tallora
