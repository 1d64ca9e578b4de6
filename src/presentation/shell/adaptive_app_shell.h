#pragma once

#include <QWidget>

namespace tallora {

class AppRouter;
class DesktopAppLayout;

// The frame of every private page: the desktop layout, told to take its narrow
// form while the shell is narrower than 900 px.
class AdaptiveAppShell : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBreakpoint = 900;

  AdaptiveAppShell(AppRouter& router, QWidget* branches, QWidget* parent = nullptr);

  DesktopAppLayout* layout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DesktopAppLayout* layout_;
};

}  // namespace tallora
