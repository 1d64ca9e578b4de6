/*
 * Lays out the desktop title bar as one row and shares its width between the title and the page's
 * actions. Whatever can change that balance (a new title, new actions, a resize, a child's layout
 * request) ends in `fitTitle`, which caps the width of the actions row; that row then folds
 * itself. Two slots near the right edge stay empty here for other code to fill, and `updateExtras`
 * alone decides from three flags whether they show.
 */
#include "presentation/title_bar/app_title_bar.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/emoji_fallback.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/folding_actions_row.h"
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

  auto* row = row_ = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 0, 0);
  row->setSpacing(6);
  toggle_ = new TitleBarAction(MaterialIcons::doubleArrowLeft, QString(), this);
  toggle_->setObjectName(QStringLiteral("SidebarToggle"));
  // A click only runs the callback, which may be empty. The arrow and tooltip change when
  // `setSidebarExpanded` is called, not here.
  connect(toggle_, &QAbstractButton::clicked, this, [onToggleSidebar = std::move(onToggleSidebar)] {
    if (onToggleSidebar) onToggleSidebar();
  });
  row->addWidget(toggle_);

  // Shortened with "…" only where the page's actions cannot fold any further.
  title_ = new ElidedLabel;
  title_->setObjectName(QStringLiteral("PageTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(withEmojiFallback(textFont(TextStyle::title, std::nullopt, title_->font())));
  title_->setMinimumWidth(0);
  // With its size hint ignored and no least width, a long title cannot force the bar wider. The
  // layout therefore does not know how much room the text wants, which is why `fitTitle` measures
  // it.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titleArea_ = new DesktopWindowDragArea(title_, nullptr, this);
  // The only stretch in the row, so spare width goes to the title and its drag area.
  row->addWidget(titleArea_, 1);

  actions_ = new FoldingActionsRow(6, this);
  row->addWidget(actions_);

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
  // The flags start false, so both slots begin hidden.
  updateExtras();
}

void AppTitleBar::setTitle(const QString& title) {
  // The text must be set before `fitTitle`, which measures it.
  title_->setFullText(title);
  fitTitle();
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
  // The cap depends on the least width of the row, so it is worked out after the new actions are
  // in.
  actions_->setActions(actions);
  fitTitle();
}

QList<QWidget*> AppTitleBar::actions() const { return actions_->actions(); }

void AppTitleBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTitle();
}

// A new title, or actions asking for other widths, are weighed again.
bool AppTitleBar::event(QEvent* event) {
  // The actions row calls `updateGeometry` when its size hint changes, which arrives here as a
  // layout request. `fitBeside` sets the cap only when it differs, so this settles instead of
  // repeating.
  if (event->type() == QEvent::LayoutRequest) fitTitle();
  return QWidget::event(event);
}

// The title's whole text first; the actions get what is left and fold what
// does not fit in it.
void AppTitleBar::fitTitle() {
  // In a 1000 px bar where the other parts and gaps take 250 and the text measures 180, the
  // actions may use 1000 - 250 - 181 = 569 px. The cap never drops below the row's least width;
  // past that point the title is shortened.
  actions_->fitBeside(row_, {titleArea_}, title_->fontMetrics().horizontalAdvance(title_->fullText()) + 1);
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
  // The show flags keep their values on a list page, so leaving it brings back whatever was asked
  // for, including changes made meanwhile.
  environmentSlot_->setVisible(!listPage_ && showEnvironmentBadge_);
  assistantSlot_->setVisible(!listPage_ && showAssistant_);
}

}  // namespace tallora
