/*
 * Builds a row of three caption buttons and connects them to a window manager. The manager comes
 * from the constructor or, failing that, from a lookup when the widget is shown. Clicks go to the
 * manager, and its maximizedChanged signal comes back to update the middle button, so a click
 * never changes the icon directly.
 */
#include "presentation/window/desktop_window_buttons.h"

#include "platform/window_manager/window_manager.h"
#include "presentation/theme/material_icons.h"
#include "presentation/window/caption_window_button.h"
#include "presentation/window/window_manager_lookup.h"

#include <QHBoxLayout>

namespace tallora {

DesktopWindowButtons::DesktopWindowButtons(WindowManager* manager, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DesktopWindowButtons"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* minimize = new CaptionWindowButton(MaterialIcons::minimize, QStringLiteral("Minimizar"), [this] {
    // Tested at click time, since no manager may be bound yet and the QPointer turns null when the
    // manager is destroyed.
    if (manager_) manager_->minimize();
  }, false, this);
  minimize->setObjectName(QStringLiteral("CaptionMinimize"));

  maximizeButton_ = new CaptionWindowButton(MaterialIcons::cropSquare, QStringLiteral("Maximizar"), [this] {
    if (!manager_) return;
    if (manager_->isMaximized()) {
      manager_->unmaximize();
    } else {
      manager_->maximize();
    }
  }, false, this);
  maximizeButton_->setObjectName(QStringLiteral("CaptionMaximize"));

  auto* close = new CaptionWindowButton(MaterialIcons::close, QStringLiteral("Cerrar"), [this] {
    if (manager_) manager_->close();
  }, true, this);
  close->setObjectName(QStringLiteral("CaptionClose"));

  layout->addWidget(minimize);
  layout->addWidget(maximizeButton_);
  layout->addWidget(close);
  // Must come last: bind calls setMaximized, which uses maximizeButton_.
  if (manager) bind(manager);
}

void DesktopWindowButtons::showEvent(QShowEvent* event) {
  // The lookup climbs the parents, which may not be set during construction. If it finds nothing,
  // the next show tries again.
  if (!manager_) bind(windowManagerOf(this));
  QWidget::showEvent(event);
}

void DesktopWindowButtons::bind(WindowManager* manager) {
  if (!manager) return;
  manager_ = manager;
  connect(manager, &WindowManager::maximizedChanged, this, &DesktopWindowButtons::setMaximized);
  // The signal reports later changes, so the present state is read once here.
  setMaximized(manager->isMaximized());
}

void DesktopWindowButtons::setMaximized(bool maximized) {
  maximized_ = maximized;
  maximizeButton_->setIcon(maximized ? MaterialIcons::filterNone : MaterialIcons::cropSquare);
  maximizeButton_->setToolTip(maximized ? QStringLiteral("Restaurar") : QStringLiteral("Maximizar"));
}

}  // namespace tallora
