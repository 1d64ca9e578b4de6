/*
 * Names the glyphs of the icon font and offers the ways to draw them: as a QIcon, as a font with a
 * one-character string, or straight onto a painter. A caller passes one of the constants; icon()
 * wraps it in an icon that later draws itself through paint(), and paint() joins font() and
 * glyph() into centred text. All members are static, so no object is needed, and the state they
 * share is the family name that fontFamily() remembers.
 */
#pragma once

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// These two appear here only as references, so a declaration is enough; code that calls paint()
// needs their full headers.
class QPainter;
class QRectF;

namespace tallora {

// The Material icon font and the glyphs the app draws with it. The font is
// loaded once, on first use; without it icons draw nothing and one line is logged.
class MaterialIcons {
 public:
  // Code points of the glyphs in use.
  static constexpr char16_t close = 0xe5cd;
  // The constants lie in Unicode's Private Use Area (U+E000 to U+F8FF), where each font places
  // signs of its own, so they show the right picture only in this font. They also fit one UTF-16
  // unit, as char16_t and glyph() require: a code point above U+FFFF would need a surrogate pair.
  static constexpr char16_t cropSquare = 0xe3c6;
  static constexpr char16_t dashboard = 0xe871;
  // A glyph of its own, next to `error` (0xe000), not a drawing style of it.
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
  static constexpr char16_t add = 0xe145;
  static constexpr char16_t pictureAsPdf = 0xe415;
  // Sign-in screens.
  static constexpr char16_t arrowBack = 0xe5c4;
  static constexpr char16_t arrowForward = 0xe5c8;
  static constexpr char16_t check = 0xe5ca;
  static constexpr char16_t checkCircle = 0xe86c;
  static constexpr char16_t chevronRight = 0xe5cc;
  static constexpr char16_t fingerprint = 0xe90d;
  static constexpr char16_t link = 0xe157;
  static constexpr char16_t linkOff = 0xe16f;
  static constexpr char16_t lock = 0xe897;
  static constexpr char16_t lockOpen = 0xe898;
  static constexpr char16_t lockReset = 0xeade;
  static constexpr char16_t login = 0xea77;
  static constexpr char16_t mail = 0xe158;
  static constexpr char16_t markEmailRead = 0xf18c;
  static constexpr char16_t refresh = 0xe5d5;
  static constexpr char16_t send = 0xe163;
  static constexpr char16_t visibility = 0xe8f4;
  static constexpr char16_t visibilityOff = 0xe8f5;
  // Navigation, sidebar and title bar.
  static constexpr char16_t business = 0xe0af;
  static constexpr char16_t notifications = 0xe7f4;
  static constexpr char16_t inventory2 = 0xe1a1;
  static constexpr char16_t percent = 0xeb58;
  static constexpr char16_t category = 0xe574;
  static constexpr char16_t pointOfSale = 0xf17e;
  static constexpr char16_t receipt = 0xe8b0;
  static constexpr char16_t noteAdd = 0xe89c;
  static constexpr char16_t description = 0xe873;
  static constexpr char16_t assessment = 0xe85c;
  static constexpr char16_t shoppingCart = 0xe8cc;
  static constexpr char16_t localShipping = 0xe558;
  static constexpr char16_t people = 0xe7fb;
  static constexpr char16_t insights = 0xf092;
  static constexpr char16_t adminPanelSettings = 0xef3d;
  static constexpr char16_t settings = 0xe8b8;
  static constexpr char16_t expandMore = 0xe5cf;
  static constexpr char16_t doubleArrowLeft = 0xeac3;
  static constexpr char16_t doubleArrowRight = 0xeac9;
  // Customers and forms.
  static constexpr char16_t personAdd = 0xe7fe;
  static constexpr char16_t personOutline = 0xe7ff;
  static constexpr char16_t groups = 0xf233;
  static constexpr char16_t edit = 0xe3c9;
  static constexpr char16_t deleteOutline = 0xe92e;
  static constexpr char16_t warningAmber = 0xf083;
  static constexpr char16_t error = 0xe000;
  static constexpr char16_t badge = 0xea67;
  static constexpr char16_t locationOn = 0xe0c8;
  static constexpr char16_t phone = 0xe0cd;
  static constexpr char16_t chevronLeft = 0xe5cb;
  static constexpr char16_t firstPage = 0xe5dc;
  static constexpr char16_t lastPage = 0xe5dd;
  static constexpr char16_t travelExplore = 0xe2db;
  static constexpr char16_t storefront = 0xea12;
  static constexpr char16_t editNote = 0xe745;
  // Pages, forms and document screens.
  static constexpr char16_t addShoppingCart = 0xe854;
  static constexpr char16_t arrowDownward = 0xe5db;
  static constexpr char16_t attachMoney = 0xe227;
  static constexpr char16_t autoAwesome = 0xe65f;
  static constexpr char16_t cloudOff = 0xe2c1;
  static constexpr char16_t code = 0xe86f;
  // `delete` is a C++ keyword, hence the longer name.
  static constexpr char16_t deleteIcon = 0xe872;
  static constexpr char16_t download = 0xf090;
  static constexpr char16_t fileDownload = 0xe2c4;
  static constexpr char16_t flight = 0xe539;
  static constexpr char16_t history = 0xe889;
  static constexpr char16_t info = 0xe88e;
  static constexpr char16_t label = 0xe892;
  static constexpr char16_t localOffer = 0xe54e;
  static constexpr char16_t logout = 0xe9ba;
  static constexpr char16_t mic = 0xe029;
  static constexpr char16_t moreHoriz = 0xe5d3;
  static constexpr char16_t moreVert = 0xe5d4;
  static constexpr char16_t notes = 0xe26c;
  static constexpr char16_t print = 0xe8ad;
  static constexpr char16_t qrCode = 0xef6b;
  static constexpr char16_t qrCodeScanner = 0xf206;
  static constexpr char16_t radioButtonUnchecked = 0xe836;
  static constexpr char16_t receiptLong = 0xef6e;
  static constexpr char16_t save = 0xe161;
  static constexpr char16_t science = 0xea4b;
  static constexpr char16_t searchOff = 0xea76;
  static constexpr char16_t share = 0xe80d;
  static constexpr char16_t shoppingBag = 0xf1cc;
  static constexpr char16_t straighten = 0xe41c;
  static constexpr char16_t swapHoriz = 0xe8d4;
  static constexpr char16_t sync = 0xe627;
  static constexpr char16_t tune = 0xe429;
  static constexpr char16_t work = 0xe8f9;

  // The family name as the font database knows it, or an empty string when the font could not be
  // loaded. Qt's font database needs the application object, so the first call must come after
  // that is made.
  static QString fontFamily();
  // Sized in pixels, not points, so a glyph can be matched to a box measured in the same unit.
  static QFont font(int pixelSize);
  // One UTF-16 unit as a string; it has to be drawn with font() to show the icon.
  static QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }

  // An icon that draws the glyph in `color` (faded when disabled).
  static QIcon icon(char16_t codePoint, const QColor& color);
  // An icon in the colour of `role` in the theme on screen when it is drawn.
  static QIcon icon(char16_t codePoint, ColorRole role);
  // Centres the glyph in `rect` at the size of the shorter side: a 24 by 16 box gets a 16 px
  // glyph. The painter gets its font, pen and hints back afterwards. `color` is used as given,
  // since the fading of disabled icons happens in the icon's engine before this call.
  static void paint(QPainter& painter, const QRectF& rect, char16_t codePoint, const QColor& color);
};

}  // namespace tallora
