#pragma once

namespace tallora::document_glyphs {

// Icon-font glyphs only the documents' screens draw.
constexpr char16_t removeCircleOutline = 0xe15d;
constexpr char16_t addCircleOutline = 0xe148;
constexpr char16_t tableChart = 0xe265;

}  // namespace tallora::document_glyphs
