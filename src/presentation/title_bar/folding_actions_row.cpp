#include "presentation/title_bar/folding_actions_row.h"

#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_menu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace tallora {
namespace {

bool isField(const QWidget* action) {
  return qobject_cast<const QLineEdit*>(action) || action->findChild<QLineEdit*>() != nullptr;
}

// The buttons an action holds (or is), in their order on screen.
QList<QAbstractButton*> buttonsOf(QWidget* action) {
  if (auto* button = qobject_cast<QAbstractButton*>(action)) return {button};
  QList<QAbstractButton*> buttons;
  for (QAbstractButton* button : action->findChildren<QAbstractButton*>()) {
    if (!button->isHidden()) buttons << button;
  }
  return buttons;
}

// The least a field (a page's search) shrinks to before any button folds.
constexpr int kFieldFloor = 200;

// The width a field asks for: the fixed or greatest width a page gave it.
int fieldWish(const QWidget* field) {
  return field->maximumWidth() < QWIDGETSIZE_MAX ? field->maximumWidth() : field->sizeHint().width();
}

// The width an action asks for in the row: a fixed or least width of its own
// can be more than its size hint.
int widthOf(const QWidget* action) {
  if (isField(action)) return fieldWish(action);
  return std::max({action->sizeHint().width(), action->minimumSizeHint().width(), action->minimumWidth()});
}

// The least width an action takes while it shows.
int leastWidthOf(const QWidget* action) {
  return isField(action) ? std::min(fieldWish(action), kFieldFloor) : widthOf(action);
}

QString nameOf(const QAbstractButton* button) {
  for (const QString& name : {button->text(), button->accessibleName(), button->toolTip()}) {
    // An icon font's glyph is no name a user can read.
    if (!name.trimmed().isEmpty() && !(name.size() == 1 && name.front().unicode() >= 0xe000)) return name;
  }
  return {};
}

}  // namespace

FoldingActionsRow::FoldingActionsRow(int spacing, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PageActions"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(spacing);
  overflow_ = new TitleBarAction(MaterialIcons::moreVert, QStringLiteral("Más acciones"), this);
  overflow_->setObjectName(QStringLiteral("PageActionsOverflow"));
  overflow_->hide();
  row_->addWidget(overflow_);
  menu_ = new AppMenu(this);
  menu_->setObjectName(QStringLiteral("PageActionsOverflowMenu"));
  connect(menu_, &QMenu::aboutToShow, this, &FoldingActionsRow::fillMenu);
  // Filled first, so the menu's right edge can be lined up with the button's.
  connect(overflow_, &QAbstractButton::clicked, this, [this] {
    fillMenu();
    menu_->popup(overflow_->mapToGlobal(QPoint(overflow_->width() - menu_->sizeHint().width(), overflow_->height())));
  });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FoldingActionsRow::setActions(const QList<QWidget*>& actions) {
  if (actions == this->actions()) {
    // A page that shows its actions again as it renders leaves the folded ones in the menu.
    for (const Shown& shown : shown_) {
      if (shown.action && shown.folded) shown.action->hide();
    }
    return;
  }
  for (const Shown& old : shown_) {
    if (!old.action) continue;
    row_->removeWidget(old.action);
    if (actions.contains(old.action.data())) continue;
    old.action->hide();
    if (old.home) {
      old.action->setParent(old.home);
    } else {
      old.action->deleteLater();
    }
  }
  QList<Shown> next;
  for (QWidget* action : actions) {
    if (!action) continue;
    QPointer<QWidget> home;
    for (const Shown& old : shown_) {
      if (old.action == action) home = old.home;
    }
    if (!home && action->parentWidget() != this) home = action->parentWidget();
    row_->insertWidget(row_->count() - 1, action);
    // A field gives up width down to the floor before any button folds.
    if (isField(action)) action->setMinimumWidth(leastWidthOf(action));
    action->show();
    next.append({action, home, false});
  }
  shown_ = next;
  fold();
}

QList<QWidget*> FoldingActionsRow::actions() const {
  QList<QWidget*> list;
  for (const Shown& shown : shown_) {
    if (shown.action) list.append(shown.action);
  }
  return list;
}

QList<QWidget*> FoldingActionsRow::foldedActions() const {
  QList<QWidget*> list;
  for (const Shown& shown : shown_) {
    if (shown.action && shown.folded) list.append(shown.action);
  }
  return list;
}

QList<const FoldingActionsRow::Shown*> FoldingActionsRow::offered() const {
  QList<const Shown*> list;
  for (const Shown& shown : shown_) {
    if (shown.action && (shown.folded || !shown.action->isHidden())) list.append(&shown);
  }
  return list;
}

QSize FoldingActionsRow::sizeHint() const {
  int width = 0;
  int height = overflow_->sizeHint().height();
  for (const Shown* shown : offered()) {
    width += widthOf(shown->action) + row_->spacing();
    height = std::max(height, shown->action->sizeHint().height());
  }
  return {std::max(0, width - row_->spacing()), height};
}

QSize FoldingActionsRow::minimumSizeHint() const {
  int width = 0;
  bool folds = false;
  for (const Shown* shown : offered()) {
    if (isField(shown->action)) {
      width += leastWidthOf(shown->action) + row_->spacing();
    } else {
      folds = true;
    }
  }
  if (folds) width += overflow_->sizeHint().width() + row_->spacing();
  return {std::max(0, width - row_->spacing()), sizeHint().height()};
}

int FoldingActionsRow::widthBeside(const QHBoxLayout* bar, const QList<const QWidget*>& flexible) const {
  int others = bar->contentsMargins().left() + bar->contentsMargins().right();
  for (int i = 0; i < bar->count(); ++i) {
    const QWidget* widget = bar->itemAt(i)->widget();
    if (!widget || widget->isHidden()) continue;
    if (widget != this) others += bar->spacing();
    if (widget != this && !flexible.contains(widget)) others += widget->sizeHint().width();
  }
  return others;
}

void FoldingActionsRow::fitBeside(const QHBoxLayout* bar, const QList<const QWidget*>& flexible, int titleNeeds) {
  const int room = std::max(minimumSizeHint().width(), bar->parentWidget()->width() - widthBeside(bar, flexible) - titleNeeds);
  if (maximumWidth() != room) setMaximumWidth(room);
}

int FoldingActionsRow::titleRoom(const QHBoxLayout* bar, const QList<const QWidget*>& flexible) const {
  return bar->parentWidget()->width() - widthBeside(bar, flexible) - minimumSizeHint().width();
}

void FoldingActionsRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fold();
}

// A change in what an action asks for (a new label, an action the page hid)
// folds the row again, and tells the bar the row's wishes changed.
bool FoldingActionsRow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest) {
    fold();
    if (sizeHint() != lastHint_) {
      lastHint_ = sizeHint();
      updateGeometry();
    }
  }
  return handled;
}

void FoldingActionsRow::fold() {
  const QList<const Shown*> all = offered();
  // Folding order: spacers, then buttons from the left; fields stay.
  QList<const Shown*> order;
  for (const Shown* shown : all) {
    if (!isField(shown->action) && buttonsOf(shown->action).isEmpty()) order << shown;
  }
  for (const Shown* shown : all) {
    if (!isField(shown->action) && !order.contains(shown)) order << shown;
  }
  // Fields at their floor: they give up width before a button folds.
  int needed = 0;
  for (const Shown* shown : all) needed += leastWidthOf(shown->action) + row_->spacing();
  needed = std::max(0, needed - row_->spacing());
  QList<const Shown*> folding;
  const int overflowWidth = overflow_->sizeHint().width() + row_->spacing();
  for (const Shown* shown : order) {
    if (needed + (folding.isEmpty() ? 0 : overflowWidth) <= width()) break;
    needed -= leastWidthOf(shown->action) + row_->spacing();
    folding << shown;
  }
  // A row of spacers alone needs no menu.
  bool menuNeeded = false;
  for (Shown& shown : shown_) {
    const bool fold = folding.contains(&shown);
    if (fold && !buttonsOf(shown.action).isEmpty()) menuNeeded = true;
    if (fold == shown.folded || !shown.action) continue;
    shown.folded = fold;
    shown.action->setVisible(!fold);
  }
  if (overflow_->isVisibleTo(this) != menuNeeded) overflow_->setVisible(menuNeeded);
}

void FoldingActionsRow::fillMenu() {
  menu_->clear();
  for (QWidget* action : foldedActions()) {
    for (QAbstractButton* button : buttonsOf(action)) {
      const QString name = nameOf(button);
      if (name.isEmpty()) continue;
      QMenu* own = nullptr;
      if (auto* push = qobject_cast<QPushButton*>(button)) own = push->menu();
      if (auto* tool = qobject_cast<QToolButton*>(button)) own = tool->menu();
      if (own) {
        menu_->addMenu(own)->setText(name);
        continue;
      }
      QAction* entry = menu_->addAction(name);
      entry->setEnabled(button->isEnabled());
      connect(entry, &QAction::triggered, button, [button = QPointer<QAbstractButton>(button)] {
        if (button) button->click();
      });
    }
  }
}

}  // namespace tallora
