/*
 * Resolves a location to the chain of nested routes that covers its whole path, and turns a route
 * name back into a location. Matching is a depth-first walk over one shared context: a level adds
 * itself and its parameters, then takes them back when no child completes the path. Top-level
 * routes are tried before the branches, and the first full match wins. Names are indexed at
 * construction as full patterns, which namedLocation later fills in segment by segment.
 */
#include "app/router/route_matcher.h"

#include <QUrl>

namespace tallora {
namespace {

QStringList segmentsOf(const QString& path) {
  // The root has no segments, so a route "/" consumes nothing and its children match from the same
  // offset. A trailing slash does count: "/taxes/" gives "taxes" and an empty segment.
  if (path.isEmpty() || path == QStringLiteral("/")) return {};
  return (path.startsWith(u'/') ? path.mid(1) : path).split(u'/');
}

QString joinPaths(const QString& parent, const QString& child) {
  if (child.startsWith(u'/')) return child;
  if (parent.endsWith(u'/')) return parent + child;
  return parent + u'/' + child;
}

struct MatchContext {
  QStringList segments;
  QList<RouteMatchLevel> levels;
  QHash<QString, QString> parameters;
};

bool matchRoute(const RouteDefinition& route, const QString& parentPath, qsizetype offset, MatchContext& context) {
  const QStringList pattern = segmentsOf(route.path);
  if (offset + pattern.size() > context.segments.size()) return false;
  QHash<QString, QString> found;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QString& expected = pattern[i];
    const QString& actual = context.segments[offset + i];
    if (expected.startsWith(u':')) {
      if (actual.isEmpty()) return false;
      // Decoding comes after the split, so a %2F inside a segment ends up in the value instead of
      // dividing it.
      found.insert(expected.mid(1), QUrl::fromPercentEncoding(actual.toUtf8()));
    } else if (expected != actual) {
      return false;
    }
  }
  const qsizetype end = offset + pattern.size();
  const QString fullPath = joinPaths(parentPath, route.path);
  const QString matched = u'/' + context.segments.mid(0, end).join(u'/');
  context.levels.append({&route, matched, fullPath});
  // A child may reuse a parent's parameter name and overwrite its value, so backtracking needs the
  // whole earlier map, not just the keys to remove.
  const QHash<QString, QString> before = context.parameters;
  context.parameters.insert(found);
  if (end == context.segments.size()) return true;
  for (const auto& child : route.routes) {
    if (matchRoute(child, fullPath, end, context)) return true;
  }
  context.levels.removeLast();
  context.parameters = before;
  return false;
}

}  // namespace

RouteState RouteMatch::stateAt(qsizetype index) const {
  const RouteMatchLevel& level = levels.at(index);
  // The parameters are those of the whole match, so an outer level also sees the ones its children
  // captured.
  return RouteState{location, level.matchedLocation, level.route->name, level.fullPath, pathParameters};
}

RouteState RouteMatch::leafState() const {
  if (levels.isEmpty()) return RouteState{location, {}, {}, {}, {}};
  return stateAt(levels.size() - 1);
}

RouteMatcher::RouteMatcher(const RouteTable& table) : table_(table) {
  indexNames(table.routes, QStringLiteral("/"));
  for (const auto& branch : table.branches) indexNames(branch.routes, QStringLiteral("/"));
}

void RouteMatcher::indexNames(const QList<RouteDefinition>& routes, const QString& parentPath) {
  for (const auto& route : routes) {
    const QString fullPath = joinPaths(parentPath, route.path);
    // A repeated name keeps the pattern indexed last, and branches are indexed after the top-level
    // routes.
    if (!route.name.isEmpty()) fullPathByName_.insert(route.name, fullPath);
    indexNames(route.routes, fullPath);
  }
}

RouteMatch RouteMatcher::match(const RouteLocation& location) const {
  RouteMatch result;
  result.location = location;
  if (!location.path().startsWith(u'/')) return result;
  // One context serves every attempt, because a failed matchRoute leaves it as it found it.
  MatchContext context{segmentsOf(location.path()), {}, {}};
  const auto tryRoutes = [&](const QList<RouteDefinition>& routes) {
    for (const auto& route : routes) {
      if (matchRoute(route, QStringLiteral("/"), 0, context)) return true;
    }
    return false;
  };
  if (tryRoutes(table_.routes)) {
    result.levels = context.levels;
    result.pathParameters = context.parameters;
    return result;
  }
  for (int branch = 0; branch < table_.branches.size(); ++branch) {
    if (tryRoutes(table_.branches[branch].routes)) {
      result.levels = context.levels;
      result.pathParameters = context.parameters;
      result.branch = branch;
      return result;
    }
  }
  return result;
}

std::optional<QString> RouteMatcher::namedLocation(const QString& name, const QHash<QString, QString>& pathParameters,
                                                   const QList<QueryParameter>& query) const {
  const auto found = fullPathByName_.constFind(name);
  if (found == fullPathByName_.constEnd()) return std::nullopt;
  QStringList segments = segmentsOf(*found);
  for (QString& segment : segments) {
    if (!segment.startsWith(u':')) continue;
    const QString value = pathParameters.value(segment.mid(1));
    // An empty value counts as missing, in line with matchRoute, which refuses an empty segment
    // for a parameter.
    if (value.isEmpty()) return std::nullopt;
    // Encoding keeps a value within its segment: "a/b" becomes "a%2Fb".
    segment = QString::fromLatin1(QUrl::toPercentEncoding(value));
  }
  return RouteLocation(u'/' + segments.join(u'/'), query).toString();
}

QString RouteMatcher::branchInitialLocation(int branch) const {
  if (branch < 0 || branch >= table_.branches.size() || table_.branches[branch].routes.isEmpty()) {
    return QStringLiteral("/");
  }
  return table_.branches[branch].routes.first().path;
}

}  // namespace tallora
