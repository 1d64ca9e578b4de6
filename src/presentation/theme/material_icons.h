#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace tallora {

// The Material icon font and the glyphs the app draws with it. The font is
// loaded once, on first use; without it icons draw nothing and one line is logged.
class MaterialIcons {
 public:
  // Code points of the glyphs in use.
  static constexpr char16_t close = 0xe5cd;
  static constexpr char16_t cropSquare = 0xe3c6;
  static constexpr char16_t dashboard = 0xe871;
  static constexpr char16_t errorOutline = 0xe001;
  static constexpr char16_t filterNone = 0xe3e0;
  static constexpr char16_t home = 0xe88a;
  static constexpr char16_t infoOutline = 0xe88f;
  static constexpr char16_t minimize = 0xe931;
  static constexpr char16_t search = 0xe8b6;
  static constexpr char16_t schedule = 0xe8b5;
  static constexpr char16_t person = 0xe7fd;
  static constexpr char16_t inventory = 0xe179;
  static constexpr char16_t requestQuote = 0xf1b6;
  static constexpr char16_t newspaper = 0xeb81;

  static QString fontFamily();
  static QFont font(int pixelSize);
  static QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }

  // An icon that draws the glyph in `color` (faded when disabled).
  static QIcon icon(char16_t codePoint, const QColor& color);
  static void paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color);
};

}  // namespace tallora
