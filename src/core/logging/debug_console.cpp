/*
 * Routes diagnostic lines to one replaceable process-wide sink, or to stderr while it is empty,
 * flushing after each line so output survives a later crash.
 */
#include "core/logging/debug_console.h"

#include <cstdio>

namespace tallora {
namespace {

DebugSink& currentSink() {
  static DebugSink sink;
  return sink;
}

}  // namespace

void debugLog(const QString& line) {
  if (const auto& sink = currentSink()) {
    sink(line);
    return;
  }
  const QByteArray utf8 = line.toUtf8();
  std::fprintf(stderr, "%s\n", utf8.constData());
  std::fflush(stderr);
}

DebugSink setDebugSink(DebugSink sink) {
  DebugSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace tallora
