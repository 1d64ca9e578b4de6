#pragma once

#include "app/router/route_definition.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One matched level: a route and the path it matched (its parents' included).
struct RouteMatchLevel {
  const RouteDefinition* route = nullptr;
  QString matchedLocation;
  QString fullPath;
};

// The routes a location matched, outermost first; empty when nothing matched.
struct RouteMatch {
  RouteLocation location;
  QList<RouteMatchLevel> levels;
  int branch = -1;  // the shell branch holding the routes; -1 outside the shell
  QHash<QString, QString> pathParameters;

  bool isEmpty() const { return levels.isEmpty(); }
  // The state handed to the page of level `index`.
  RouteState stateAt(qsizetype index) const;
  // The state of the innermost route, or of the bare location when nothing matched.
  RouteState leafState() const;
};

// Matches locations against a route table and builds locations from route names.
// Holds pointers into the table: the table must outlive the matcher and stay unchanged.
class RouteMatcher {
 public:
  explicit RouteMatcher(const RouteTable& table);

  RouteMatch match(const RouteLocation& location) const;

  // The location of a named route with its parameters filled in (percent-encoded)
  // and the query appended; none for an unknown name or a missing parameter.
  std::optional<QString> namedLocation(const QString& name, const QHash<QString, QString>& pathParameters,
                                       const QList<QueryParameter>& query) const;

  // The path of the branch's first route, where a branch without pages starts.
  QString branchInitialLocation(int branch) const;

 private:
  void indexNames(const QList<RouteDefinition>& routes, const QString& parentPath);

  const RouteTable& table_;
  QHash<QString, QString> fullPathByName_;
};

}  // namespace tallora
