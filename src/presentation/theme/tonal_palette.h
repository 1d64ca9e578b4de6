#pragma once

#include <QColor>

namespace tallora {

// A Material-style tonal palette: one hue and chroma, drawn at any tone from
// 0 (black) to 100 (white).
//
// Tone is CIE L* (perceived lightness) as in Material's HCT; hue and chroma
// are OKLCH's, which keeps a blue source blue across tones where CIELAB drifts
// towards purple. A colour outside sRGB loses chroma, never lightness or hue.
class TonalPalette {
 public:
  TonalPalette(double hueDegrees, double chroma);
  // The hue and chroma of an sRGB colour.
  static TonalPalette of(const QColor& color);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  QColor tone(double tone) const;

 private:
  double hue_;
  double chroma_;
};

}  // namespace tallora
