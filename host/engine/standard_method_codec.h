#pragma once

// The codec is shared with the app library, which speaks it on its side of the
// channels; the host compiles its own copy of the source.
#include "src/platform/engine/standard_method_codec.h"

namespace tallora::host {

using tallora::CodecError;
using tallora::MethodCall;
using tallora::MethodEnvelope;
using tallora::StandardMethodCodec;

}  // namespace tallora::host
