#pragma once

#include "presentation/theme/theme_roles.h"

#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace tallora {

// The app's type scale: every piece of text takes one of these sizes, named
// by what it is, instead of a size of its own in a style sheet.
enum class TextStyle {
  overline,  // 11 px bold: column heads, the small capitals over a group
  caption,   // 12 px: helper lines, dates, a fact under a value
  note,      // 13 px: a row's second line, a field's label
  body,      // 14 px: the text of forms, lists and messages
  emphasis,  // 15 px semibold: a card's or a row's name
  subtitle,  // 16 px bold: a section's heading
  title,     // 18 px bold: a page's or a dialog's title
  amount,    // 20 px bold: a total, a key figure
  headline,  // 22 px bold: a form's own heading
  display,   // 28 px heavy: the sign-in screens' heading
};

enum class TextWeight { regular = 400, medium = 500, semibold = 600, bold = 700, heavy = 800 };

// How a piece of text looks: its place on the scale, a weight other than the
// style's own, and a colour role other than the surface's text colour.
struct TextLook {
  TextStyle style = TextStyle::body;
  std::optional<TextWeight> weight;
  std::optional<ColorRole> color;
};

int textPixelSize(TextStyle style);
TextWeight defaultWeight(TextStyle style);
// The font of `style` in `base`'s family (for painted text).
QFont textFont(TextStyle style, std::optional<TextWeight> weight = std::nullopt, QFont base = QFont());
// Gives `widget` the font of `style`.
void setTextStyle(QWidget* widget, TextStyle style, std::optional<TextWeight> weight = std::nullopt);
// Gives `widget` the text colour of `role` in whichever theme it shows, from the
// app's style sheet: no sheet of its own to keep in step with the theme.
void setTextColor(QWidget* widget, ColorRole role);
void setTextLook(QWidget* widget, const TextLook& look);
// A plain-text label of `look`.
QLabel* textLabel(const QString& text, const TextLook& look, QWidget* parent = nullptr);

}  // namespace tallora
