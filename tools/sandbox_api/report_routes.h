#pragma once

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_server.h"

#include <QObject>
#include <QStringList>

namespace tallora::sandbox {

// The report renderer under "/reports": a document's XML or an invoice given
// field by field, answered as a real PDF ("application/pdf") drawn from what
// the request carries: a RIDE on an A4 page, a ticket on an 80 mm strip.
// Unknown kinds or formats answer 404; a body without its required members
// 400 with the error envelope. Every route needs a valid bearer token when
// the server has sessions; tests reach the replies through `replies()`.
class SandboxReports : public QObject {
  Q_OBJECT

 public:
  explicit SandboxReports(SandboxServer& server);
  static SandboxReports* of(SandboxServer& server);

  RouteReplies& replies() { return replies_; }

  // The PDF the sandbox draws: `title` over one line per entry of `lines`.
  static QByteArray renderPdf(const QString& title, const QStringList& lines, bool ticket);

 private:
  SandboxResponse document(const SandboxRequest& request);
  SandboxResponse invoice(const SandboxRequest& request, bool ticket);

  RouteReplies replies_;
};

void installReportRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
