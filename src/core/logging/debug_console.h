#pragma once

#include <QString>

#include <functional>

namespace tallora {

// Writes one line to the debug console. Every diagnostic of the app goes
// through here, one call per line, so tests can capture it.
void debugLog(const QString& line);

using DebugSink = std::function<void(const QString& line)>;

// Replaces where lines go; returns the previous sink. An empty sink restores stderr.
DebugSink setDebugSink(DebugSink sink);

}  // namespace tallora
