// Feeds the session event stream parser arbitrary bytes, whole and cut into
// pieces, with small limits so that refusals are reached. However the bytes
// are cut, the parser must find a revocation exactly when it does for the
// whole input, refuse the stream when it does, and keep no more than one line.
#include "core/auth/session_event_parser.h"
#include "core/errors/app_errors.h"
#include "fuzz_input.h"

#include <algorithm>

using tallora::FormatException;
using tallora::SessionEventParser;
using tallora::fuzz::require;

namespace {

constexpr SessionEventParser::Limits kLimits{.maxLineBytes = 256, .maxEventBytes = 1024};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const QByteArray input = tallora::fuzz::bytesOf(data + 1, size - 1).toByteArray();

  SessionEventParser whole(kLimits);
  bool wholeRevoked = false;
  bool wholeRefused = false;
  try {
    wholeRevoked = whole.feed(input);
  } catch (const FormatException&) {
    wholeRefused = true;
  }
  require(whole.bufferedBytes() <= kLimits.maxLineBytes + 1);

  SessionEventParser cut(kLimits);
  bool cutRevoked = false;
  bool cutRefused = false;
  for (qsizetype at = 0; at < input.size() && !cutRefused; at += static_cast<qsizetype>(piece)) {
    try {
      cutRevoked = cut.feed(input.sliced(at, std::min<qsizetype>(piece, input.size() - at))) || cutRevoked;
    } catch (const FormatException&) {
      cutRefused = true;
      require(cut.bufferedBytes() == 0);
    }
    require(cut.bufferedBytes() <= kLimits.maxLineBytes + 1);
  }
  require(wholeRevoked == cutRevoked);
  require(!wholeRefused || cutRefused);
  return 0;
}
