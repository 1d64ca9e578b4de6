#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace tallora {

class ElidedLabel;

class DesktopWindowButtons;
class FoldingActionsRow;
class TitleBarAction;

// The bar over the desktop content, 64 px high: the sidebar toggle, the page
// title (a window drag handle), the current page's actions, on home pages the
// environment badge and the assistant button, and the window's caption buttons.
// The title keeps its whole text: the actions fold into a menu before it is
// shortened, which happens only when nothing is left to fold.
class AppTitleBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 64;

  AppTitleBar(std::function<void()> onToggleSidebar, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSidebarExpanded(bool expanded);
  // Shows these action widgets in order; the ones it showed before go back to
  // where they came from (their page), hidden.
  void setActions(const QList<QWidget*>& actions);
  void setListPage(bool listPage);
  void setShowEnvironmentBadge(bool show);
  void setShowAssistant(bool show);

  QString title() const;
  QList<QWidget*> actions() const;
  TitleBarAction* sidebarToggle() const { return toggle_; }
  // Where the taxpayer's environment badge and the assistant button go.
  QWidget* environmentBadgeSlot() const { return environmentSlot_; }
  QWidget* assistantSlot() const { return assistantSlot_; }
  FoldingActionsRow* actionsRow() const { return actions_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void updateExtras();
  void fitTitle();

  QHBoxLayout* row_;
  TitleBarAction* toggle_;
  ElidedLabel* title_;
  QWidget* titleArea_;
  FoldingActionsRow* actions_;
  QWidget* environmentSlot_;
  QWidget* assistantSlot_;
  bool listPage_ = false;
  bool showEnvironmentBadge_ = false;
  bool showAssistant_ = false;
};

}  // namespace tallora
