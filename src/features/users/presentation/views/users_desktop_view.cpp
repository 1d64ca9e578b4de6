/*
 * Shows the users as a searchable table with a footer count. The list is handed over at
 * construction and stays as it is; typing changes only `query_`, and `rebuild` then filters the
 * list and creates the table anew. Search, refresh and create are lent to the page actions while
 * the view exists, and clicks leave through the handlers the owner passed in. `rowLayouts_` points
 * into the current table, so both have to change together.
 */
#include "features/users/presentation/views/users_desktop_view.h"

#include "features/users/application/admin_user_rules.h"
#include "features/users/presentation/widgets/user_table_row.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/table_share_cell.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

UsersDesktopView::UsersDesktopView(QList<AdminUser> users, QString currentRole, ActionHandler onAction,
                                   std::function<void()> onCreate, std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent),
      users_(std::move(users)),
      currentRole_(std::move(currentRole)),
      onAction_(std::move(onAction)),
      search_(new DesktopTableSearchField(QStringLiteral("Buscar en usuarios"), this)),
      refresh_(new QToolButton(this)),
      create_(new QPushButton(QStringLiteral("Agregar usuario"), this)),
      body_(new QStackedWidget(this)),
      noResults_(new LoadStateView(LoadStateView::Form::page, this)),
      footer_(new QLabel(this)) {
  setObjectName(QStringLiteral("UsersDesktopView"));
  search_->setFixedWidth(300);
  // Search, refresh and create are children of the view but in none of its layouts; they stay
  // hidden until `showEvent` passes them to the page actions.
  search_->hide();
  connect(search_, &DesktopTableSearchField::changed, this, [this](const QString& text) {
    query_ = text;
    rebuild();
  });
  connect(search_, &DesktopTableSearchField::clearRequested, this, [this] {
    search_->clear();
    // Emptied here as well, so the full list returns whether or not clearing the field reports a
    // change.
    query_.clear();
    rebuild();
  });
  refresh_->setObjectName(QStringLiteral("UsersRefreshButton"));
  refresh_->setToolTip(QStringLiteral("Actualizar usuarios"));
  refresh_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::onSurfaceVariant));
  refresh_->setAutoRaise(true);
  refresh_->setProperty("variant", "icon");
  refresh_->hide();
  connect(refresh_, &QToolButton::clicked, this, [onRefresh] { onRefresh(); });
  create_->setObjectName(QStringLiteral("UsersCreateButton"));
  create_->setProperty("variant", "filled");
  create_->setIcon(MaterialIcons::icon(MaterialIcons::personAdd, ColorRole::onAccent));
  create_->hide();
  connect(create_, &QPushButton::clicked, this, [onCreate] { onCreate(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 8);
  column->setSpacing(8);
  noResults_->showEmpty(0xf106 /* person_search */, QStringLiteral("Sin resultados"),
                        QStringLiteral("Prueba con otro nombre, correo, rol o caja."));
  body_->addWidget(noResults_);
  column->addWidget(body_, 1);
  footer_->setObjectName(QStringLiteral("UsersFooter"));
  footer_->setProperty("textRole", "muted");
  column->addWidget(footer_);
  // Needs `noResults_` in the stack already, because an empty list switches to it at once.
  rebuild();
}

UsersDesktopView::~UsersDesktopView() {
  // The registered actions are this view's own children and are destroyed with it, so they are
  // withdrawn first.
  if (actionsRegistered_) clearPageActions(this);
}

void UsersDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the view again after it was hidden must not register the actions a second time.
  if (actionsRegistered_) return;
  actionsRegistered_ = true;
  // Waits for the next turn of the event loop. The page may replace the view by then, hence the
  // guarded pointer and the visibility test.
  QTimer::singleShot(0, this, [self = QPointer<UsersDesktopView>(this)] {
    if (self && self->isVisible()) setPageActions(self, {self->search_, self->refresh_, self->create_});
  });
}

// Builds the table for the current query, or shows the empty notice when nothing matches.
void UsersDesktopView::rebuild() {
  const QList<AdminUser> shown = AdminUserRules::filter(users_, query_);
  // Matches first, then the total: 3 hits among 12 users read "3 de 12 usuarios".
  footer_->setText(QStringLiteral("%1 de %2 usuarios").arg(shown.size()).arg(users_.size()));
  // These pointers lead into the rows deleted below. They go first, and with no match they stay
  // empty, so `fitColumns` has nothing to touch.
  rowLayouts_.clear();
  if (table_) {
    body_->removeWidget(table_);
    delete table_;  // rebuilt from the search field, never from inside a row
    table_ = nullptr;
  }
  if (shown.isEmpty()) {
    body_->setCurrentWidget(noResults_);
    return;
  }
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("UsersTable"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // A row without a user serves as the header, which gives it the same columns as the rows.
  auto* header = new UserTableRow(std::nullopt, currentRole_, content);
  rows->addWidget(header);
  // The header's layout joins the rows' so that all are fitted as one. The cast is unchecked: the
  // top layout of `UserTableRow` has to remain a `QBoxLayout`.
  QList<QBoxLayout*> cells{static_cast<QBoxLayout*>(header->layout())};
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // Lines go only between users: three users get two, and none follows the header.
    if (i > 0) {
      auto* divider = new QFrame(content);
      divider->setFrameShape(QFrame::HLine);
      divider->setFixedHeight(1);
      AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider; border: none;"));
      rows->addWidget(divider);
    }
    auto* row = new UserTableRow(shown[i], currentRole_, content);
    // The user is copied into the handler because `shown` ends with this method.
    connect(row, &UserTableRow::actionSelected, this, [this, user = shown[i]](const QString& code) {
      onAction_(user, code);
    });
    rows->addWidget(row);
    cells << static_cast<QBoxLayout*>(row->layout());
  }
  rows->addStretch(1);
  // The scroll area takes ownership of `content`, so deleting `table_` later frees the rows and
  // dividers too.
  scroll->setWidget(content);
  table_ = scroll;
  rowLayouts_ = cells;
  // Needs `table_` and `rowLayouts_` set, otherwise it returns early. The new table is not visible
  // yet, so this pass measures the whole view; a later resize with the table on screen uses the
  // viewport, which leaves out the scroll bar.
  fitColumns();
  body_->addWidget(table_);
  body_->setCurrentWidget(table_);
}

void UsersDesktopView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The same rows are refitted, so a resize costs no rebuild and keeps the scroll position.
  fitColumns();
}

// Every column whole; where they cannot all be, the last access goes first,
// then the emission point, then the role.
void UsersDesktopView::fitColumns() {
  if (!table_ || rowLayouts_.isEmpty()) return;
  const QWidget* viewport = static_cast<QScrollArea*>(table_)->viewport();
  fitShareColumns(rowLayouts_, {4, 2, 1}, table_->isVisible() ? viewport->width() : width());
}

}  // namespace tallora
