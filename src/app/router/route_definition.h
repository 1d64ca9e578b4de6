#pragma once

#include "app/router/route_state.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tallora {

class AppRouter;

// Creates the page of a route; the router takes ownership of the widget.
using PageBuilder = std::function<QWidget*(const RouteState& state)>;

// A named route. Top-level paths are absolute; a child's path is relative to its
// parent ("/taxes" + ":taxId"). A parameter segment ":name" matches one non-empty segment.
struct RouteDefinition {
  QString name;
  QString path;
  PageBuilder builder;
  QList<RouteDefinition> routes;
};

// One branch of the shell, with a page stack of its own.
struct ShellBranch {
  QList<RouteDefinition> routes;
};

// Wraps the shell's branch host (one stacked page stack per branch) in the shell's frame.
using ShellBuilder = std::function<QWidget*(AppRouter& router, QWidget* branches)>;

// The whole tree: full-window routes are matched first, then the shell's branches in order.
struct RouteTable {
  QList<RouteDefinition> routes;
  QList<ShellBranch> branches;
  ShellBuilder shellBuilder;  // none: the branch host is shown alone
  PageBuilder errorBuilder;   // the page for a location that matches no route
};

}  // namespace tallora
