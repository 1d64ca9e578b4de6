#pragma once

#include "presentation/navigation/app_bottom_navigation_config.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace tallora {

class AppNavigator;

// One tab of the bottom bar: the icon above the label, in the accent colour
// when selected; it shrinks slightly and highlights while pressed.
class AppBottomNavigationTab : public QAbstractButton {
  Q_OBJECT

 public:
  AppBottomNavigationTab(AppBottomTab tab, QWidget* parent = nullptr);
  const AppBottomTab& tab() const { return tab_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppBottomTab tab_;
  bool selected_ = false;
};

// The narrow layout's bar of tabs over a frosted strip: the role's tabs with
// the assistant's slot in the middle. A tab switches the shell to its branch;
// the selected tab takes its branch back to its first page.
class AppBottomNavigation : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 68;

  explicit AppBottomNavigation(AppNavigator& router, QWidget* parent = nullptr);

  void setRole(const QString& role);
  void setCurrentBranch(int branchIndex);
  QList<AppBottomNavigationTab*> tabs() const { return tabs_; }
  // Where the voice assistant's button goes; hidden until there is one.
  QWidget* assistantSlot() const { return assistantSlot_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void select(const AppBottomTab& tab);

  QPointer<AppNavigator> router_;
  QString role_;
  bool built_ = false;
  int currentBranch_ = -1;
  QList<AppBottomNavigationTab*> tabs_;
  QWidget* assistantSlot_ = nullptr;
};

}  // namespace tallora
