/*
 * Turns code points of an icon font into painted glyphs and QIcons. An icon's engine keeps the
 * code point with either a fixed colour or a role, and settles the colour at each paint, so a role
 * follows the theme. Both ways of drawing end in MaterialIcons::paint, which draws the glyph as
 * centred text.
 */
#include "presentation/theme/material_icons.h"

#include "core/logging/debug_console.h"
#include "presentation/theme/app_theme.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace tallora {
namespace {

const QString kFontPath =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Paints one glyph scaled to the icon's size.
class GlyphIconEngine : public QIconEngine {
 public:
  GlyphIconEngine(char16_t codePoint, QColor color) : codePoint_(codePoint), color_(std::move(color)) {}
  GlyphIconEngine(char16_t codePoint, ColorRole role) : codePoint_(codePoint), role_(role) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor color = role_ ? roleColor(*role_, AppTheme::current()) : color_;
    // Scales the alpha the colour already has: 0.5 becomes 0.19.
    if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.38f);
    MaterialIcons::paint(*painter, rect, codePoint_, color);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new QPixmap starts with undefined pixels, which would show around the glyph.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

 private:
  char16_t codePoint_;
  QColor color_;
  std::optional<ColorRole> role_;
};

}  // namespace

QString MaterialIcons::fontFamily() {
  static const QString family = [] {
    // A failed load gives -1. The static keeps that outcome too: later calls return the empty name
    // without another try.
    const int id = QFontDatabase::addApplicationFont(kFontPath);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
      debugLog(QStringLiteral("[THEME] No se pudo cargar la fuente de iconos: ") + kFontPath);
      return QString();
    }
    return families.first();
  }();
  return family;
}

QFont MaterialIcons::font(int pixelSize) {
  QFont font(fontFamily());
  font.setPixelSize(pixelSize);
  // Keeps Qt from borrowing a missing glyph from another font.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QIcon MaterialIcons::icon(char16_t codePoint, const QColor& color) {
  // The QIcon owns the engine.
  return QIcon(new GlyphIconEngine(codePoint, color));
}

QIcon MaterialIcons::icon(char16_t codePoint, ColorRole role) { return QIcon(new GlyphIconEngine(codePoint, role)); }

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The shorter side, cut to whole pixels: 24 by 18.6 gives 18.
  painter.setFont(font(static_cast<int>(std::min(rect.width(), rect.height()))));
  painter.setPen(color);
  painter.drawText(rect, Qt::AlignCenter, glyph(codePoint));
  painter.restore();
}

}  // namespace tallora
