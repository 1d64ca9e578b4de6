#pragma once

#include "app/router/app_redirect.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/permissions/role_visibility.h"

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tallora::testing {

inline RedirectContext signedOut() { return RedirectContext{.sessionInitialized = true}; }

inline RedirectContext signedIn(const QString& role = QStringLiteral("OWNER")) {
  return RedirectContext{.sessionInitialized = true,
                         .authenticated = true,
                         .role = role,
                         .taxpayerInitialized = true,
                         .hasTaxpayer = true};
}

// Puts the app router's view into the margin-less column of `root` as the
// root view does: the router starts signed out (on a full-window page) and
// builds the shell once its view sits in the themed window; from then on it
// reads `context`, which must outlive it.
inline std::unique_ptr<AppRouter> routerInWindow(QWidget* root, RedirectContext& context) {
  const RedirectContext signedIn = context;
  context = signedOut();
  std::unique_ptr<AppRouter> router(createAppRouter([&context] { return context; }, &RoleVisibility::canAccessRoute));
  context = signedIn;
  (new QVBoxLayout(root))->setContentsMargins(0, 0, 0, 0);
  root->layout()->addWidget(router->view());
  return router;
}

// A well-formed id for the routes that take one.
inline const QString kUuid = QStringLiteral("123e4567-e89b-42d3-a456-426614174000");

}  // namespace tallora::testing
