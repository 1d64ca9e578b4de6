#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tallora::sandbox {

// The eleven series under "/analytics/", computed on each request from what
// the sandbox holds: the invoices of the caller's company (only those of the
// asked "environment" when one is given), the customers and the catalogue's
// products and categories. "granularity" groups the series by "DAY" (the last
// 14 days), "MONTH" (the last 12 months) or "YEAR" (the last 5 years); any
// other word is refused with 400. Replies are the plain envelope; a test can
// replace or hold them like the customer routes'.
class SandboxAnalytics : public QObject, public RouteReplyHooks {
  Q_OBJECT

 public:
  explicit SandboxAnalytics(SandboxServer& server);
  static SandboxAnalytics* of(SandboxServer& server);

 private:
  SandboxServer& server_;
};

void installAnalyticsRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
