#pragma once

#include "presentation/theme/theme_roles.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tallora {

// Cards of rows, as the company, capabilities and PDF signing screens show
// them: titled sections of tiles, and the glyphs, colours, pills and badges
// their rows are made of.

// Glyphs the card rows use.
namespace CardGlyphs {
inline constexpr char16_t key = 0xe73c;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t uploadFile = 0xe9fc;
inline constexpr char16_t cloudUpload = 0xe2c3;
inline constexpr char16_t addPhoto = 0xe439;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t badge = 0xea67;
inline constexpr char16_t store = 0xe8d1;
inline constexpr char16_t apartment = 0xea40;
inline constexpr char16_t place = 0xe55f;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t globe = 0xe80b;
inline constexpr char16_t bank = 0xe84f;
inline constexpr char16_t star = 0xe838;
inline constexpr char16_t gavel = 0xe90e;
inline constexpr char16_t draw = 0xe746;
inline constexpr char16_t copy = 0xe14d;
inline constexpr char16_t plan = 0xe7af;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t pointOfSale = 0xf17e;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t expandMore = 0xe5cf;
inline constexpr char16_t expandLess = 0xe5ce;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t domain = 0xe7ee;
inline constexpr char16_t receipt = 0xe8b0;
inline constexpr char16_t science = 0xea4b;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t numbers = 0xeac7;
}  // namespace CardGlyphs

// The card rows' colours, by what they mean.
namespace CardColors {
inline constexpr ColorRole blue = ColorRole::accentText;
inline constexpr ColorRole amber = ColorRole::warning;
inline constexpr ColorRole green = ColorRole::authorized;
inline constexpr ColorRole violet = ColorRole::accentText;
inline constexpr ColorRole teal = ColorRole::authorized;
inline constexpr ColorRole red = ColorRole::refused;
inline constexpr ColorRole grey = ColorRole::onSurfaceVariant;
}  // namespace CardColors

// Small builders of the card rows' pieces.
namespace CardUi {
QLabel* glyph(char16_t codePoint, int pixelSize, ColorRole color, QWidget* parent = nullptr);
// A rounded pill: a glyph (or a dot when 0) and a label in `color` on a faint tint of it.
QWidget* pill(const QString& label, ColorRole color, char16_t codePoint = 0, QWidget* parent = nullptr);
// A rounded square badge tinted with `color`, holding the glyph in `color`.
QWidget* badge(char16_t codePoint, ColorRole color, int size = 36, QWidget* parent = nullptr);
// The "@name" of the faint tint of `color` that still carries text in `color`.
QString tint(ColorRole color);
}  // namespace CardUi

// A titled card of rows: nothing at all without children; hairline dividers
// between rows, starting under the texts of a tile.
class TaxpayerCompanySection : public QWidget {
  Q_OBJECT

 public:
  TaxpayerCompanySection(const QString& title, const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// What a company tile may add to its badge, title and value.
struct TaxpayerCompanyTileOptions {
  QWidget* trailing = nullptr;
  std::function<void()> onTap;
  bool multiline = false;
};

// One row: a coloured badge, the title above the value ("No disponible" for a
// blank value or the word null), an optional trailing view and, when it has an
// action, a chevron, the hand cursor and a hover highlight.
class TaxpayerCompanyTile : public QFrame {
  Q_OBJECT

 public:
  using Options = TaxpayerCompanyTileOptions;
  TaxpayerCompanyTile(char16_t icon, ColorRole iconColor, const QString& title, const QString& value,
                      Options options = {}, QWidget* parent = nullptr);

  static QString shownValue(const QString& value);
  bool isHovered() const { return hovered_; }
  QLabel* valueLabel() const { return value_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintHover();

  std::function<void()> onTap_;
  QLabel* value_ = nullptr;
  bool hovered_ = false;
};

// "Configurado" in green or "Pendiente" in red.
class TaxpayerCompanyStatus : public QWidget {
  Q_OBJECT

 public:
  explicit TaxpayerCompanyStatus(bool isConfigured, QWidget* parent = nullptr);
};

// A tile-like header row that calls `onToggle` when tapped and, when expanded,
// the content below it on a faint tint. It never changes its own state.
class TaxpayerCompanyAccordionTile : public QWidget {
  Q_OBJECT

 public:
  TaxpayerCompanyAccordionTile(char16_t icon, ColorRole iconColor, const QString& title, const QString& subtitle,
                               bool isExpanded, std::function<void()> onToggle, QWidget* content, QWidget* trailing,
                               QWidget* parent = nullptr);

  QWidget* header() const { return header_; }

 private:
  QWidget* header_ = nullptr;
};

}  // namespace tallora
