/*
 * Sets up the shared not-found view without a headline, as the empty string makes the base leave
 * that label out, and adds the way to the dashboard.
 */
#include "app/router/pages/app_private_not_found_content.h"

#include "app/router/app_router.h"
#include "presentation/theme/material_icons.h"

#include <QPushButton>

namespace tallora {

AppPrivateNotFoundContent::AppPrivateNotFoundContent(const QString& location, QWidget* parent)
    : NotFoundView(QString(), location, MaterialIcons::dashboard, QStringLiteral("Ir al Dashboard"), parent) {
  setObjectName(QStringLiteral("AppPrivateNotFoundContent"));
  connect(button(), &QPushButton::clicked, this, [this] {
    // Looks the router up on each click, because the widget has no place in the router's tree
    // while it is being constructed.
    if (AppRouter* router = AppRouter::of(this)) router->go(QStringLiteral("/dashboard"));
  });
}

}  // namespace tallora
