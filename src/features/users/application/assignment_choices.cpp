/*
 * Fetches the options for the establishment and emission point pickers. Both coroutines request
 * page 0 through the caller's client and hand the JSON to AssignmentOption::listFrom, which turns
 * an unexpected shape into an empty list, so only the request itself can report a failure.
 */
#include "features/users/application/assignment_choices.h"

#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

namespace tallora {
namespace {

HttpRequestOptions firstPage() {
  HttpRequestOptions options;
  options.query = {{QStringLiteral("page"), QStringLiteral("0")}, {QStringLiteral("size"), QStringLiteral("100")}};
  return options;
}

}  // namespace

QCoro::Task<QList<AssignmentOption>> AssignmentChoices::establishments(std::shared_ptr<HttpClient> client) {
  const HttpResponse reply = co_await client->get(QStringLiteral("/establishments"), firstPage());
  co_return AssignmentOption::listFrom(reply.json, QStringLiteral("Establecimiento"));
}

// The parameters are taken by value because the coroutine frame then owns them: the client and the
// texts stay valid across the co_await, and `missingName` is still needed after it.
QCoro::Task<QList<AssignmentOption>> AssignmentChoices::emissionPoints(std::shared_ptr<HttpClient> client,
                                                                       QString establishmentId, QString missingName) {
  const QString path = QStringLiteral("/emission-points/establishment/") + encodePathSegment(establishmentId);
  const HttpResponse reply = co_await client->get(path, firstPage());
  co_return AssignmentOption::listFrom(reply.json, missingName);
}

}  // namespace tallora
