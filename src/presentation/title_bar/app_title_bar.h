#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace tallora {

class ElidedLabel;

class DesktopWindowButtons;
class TitleBarAction;

// The bar over the desktop content, 64 px high: the sidebar toggle, the page
// title (a window drag handle), the current page's actions, on home pages the
// environment badge and the assistant button, and the window's caption buttons.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateExtras();

  TitleBarAction* toggle_;
  ElidedLabel* title_;
  QHBoxLayout* actionsRow_;
  QWidget* environmentSlot_;
  QWidget* assistantSlot_;
  struct Shown {
    QPointer<QWidget> action;
    QPointer<QWidget> home;
  };
  QList<Shown> shown_;
  bool listPage_ = false;
  bool showEnvironmentBadge_ = false;
  bool showAssistant_ = false;
};

}  // namespace tallora
