#include "core/network/list_reply.h"

#include "core/json/json_list_cut.h"

namespace tallora {

HttpResponse decodeListReply(const QByteArray& body, int statusCode, const QList<QByteArrayList>& listPaths,
                             qsizetype keep) {
  HttpResponse reply;
  reply.statusCode = statusCode;
  reply.body = body;
  for (qsizetype i = 0; keep > 0 && i < listPaths.size(); ++i) {
    // A cut text is shorter; an uncut one comes back as it was.
    QByteArray cut = json::cutListAfter(body, listPaths[i], keep);
    if (cut.size() == body.size()) continue;
    reply.body = std::move(cut);
    break;
  }
  reply.json = decodeJsonBody(reply.body);
  return reply;
}

}  // namespace tallora
