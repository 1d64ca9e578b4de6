#include "core/auth/session_event_parser.h"

#include <QStringList>

namespace tallora {
namespace {

const QString kRevocationLine = QStringLiteral("event:USER_STATUS_CHANGED");

}  // namespace

bool SessionEventParser::feed(const QByteArray& chunk) {
  buffer_ += decoder_.decode(chunk);
  buffer_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A "\r" at the very end may be the first half of "\r\n": keep it for the next chunk.
  QStringList pieces = buffer_.split(QStringLiteral("\n\n"));
  buffer_ = pieces.takeLast();
  for (const QString& event : pieces) {
    const auto lines = event.split(u'\n');
    for (const QString& line : lines) {
      if (line.trimmed() == kRevocationLine) return true;
    }
  }
  return false;
}

void SessionEventParser::reset() {
  decoder_.resetState();
  buffer_.clear();
}

}  // namespace tallora
