#pragma once

#include "features/categories/domain/entities/category.h"
#include "features/categories/presentation/notifiers/categories_notifier.h"
#include "presentation/shell/detail_stand_in_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tallora {

class AppMobileAppBar;
class CategoriesDesktopView;
class RoleGated;

// The screen of "/categories": the company's categories a page at a time, or
// the loading, error or empty view while there are none to show. From 700
// pixels the shell's title bar carries the title and "Nueva categoría";
// below, the page's own header does. Cashiers see the list only.
class CategoriesPage : public QWidget {
  Q_OBJECT

 public:
  explicit CategoriesPage(QWidget* parent = nullptr);
  ~CategoriesPage() override;

  bool isNarrow() const;
  QWidget* currentContent() const;
  CategoriesDesktopView* desktopView() const { return desktop_; }
  AppMobileAppBar* appBar() const { return appBar_; }
  RoleGated* titleBarAction() const { return titleBarAction_; }
  QWidget* emptyView() const { return empty_; }
  QWidget* errorView() const { return error_; }
  QWidget* loadingView() const { return loading_; }
  QString errorText() const;

  void createCategory();
  // The failure's text for the error view.
  static QString failureMessage(std::exception_ptr error);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runCreate(QPointer<CategoriesPage> self, bool announce);
  void attach();
  void render();
  bool isBusy() const;
  bool isCashier() const;
  std::optional<QString> sessionRole() const;
  RoleGated* gated(const std::function<QWidget*(QWidget*)>& build);

  std::shared_ptr<CategoriesNotifier> categories_;
  QList<QPointer<RoleGated>> gates_;
  AppMobileAppBar* appBar_;
  QPointer<QToolButton> narrowCreate_;
  QStackedWidget* stack_;
  QWidget* loading_;
  QWidget* error_;
  QLabel* errorMessage_;
  QWidget* empty_;
  QPointer<QPushButton> emptyCreate_;
  CategoriesDesktopView* desktop_;
  RoleGated* titleBarAction_ = nullptr;
  bool actionsRegistered_ = false;
};

// The placeholder of "/categories/:categoryId".
class CategoryDetailPage : public DetailStandInPage {
  Q_OBJECT

 public:
  explicit CategoryDetailPage(const QString& categoryId, QWidget* parent = nullptr);

  QString categoryId() const { return categoryId_; }

 private:
  QString categoryId_;
};

}  // namespace tallora
