#include "core/network/list_reply.h"

#include "core/json/json_list_cut.h"

namespace tallora {

HttpResponse decodeListReply(const QByteArray& body, int statusCode, const QByteArrayList& listPath, qsizetype keep) {
  HttpResponse reply;
  reply.statusCode = statusCode;
  reply.body = keep > 0 ? json::cutListAfter(body, listPath, keep) : body;
  reply.json = decodeJsonBody(reply.body);
  return reply;
}

}  // namespace tallora
