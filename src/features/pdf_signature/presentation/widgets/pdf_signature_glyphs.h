/*
 * Gives each icon of the signing widgets a compile-time constant that callers pass to
 * MaterialIcons for an icon or a text glyph; char16_t holds one UTF-16 unit, so a code point above
 * 0xffff would not fit.
 */
#pragma once

namespace tallora::PdfSignatureGlyphs {

// Material icon code points the signing screens draw.
inline constexpr char16_t draw = 0xe746;
inline constexpr char16_t swap = 0xe8d4;
inline constexpr char16_t upload = 0xe2c6;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t download = 0xe2c4;
inline constexpr char16_t pdf = 0xe415;
inline constexpr char16_t zoomOut = 0xe15b;
inline constexpr char16_t zoomIn = 0xe145;
inline constexpr char16_t fit = 0xea10;
inline constexpr char16_t fullscreen = 0xe5d0;
inline constexpr char16_t fullscreenExit = 0xe5d1;
inline constexpr char16_t move = 0xe89f;
inline constexpr char16_t resize = 0xf1ce;
inline constexpr char16_t more = 0xe5d4;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t arrowForward = 0xe5c8;

}  // namespace tallora::PdfSignatureGlyphs
