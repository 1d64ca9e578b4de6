#pragma once

#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace tallora::invoice_card {

// The accents of the detail's icons.
constexpr ColorRole kGreen = ColorRole::authorized;
constexpr ColorRole kOrange = ColorRole::pending;
// The history's mark: live, or read once.
constexpr ColorRole kLiveMark = ColorRole::authorized;
constexpr ColorRole kStillMark = ColorRole::onSurfaceVariant;

// The detail's text looks: a value in bold, a muted line beside or under
// it, and a total.
inline constexpr TextLook kStrong{.style = TextStyle::caption, .weight = TextWeight::bold};
inline constexpr TextLook kMuted{.color = ColorRole::onSurfaceVariant};
inline constexpr TextLook kTotal{.style = TextStyle::amount, .weight = TextWeight::semibold};

// An amount as the detail writes it ("$12.50").
QString dollars(double value);
// Long digit strings (access key, authorisation) may break between any two
// digits, so a narrow window wraps them instead of widening the page.
QString breakable(const QString& value);

// Gives `frame` the look of one of the detail's cards.
void styleCard(QFrame* frame);
// `label` wrapping and selectable by mouse, as every text of the detail is.
QLabel* selectable(QLabel* label);
// A muted label on the left and its value on the right; `valueLabel` receives the value's label.
QHBoxLayout* pair(const QString& label, const QString& value, QWidget* parent, bool bold = false,
                  QLabel** valueLabel = nullptr);
// A thin line across a card, or from `indent` pixels in.
QWidget* divider(QWidget* parent, int indent = 0);
// A Material glyph in `colour`.
QLabel* icon(char16_t glyph, ColorRole colour, QWidget* parent, int size = 20);

}  // namespace tallora::invoice_card
