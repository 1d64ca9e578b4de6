#pragma once

#include "core/network/http/http_request_options.h"
#include "core/network/http/http_response.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <memory>

namespace tallora {

// Sends one request over the network, with no interceptors, and yields its
// reply; a status outside 200–299 fails with a transport error of kind
// badResponse carrying the reply.
//
// Timeouts are inactivity windows watched by one timer, re-armed as the
// exchange moves on: the connect timeout runs from the start until the first
// body bytes go out or the request is sent (the network layer does not report
// the connection itself); the send timeout runs between progress reports of
// the body; the receive timeout runs from the request sent until the first
// reply bytes and then between reply bytes. A streamed reply stops the timer
// once its headers are in. Zero means no limit.
QCoro::Task<HttpResponse> performHttpTransfer(std::shared_ptr<QNetworkAccessManager> network,
                                              HttpRequestOptions options);

}  // namespace tallora
