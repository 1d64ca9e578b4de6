// Feeds arbitrary bytes to the STOMP frame decoder, cut into WebSocket-sized
// pieces, and checks that every frame it accepts survives an encode/decode round trip.
#include "core/errors/app_errors.h"
#include "core/realtime/stomp_frame_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using tallora::StompFrame;
using tallora::StompFrameCodec;

// Every decoded frame must encode and decode back to itself (content-length
// is rewritten by the encoder, so it is left out of the comparison).
void checkRoundTrip(const StompFrame& frame) {
  QByteArray encoded;
  try {
    encoded = StompFrameCodec::encode(frame);
  } catch (const tallora::ArgumentError&) {
    // CONNECTED may hold what cannot be written back; nothing else may.
    if (StompFrameCodec::escapesHeaders(frame.command)) std::abort();
    return;
  }
  StompFrameCodec codec;
  codec.feed(encoded);
  const std::optional<StompFrame> again = codec.next();
  if (!again || again->command != frame.command || again->body != frame.body) std::abort();
  const auto withoutLength = [](tallora::StompHeaders headers) {
    headers.removeIf([](const auto& header) { return header.first == QLatin1String("content-length"); });
    return headers;
  };
  if (withoutLength(again->headers) != withoutLength(frame.headers)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the input is cut into messages.
  const size_t piece = 1 + data[0] % 64;
  StompFrameCodec codec({.maxFrameBytes = 4096, .maxHeaderBytes = 1024, .maxHeaders = 16});
  for (size_t offset = 1; offset < size; offset += piece) {
    const size_t length = std::min(piece, size - offset);
    codec.feed(QByteArrayView(reinterpret_cast<const char*>(data + offset), static_cast<qsizetype>(length)));
    try {
      while (const auto frame = codec.next()) checkRoundTrip(*frame);
    } catch (const tallora::FormatException&) {
      if (codec.bufferedBytes() != 0) std::abort();  // a failure must leave the decoder empty
    }
    if (codec.bufferedBytes() > 4096 + static_cast<qsizetype>(piece)) std::abort();
  }
  return 0;
}
