#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace tallora {

class AppRouter;

// The desktop's ways back inside a view: Alt+Left (repeats included) and the
// mouse's back button pressed alone pop the router's top page when it can.
// Pointer events still reach the widgets under the pointer.
class DesktopBackNavigation : public QObject {
  Q_OBJECT

 public:
  DesktopBackNavigation(AppRouter* router, QWidget* scope);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void goBack();

  QPointer<AppRouter> router_;
  QWidget* scope_;
  quint64 lastPressTimestamp_ = 0;
  QPointF lastPressPosition_;
};

}  // namespace tallora
