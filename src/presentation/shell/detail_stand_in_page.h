#pragma once

#include "presentation/shell/app_mobile_app_bar.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tallora {

// The page of a detail route whose screen is still to come: one line naming
// the record in the middle and, in narrow windows, the mobile app bar with
// the route's title and the way back.
class DetailStandInPage : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    QString pageName;  // the page's object name
    QString textName;  // the line's object name
    QString text;
    QString location;  // the route's path, which names the title
  };
  // Fills in the bar's way back (can pop, pop) for the page.
  using BackNavigation = std::function<void(QWidget* page, AppMobileAppBar::Settings& settings)>;

  DetailStandInPage(Content content, BackNavigation back, QWidget* parent = nullptr);

  AppMobileAppBar* appBar() const { return appBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshHeader();

  QString location_;
  BackNavigation back_;
  AppMobileAppBar* appBar_;
};

}  // namespace tallora
