/*
 * Diverts debug-console output into a list by swapping the sink, then reinstates the replaced one;
 * nested captures must therefore end in reverse order.
 */
#pragma once

#include "core/logging/debug_console.h"

#include <QStringList>

namespace tallora::testing {

// Collects debug-console lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The replaced sink gets no lines meanwhile.
    previous_ = setDebugSink([this](const QString& line) { lines_ << line; });
  }
  ~LogCapture() { setDebugSink(std::move(previous_)); }

  const QStringList& lines() const { return lines_; }
  bool contains(const QString& text) const {
    for (const auto& line : lines_) {
      if (line.contains(text)) return true;
    }
    return false;
  }

 private:
  QStringList lines_;
  DebugSink previous_;
};

}  // namespace tallora::testing
