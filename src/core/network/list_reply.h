#pragma once

#include "core/async/thread_pool_work.h"
#include "core/network/http/http_response.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QCoroTask>

#include <functional>

namespace tallora {

// A list reply asked for as bytes, with its JSON decoded and only the first
// `keep` rows of its list kept: the rows past them are scanned for their
// end, never decoded. `listPaths` name where the list may be (object keys
// from the top), for a server that wraps its envelope or not; the first that
// leads to a longer list is cut. The status and body travel; nothing else of
// the reply does.
HttpResponse decodeListReply(const QByteArray& body, int statusCode, const QList<QByteArrayList>& listPaths,
                             qsizetype keep);

// A reply up to this size is read on the caller's thread: the hop to a worker
// and back would cost a scanned code's reply more than reading it.
inline constexpr qsizetype kListReplyReadHereBytes = 16 * 1024;

// A page of a list read from a reply that may be far longer than the page
// asked for (a server that ignores the page size has sent 20 MB for a page
// of 25): decoded by `decodeListReply` and handed to `read`, on a worker
// thread when the reply is larger than `kListReplyReadHereBytes`, so the
// window goes on answering while megabytes are decoded. `read` owns what it
// uses, since it may run on that worker; what it throws reaches the caller.
// The request must ask for `HttpReplyType::bytes`, or the client would have
// decoded the whole body on the caller's thread already.
template <class Model>
QCoro::Task<Model> readListReply(QByteArray body, int statusCode, QList<QByteArrayList> listPaths, qsizetype keep,
                                 std::function<Model(const HttpResponse& reply)> read) {
  if (body.size() <= kListReplyReadHereBytes) co_return read(decodeListReply(body, statusCode, listPaths, keep));
  // Built before the await: g++ 12 destroys temporaries inside a co_await expression twice.
  std::function<Model()> work = [body = std::move(body), statusCode, listPaths = std::move(listPaths), keep,
                                 read = std::move(read)] {
    return read(decodeListReply(body, statusCode, listPaths, keep));
  };
  Model model = co_await onThreadPool(std::move(work));
  co_return model;
}

}  // namespace tallora
