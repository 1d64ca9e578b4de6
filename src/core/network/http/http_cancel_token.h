#pragma once

#include <QObject>

namespace tallora {

// Lets the owner of a request give up on it. Cancelling aborts the transfer
// (or the streamed reply) and the caller gets a transport error of kind cancel.
class HttpCancelToken : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isCancelled() const { return cancelled_; }
  void cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    emit cancelled();
  }

 signals:
  void cancelled();

 private:
  bool cancelled_ = false;
};

}  // namespace tallora
