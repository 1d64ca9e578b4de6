#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace tallora::invoice_card {

// The accents of the detail's icons and tiles, the same in both themes.
inline const QColor kGreen = QColor(0xFF34C759);
inline const QColor kOrange = QColor(0xFFFF9500);
inline const QColor kRed = QColor(0xFFFF3B30);
inline const QColor kBlue = QColor(0xFF007AFF);
// The history's mark: live, or read once.
inline const QColor kLiveMark = QColor(0xFF30D158);
inline const QColor kStillMark = QColor(0xFF8E8E93);

// An amount as the detail writes it ("$12.50").
QString dollars(double value);
// Long digit strings (access key, authorisation) may break between any two
// digits, so a narrow window wraps them instead of widening the page.
QString breakable(const QString& value);

// Gives `frame` the look of one of the detail's cards.
void styleCard(QFrame* frame);
// A selectable, wrapping label, with a text role and bold when asked.
QLabel* text(const QString& value, QWidget* parent, const char* role = nullptr, bool bold = false);
// A muted label on the left and its value on the right; `valueLabel` receives the value's label.
QHBoxLayout* pair(const QString& label, const QString& value, QWidget* parent, bool bold = false,
                  QLabel** valueLabel = nullptr);
// A Material glyph in `colour`.
QLabel* icon(char16_t glyph, const QColor& colour, QWidget* parent, int size = 20);

}  // namespace tallora::invoice_card
