/*
 * A line edit with a leading search icon and a trailing clear action that report to the caller
 * through signals instead of searching or clearing themselves. User edits leave as changed, and a
 * press on the clear action leaves as clearRequested.
 */
#include "presentation/widgets/desktop_table_search_field.h"

#include "presentation/theme/material_icons.h"

#include <QAction>
#include <QEvent>

namespace tallora {

DesktopTableSearchField::DesktopTableSearchField(const QString& hintText, QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("DesktopTableSearchField"));
  setPlaceholderText(hintText);
  setClearButtonEnabled(false);
  searchAction_ = addAction(QIcon(), QLineEdit::LeadingPosition);
  clearAction_ = addAction(QIcon(), QLineEdit::TrailingPosition);
  clearAction_->setObjectName(QStringLiteral("DesktopTableSearchFieldClear"));
  clearAction_->setToolTip(QStringLiteral("Limpiar búsqueda"));
  clearAction_->setVisible(false);
  connect(clearAction_, &QAction::triggered, this, &DesktopTableSearchField::clearRequested);
  connect(this, &QLineEdit::textEdited, this, &DesktopTableSearchField::changed);
  // textChanged also fires for setText, unlike textEdited above, so text set by the caller shows
  // the clear action without emitting changed.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { clearAction_->setVisible(!text.isEmpty()); });
  updateIcons();
}

void DesktopTableSearchField::changeEvent(QEvent* event) {
  // The icons are built for one colour, so a new palette or style needs new ones.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) updateIcons();
  QLineEdit::changeEvent(event);
}

void DesktopTableSearchField::updateIcons() {
  QColor color = palette().color(QPalette::Text);
  color.setAlphaF(0.7f);
  searchAction_->setIcon(MaterialIcons::icon(MaterialIcons::search, color));
  clearAction_->setIcon(MaterialIcons::icon(MaterialIcons::close, color));
}

}  // namespace tallora
