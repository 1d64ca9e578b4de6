#pragma once

#include "presentation/navigation/route_location.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tallora {

// What a route's page and the redirect see of the location being opened.
struct RouteState {
  RouteLocation location;    // the whole location asked for
  QString matchedLocation;   // the path matched up to this route; empty when no route matched
  QString name;              // the route's name; empty when no route matched
  QString fullPath;          // the route's pattern with its parents', e.g. "/taxes/:taxId"
  QHash<QString, QString> pathParameters;  // decoded

  // A missing parameter reads as the empty text.
  QString pathParameter(const QString& key) const { return pathParameters.value(key); }
  std::optional<QString> queryParameter(const QString& key) const { return location.queryValue(key); }
  QString uri() const { return location.toString(); }
};

}  // namespace tallora
