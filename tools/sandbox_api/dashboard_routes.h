#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QObject>

namespace tallora::sandbox {

// GET "/billing/dashboard": the figures of the caller's company computed from
// what the sandbox holds: the invoices created through it (today's, the day
// before's, the last six months'), its customers, and the latest invoices
// with their customers' names (keys in snake case, dates in local time).
// Needs the invoice and customer routes.
// A test can replace its replies like the customer routes'.
class SandboxDashboard : public QObject {
  Q_OBJECT

 public:
  explicit SandboxDashboard(SandboxServer& server);
  static SandboxDashboard* of(SandboxServer& server);

  void replyOnce(const QString& methodAndPath, SandboxResponse reply) {
    replies_.replyOnce(methodAndPath, std::move(reply));
  }

 private:
  RouteReplies replies_;
};

void installDashboardRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
