#pragma once

namespace tallora::sandbox {

class SandboxServer;

// GET "/billing/dashboard": the figures of the caller's company computed from
// what the sandbox holds: the invoices created through it (today's, the day
// before's, the last six months'), its customers, and the latest invoices
// with their customers' names (keys in snake case, dates in local time).
// Needs the invoice and customer routes.
void installDashboardRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
