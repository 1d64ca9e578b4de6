#pragma once

#include "presentation/theme/app_theme.h"

#include <QColor>
#include <QGradientStops>
#include <QtGlobal>

#include <array>

namespace tallora {

// Colours that draw rather than say something: a chart's series, the brand's
// gradients, the hues that tell kinds apart and the camera. They are
// no roles (nothing in them changes between the themes: each sits on a fill
// of its own or is bright enough on either page), and they live here, named,
// so no screen keeps colours of its own. What says something (a state, the
// accent, a surface, text) is a role of theme_roles.h instead.

// The charts' series, the highlighted bar and the axis texts.
struct ChartPalette {
  static constexpr std::array<QRgb, 9> kSeries{0xFF4F7CFF, 0xFF20BFA9, 0xFFFFA928, 0xFF9B72FF, 0xFFE0578C,
                                               0xFF18A4B8, 0xFF12A87A, 0xFFE88918, 0xFF655BFF};
  // The series colour at `position`, cycling (negative positions too).
  static QColor series(qsizetype position) {
    const auto size = qsizetype(kSeries.size());
    return QColor::fromRgba(kSeries[std::size_t(((position % size) + size) % size)]);
  }
  // The documents' status chart: bright slices (a chart's fills, where the
  // state roles are tones for text).
  static QColor valid() { return QColor(0x31, 0xA2, 0x4C); }
  static QColor pending() { return QColor(0xF7, 0xB9, 0x28); }
  static QColor rejected() { return QColor(0xFA, 0x38, 0x3E); }
  // Axis labels and, faint, grid lines: mid grey reads on either page.
  static QColor axis() { return QColor(0x9E, 0x9E, 0x9E); }
  // The current period: its bar (bottom to top), its legend dot, and the
  // mark on the bar's top (a pale ring round a violet dot).
  static QColor highlight() { return QColor(0x16, 0x88, 0xFF); }
  static QGradientStops highlightBar() {
    return {{0, QColor(0x17, 0x34, 0x5C)}, {0.5, highlight()}, {1, QColor(0x71, 0xBE, 0xFF)}};
  }
  static QColor markRing() { return QColor(0xF0, 0xEC, 0xFF); }
  static QColor markDot() { return QColor(0x65, 0x5B, 0xFF); }
};

// The brand's drawn surfaces: the voice buttons' turning discs and their
// glow, the sales card's receipt, and the sign-in picture.
struct BrandGradient {
  static QColor blue() { return AppTheme::brandBlue; }
  // The assistant's button.
  static QColor assistantGlow() { return QColor(0x67, 0x50, 0xFF); }
  static QGradientStops assistantDisc() {
    return {{0, blue()}, {0.25, assistantGlow()}, {0.5, QColor(0x8A, 0x4D, 0xFF)}, {0.75, QColor(0x00, 0xB8, 0xD9)},
            {1, blue()}};
  }
  // The point of sale's push-to-talk button.
  static QColor voiceGlow() { return QColor(0x7C, 0x3A, 0xED); }
  static QGradientStops voiceDisc() {
    return {{0, blue()}, {0.25, voiceGlow()}, {0.5, QColor(0xA8, 0x55, 0xF7)}, {0.75, QColor(0x06, 0xB6, 0xD4)},
            {1, blue()}};
  }
  // The receipt card on the sales card, top left to bottom right.
  static QGradientStops receipt() { return {{0, QColor(0x16, 0x88, 0xFF)}, {1, QColor(0x0B, 0x4F, 0xBF)}}; }
  // The sign-in picture: the blue field (until the collage is decoded), the
  // night-blue shade that rises from its foot, and the white words on it.
  static QColor showcaseInk() { return QColor(0xFF, 0xFF, 0xFF); }
  static QGradientStops showcaseShade() {
    return {{0, QColor(2, 12, 40, 0)}, {0.5, QColor(2, 12, 40, 30)}, {1, QColor(2, 12, 40, 215)}};
  }
  // The even shade over the picture when it is a short band, whose words
  // stand over its light middle.
  static QColor showcaseBandShade() { return QColor(2, 12, 40, 150); }
};

// A hue as a glyph and the soft disc under it, in each theme.
struct KindHue {
  QColor ink;
  QColor soft;
};

// The users' roles, told apart on their badges (the label on a 12 % tint).
struct UserRoleHues {
  static QColor owner() { return QColor(0x7C, 0x5C, 0xFC); }
  static QColor accountant() { return QColor(0x0A, 0x84, 0xFF); }
  static QColor cashier() { return QColor(0x12, 0xA8, 0x7A); }
  static QColor other() { return QColor(0x66, 0x70, 0x85); }
};

// The customers' identification kinds: a glyph on its soft disc, each
// tuned for the light and the dark page.
struct CustomerIdHues {
  enum Kind { finalConsumer, ruc, cedula, passport, foreign, tax, other };
  static KindHue of(Kind kind, bool dark) {
    struct Pair {
      QRgb ink, soft, darkInk, darkSoft;
    };
    static constexpr Pair kPairs[] = {
        {0x1565C0, 0xE3F2FD, 0x64B5F6, 0x172F43}, {0x7652C7, 0xEFE9FB, 0xB79AF4, 0x30274A},
        {0x168553, 0xE1F5EB, 0x69D59C, 0x17392C}, {0xD97706, 0xFFF0DC, 0xFFB86C, 0x49301A},
        {0x07849A, 0xE0F5F8, 0x67D4E8, 0x16383D}, {0xB86B00, 0xFFF1DA, 0xF0B96D, 0x44331C},
        {0x60758A, 0xE9EEF3, 0x9EAFBF, 0x29343E},
    };
    const Pair& pair = kPairs[kind];
    return {QColor::fromRgb(dark ? pair.darkInk : pair.ink), QColor::fromRgb(dark ? pair.darkSoft : pair.soft)};
  }
};

// The camera's view is dark whatever the theme: its black before the first
// frame, the dim around the scanning window, and the controls on it (light
// glyphs on a dark glass, light glass when on).
struct CameraColors {
  static QColor background() { return QColor(0, 0, 0); }
  static QColor dim() { return QColor(0, 0, 0, 147); }
  static QColor ink() { return QColor(0xFF, 0xFF, 0xFF); }
  static QColor control() { return QColor(0, 0, 0, 114); }
  static QColor controlOn() { return QColor(255, 255, 255, 76); }
};

// The customer display's own look: a second screen facing the customer,
// with its light or dark face, in the brand's blue and the success green.
struct CustomerDisplayPalette {
  QColor accent;
  QColor success;
  QColor background;
  QColor card;
  QColor border;
  QColor text;
  QColor muted;
  // A step not reached yet.
  QColor pending;
  // Glyphs and texts on the accent or the success green.
  QColor onFill;

  static CustomerDisplayPalette of(bool dark) {
    CustomerDisplayPalette p;
    p.accent = BrandGradient::blue();
    p.success = QColor(0x31, 0xA2, 0x4C);
    p.onFill = QColor(0xFF, 0xFF, 0xFF);
    p.background = dark ? QColor(0x0D, 0x0F, 0x12) : QColor(0xF5, 0xF6, 0xF8);
    p.card = dark ? QColor(0x17, 0x1A, 0x1F) : QColor(0xFF, 0xFF, 0xFF);
    p.border = dark ? QColor(0x2A, 0x2E, 0x35) : QColor(0xE3, 0xE6, 0xEB);
    p.text = dark ? QColor(0xF1, 0xF3, 0xF5) : QColor(0x1C, 0x1E, 0x21);
    p.muted = dark ? QColor(0x9A, 0xA1, 0xAB) : QColor(0x65, 0x6B, 0x73);
    p.pending = dark ? QColor(0x3A, 0x3F, 0x47) : QColor(0xD5, 0xD9, 0xDF);
    return p;
  }
};

}  // namespace tallora
