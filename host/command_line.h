#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tallora::host {

class HostPlatform;

// The longest text WideToUtf8 reads, in UTF-16 units; longer texts are cut.
inline constexpr std::size_t kMaxWideTextLength = 32767;

// UTF-16 text (may be null, ends at its NUL) as UTF-8. Empty for a null or
// empty text and for text that is not valid UTF-16 (a lone surrogate).
std::string WideToUtf8(const char16_t* text);

// The process's arguments without the program path, each as UTF-8, in order.
// An argument that is not valid UTF-16 becomes an empty string; a command line
// that cannot be split gives no arguments.
std::vector<std::string> ReadCommandLineArguments(const HostPlatform& platform);

}  // namespace tallora::host
