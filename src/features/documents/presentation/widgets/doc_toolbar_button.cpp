/*
 * Makes a checkable icon button whose checked look its creator decides, and puts such buttons
 * together in a rounded frame. Qt toggles a checkable button before it emits clicked, so the
 * handler first turns the state back and then runs the action.
 */
#include "features/documents/presentation/widgets/doc_toolbar_button.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QFrame>
#include <QHBoxLayout>

namespace tallora {

DocToolbarButton::DocToolbarButton(const QString& label, char16_t icon, std::function<void()> action, bool selected,
                                   QWidget* parent)
    : QToolButton(parent) {
  setToolTip(label);
  setAccessibleName(label);
  setFixedSize(36, 34);
  setIconSize(QSize(18, 18));
  setCheckable(true);
  setChecked(selected);
  // An empty std::function converts to false. This test has to come before the connect below,
  // which moves the action away.
  setEnabled(bool(action));
  // By role: the colours of the theme on screen when it is drawn, not of the
  // palette it has before it is placed.
  setIcon(MaterialIcons::icon(icon, selected ? ColorRole::accentText : ColorRole::onSurface));
  AppTheme::setThemedStyleSheet(this, QStringLiteral(
      "QToolButton { border: none; border-radius: 8px; background: transparent; }"
      "QToolButton:checked { background: @surfaceLowest; border: 1px solid @cardBorder; }"
      "QToolButton:hover { background: @onSurfaceFaint; }"));
  connect(this, &QToolButton::clicked, this, [this, action = std::move(action)] {
    setChecked(!isChecked());  // the page decides what is selected
    if (action) action();
  });
}

// The frame comes back without a parent, so the caller has to place it. Adding the buttons to its
// layout makes them its children, and they are deleted with it.
QWidget* DocToolbarButton::group(const QList<QWidget*>& buttons) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("DocToolbarGroup"));
  AppTheme::setThemedStyleSheet(frame, QStringLiteral("#DocToolbarGroup { background: @surfaceLow; border-radius: 10px; }"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  for (QWidget* button : buttons) row->addWidget(button);
  return frame;
}

}  // namespace tallora
