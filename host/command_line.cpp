/*
 * Turns the platform's UTF-16 command line into the UTF-8 argument list the app receives. The list
 * is read through HostPlatform, and each argument after the program path is converted on its own,
 * code point by code point. Malformed UTF-16 empties the whole argument instead of yielding
 * partial text.
 */
#include "host/command_line.h"

#include "host/platform/host_platform.h"

namespace tallora::host {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a code point up to 0x10FFFF that is no surrogate; WideToUtf8 rules those out before
// calling.
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace

std::string WideToUtf8(const char16_t* text) {
  if (!text) return {};
  std::size_t length = 0;
  while (length < kMaxWideTextLength && text[length] != u'\0') ++length;

  std::string out;
  // Three bytes per unit is the worst case: a pair spends two units on four bytes.
  out.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    if (isHighSurrogate(unit)) {
      // A pair cut by the length limit counts as a lone surrogate, as the system converter treats it.
      if (i + 1 >= length || !isLowSurrogate(text[i + 1])) return {};
      const char16_t low = text[++i];
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    } else if (isLowSurrogate(unit)) {
      return {};
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::vector<std::string> ReadCommandLineArguments(const HostPlatform& platform) {
  const auto arguments = platform.commandLineArguments();
  if (!arguments) return {};
  std::vector<std::string> result;
  // Element 0 is the program path, which the app never sees.
  for (std::size_t i = 1; i < arguments->size(); ++i) result.push_back(WideToUtf8((*arguments)[i].c_str()));
  return result;
}

}  // namespace tallora::host
