#pragma once

#include "features/taxpayer/domain/entities/taxpayer_config_event.h"

#include <QObject>

#include <exception>

namespace tallora {

// The live configuration events of one taxpayer as a broadcast stream: a
// listener subscribes by connecting to the signals and stays subscribed
// across reconnections of the channel underneath. `done` ends the stream.
class TaxpayerConfigEventStream : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isClosed() const { return closed_; }

  void add(const TaxpayerConfigEvent& value) {
    if (!closed_) emit event(value);
  }
  void addError(std::exception_ptr failure) {
    if (!closed_) emit error(failure);
  }
  void close() {
    if (closed_) return;
    closed_ = true;
    emit done();
  }

 signals:
  void event(const tallora::TaxpayerConfigEvent& event);
  // A failure of the channel or of one message; the stream goes on.
  void error(std::exception_ptr error);
  void done();

 private:
  bool closed_ = false;
};

}  // namespace tallora
