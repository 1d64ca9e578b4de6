#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class QBoxLayout;

namespace tallora {

class DesktopTableSearchField;
class LoadStateView;

// The wide layout of the users: a table filtered by the title bar's search,
// and the footer "3 de 12 usuarios". Its search, refresh and add buttons go
// to the title bar once it is on screen and leave with it.
class UsersDesktopView : public QWidget {
  Q_OBJECT

 public:
  using ActionHandler = std::function<void(const AdminUser&, const QString&)>;

  UsersDesktopView(QList<AdminUser> users, QString currentRole, ActionHandler onAction, std::function<void()> onCreate,
                   std::function<void()> onRefresh, QWidget* parent = nullptr);
  ~UsersDesktopView() override;

  DesktopTableSearchField* searchField() const { return search_; }
  QLabel* footer() const { return footer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void fitColumns();

  QList<AdminUser> users_;
  QString currentRole_;
  ActionHandler onAction_;
  QString query_;
  bool actionsRegistered_ = false;
  DesktopTableSearchField* search_;
  QToolButton* refresh_;
  QPushButton* create_;
  QStackedWidget* body_;
  LoadStateView* noResults_;
  QWidget* table_ = nullptr;
  // The header's and the rows' layouts, for their columns' widths.
  QList<QBoxLayout*> rowLayouts_;
  QLabel* footer_;
};

}  // namespace tallora
