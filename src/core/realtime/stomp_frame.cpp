/*
 * Case-sensitive linear look-ups over the ordered header list; reads and `setHeader` stop at the
 * first match, so later repeats of a name stay in the list but are never returned.
 */
#include "core/realtime/stomp_frame.h"

namespace tallora {

bool StompFrame::hasHeader(const QString& name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return true;
  }
  return false;
}

QString StompFrame::header(const QString& name, const QString& fallback) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return fallback;
}

void StompFrame::setHeader(const QString& name, const QString& value) {
  for (auto& [key, current] : headers) {
    if (key == name) {
      current = value;
      return;
    }
  }
  headers.append({name, value});
}

}  // namespace tallora
