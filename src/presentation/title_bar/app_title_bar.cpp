#include "presentation/title_bar/app_title_bar.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/emoji_fallback.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/window/desktop_window_buttons.h"
#include "presentation/window/desktop_window_drag_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tallora {

AppTitleBar::AppTitleBar(std::function<void()> onToggleSidebar, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppTitleBar"));
  setFixedHeight(kHeight);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 0, 0);
  row->setSpacing(6);
  toggle_ = new TitleBarAction(MaterialIcons::doubleArrowLeft, QString(), this);
  toggle_->setObjectName(QStringLiteral("SidebarToggle"));
  connect(toggle_, &QAbstractButton::clicked, this, [onToggleSidebar = std::move(onToggleSidebar)] {
    if (onToggleSidebar) onToggleSidebar();
  });
  row->addWidget(toggle_);

  // Shortened with "…" where the page's buttons leave it little room.
  title_ = new ElidedLabel;
  title_->setObjectName(QStringLiteral("PageTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(withEmojiFallback(title_->font()));
  title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
  title_->setMinimumWidth(0);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(new DesktopWindowDragArea(title_, nullptr, this), 1);

  auto* actions = new QWidget(this);
  actions->setObjectName(QStringLiteral("PageActions"));
  actionsRow_ = new QHBoxLayout(actions);
  actionsRow_->setContentsMargins(0, 0, 0, 0);
  actionsRow_->setSpacing(6);
  row->addWidget(actions);

  environmentSlot_ = new QWidget(this);
  environmentSlot_->setObjectName(QStringLiteral("TaxpayerEnvironmentBadgeSlot"));
  new QHBoxLayout(environmentSlot_);
  environmentSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  row->addWidget(environmentSlot_);
  assistantSlot_ = new QWidget(this);
  assistantSlot_->setObjectName(QStringLiteral("AssistantButtonSlot"));
  new QHBoxLayout(assistantSlot_);
  assistantSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  row->addWidget(assistantSlot_);

  row->addWidget(new DesktopWindowButtons(nullptr, this), 0, Qt::AlignTop);
  setSidebarExpanded(true);
  updateExtras();
}

void AppTitleBar::setTitle(const QString& title) {
  title_->setFullText(title);
}

// The bar shares the content's background, so bar and page read as one surface.
void AppTitleBar::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), AppTheme::themeOf(this).pageBackground);
}

QString AppTitleBar::title() const { return title_->fullText(); }

void AppTitleBar::setSidebarExpanded(bool expanded) {
  toggle_->setIcon(expanded ? MaterialIcons::doubleArrowLeft : MaterialIcons::doubleArrowRight);
  toggle_->setToolTip(expanded ? QStringLiteral("Contraer menú lateral") : QStringLiteral("Expandir menú lateral"));
}

void AppTitleBar::setActions(const QList<QWidget*>& actions) {
  if (actions == this->actions()) return;
  for (const Shown& old : shown_) {
    if (!old.action || actions.contains(old.action.data())) continue;
    actionsRow_->removeWidget(old.action);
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
    if (!home && action->parentWidget() != actionsRow_->parentWidget()) home = action->parentWidget();
    actionsRow_->addWidget(action);
    action->show();
    next.append({action, home});
  }
  shown_ = next;
}

QList<QWidget*> AppTitleBar::actions() const {
  QList<QWidget*> list;
  for (const Shown& shown : shown_) {
    if (shown.action) list.append(shown.action);
  }
  return list;
}

void AppTitleBar::setListPage(bool listPage) {
  listPage_ = listPage;
  updateExtras();
}

void AppTitleBar::setShowEnvironmentBadge(bool show) {
  showEnvironmentBadge_ = show;
  updateExtras();
}

void AppTitleBar::setShowAssistant(bool show) {
  showAssistant_ = show;
  updateExtras();
}

// List pages keep the bar for their own tools: never the badge or the assistant.
void AppTitleBar::updateExtras() {
  environmentSlot_->setVisible(!listPage_ && showEnvironmentBadge_);
  assistantSlot_->setVisible(!listPage_ && showAssistant_);
}

}  // namespace tallora
