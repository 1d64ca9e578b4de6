/*
 * Supplies the building blocks the dashboard's widgets share, from card frames and dividers to
 * navigation calls, and keeps no state. `card` and `divider` only mark their widgets with a
 * property, and the rules from `styleSheet` give them their look, so that sheet must be in force
 * where they are used. `iconSquare` and `pill` carry their own sheets.
 */
#include "features/dashboard/presentation/widgets/dashboard_ui.h"

#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

// Measures the whole window and not the widget, so widgets of one window agree whatever their own
// size.
bool DashboardUi::isNarrow(const QWidget* widget) { return widget->window()->width() < kNarrowBelow; }

QString DashboardUi::styleSheet() {
  return QStringLiteral(
      "QFrame[dashCard=\"true\"] { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 16px; }"
      "QWidget[dashDivider=\"true\"] { background: @divider; border: none; }");
}

QFrame* DashboardUi::card(QWidget* parent) {
  auto* frame = new QFrame(parent);
  // The name and value must match the selector in `styleSheet`. Set at creation, because a change
  // after styling shows only once the widget is polished again.
  frame->setProperty("dashCard", true);
  frame->setAttribute(Qt::WA_StyledBackground);
  return frame;
}

QLabel* DashboardUi::iconSquare(char16_t glyph, ColorRole color, int size, QWidget* parent) {
  auto* icon = new QLabel(MaterialIcons::glyph(glyph), parent);
  icon->setFont(MaterialIcons::font(size / 2 + 2));
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(size, size);
  // The first `arg` fills %1 and %2 in one pass, the second %3. Size 32 gives a radius of 32 / 4 +
  // 2 = 10 and a glyph size of 18.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; border: none; }")
                                          .arg(roleName(color), roleName(softRoleOf(color)))
                                          .arg(size / 4 + 2));
  // Lets clicks through to whatever the icon lies on.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  return icon;
}

QLabel* DashboardUi::pill(const QString& text, ColorRole color, QWidget* parent) {
  QLabel* label = textLabel(text, {.style = TextStyle::overline, .weight = TextWeight::heavy}, parent);
  AppTheme::setThemedStyleSheet(
      label, QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px; border: none; }")
                 .arg(roleName(color), roleName(softRoleOf(color))));
  // Keeps the pill at its text's size where a layout would stretch it.
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

// The holder has no parent, so the caller must place it in a layout or scroll area. The closing
// stretch takes the spare height and has to stay last: DashboardColumns inserts its cards ahead of
// it.
QWidget* DashboardUi::column(const QList<QWidget*>& cards, QMargins margins) {
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(margins);
  layout->setSpacing(kCardGap);
  for (QWidget* card : cards) layout->addWidget(card);
  layout->addStretch(1);
  return holder;
}

// Only the line inside is indented, on the left; the holder itself still spans the full width.
QWidget* DashboardUi::divider(int indent, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(indent, 0, 0, 0);
  auto* line = new QWidget(holder);
  line->setProperty("dashDivider", true);
  line->setAttribute(Qt::WA_StyledBackground);
  line->setFixedHeight(1);
  row->addWidget(line);
  holder->setFixedHeight(1);
  return holder;
}

// Does nothing when no navigator is found for `from`.
void DashboardUi::push(const QWidget* from, const QString& routeName, const QHash<QString, QString>& parameters) {
  if (AppNavigator* router = AppNavigator::of(from)) router->pushNamed(routeName, parameters);
}

void DashboardUi::go(const QWidget* from, const QString& location) {
  if (AppNavigator* router = AppNavigator::of(from)) router->go(location);
}

}  // namespace tallora
