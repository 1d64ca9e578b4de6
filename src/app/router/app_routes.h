#pragma once

#include "app/router/app_redirect.h"
#include "app/router/route_definition.h"

#include <QObject>

#include <functional>

namespace tallora {

class AppRouter;

// What the routes read, once per use and without subscribing, from the session
// and the taxpayer: the redirect's inputs, and whether the user is signed in
// (the not-found page depends on it).
using RedirectContextSource = std::function<RedirectContext()>;

// The route tree: public routes, the taxpayer configuration page, then the
// shell with its five branches (dashboard, analytics, notifications, menu and
// every other private route).
RouteTable appRoutes(const RedirectContextSource& context);

// The app's router, starting at `initialLocation` ("/" unless the program was
// opened with a link): the route tree, `appRedirect` with the given inputs and
// role rule, and a refresh notifier owned by the router.
AppRouter* createAppRouter(const RedirectContextSource& context, const RouteAccessRule& canAccessRoute,
                           QObject* parent = nullptr, const QString& initialLocation = QStringLiteral("/"));

}  // namespace tallora
