/*
 * A tool button that runs a stored action and shows a spinner in place of its icon while busy.
 * setAction sets the action and the busy state together, then updates the enabled state, icon and
 * spinner from them.
 */
#include "presentation/widgets/viewer_action_button.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>

namespace tallora {

ViewerActionButton::ViewerActionButton(const QString& label, char16_t icon, QWidget* parent)
    : QToolButton(parent), spinner_(new ProgressRing(16, AppTheme::accent(), this)), glyph_(icon) {
  setToolTip(label);
  setAccessibleName(label);
  setProperty("variant", "icon");
  setMinimumSize(36, 36);
  setIconSize(QSize(18, 18));
  spinner_->hide();
  connect(this, &QToolButton::clicked, this, [this] {
    if (action_ && !busy_) action_();
  });
}

void ViewerActionButton::setAction(std::function<void()> action, bool busy) {
  action_ = std::move(action);
  busy_ = busy;
  // An empty action disables the button, just as being busy does.
  setEnabled(action_ && !busy_);
  paintIcon();
  spinner_->setVisible(busy_);
}

void ViewerActionButton::paintIcon() {
  // The icon is emptied while busy, so the spinner is not drawn over a glyph.
  setIcon(busy_ ? QIcon() : MaterialIcons::icon(glyph_, palette().color(QPalette::WindowText)));
}

// The glyph is drawn in the text colour: a theme switch draws it again.
void ViewerActionButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintIcon();
}

void ViewerActionButton::resizeEvent(QResizeEvent* event) {
  QToolButton::resizeEvent(event);
  // The spinner is in no layout, so it is centred again at each resize.
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

}  // namespace tallora
