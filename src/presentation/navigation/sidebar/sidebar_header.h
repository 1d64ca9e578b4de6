#pragma once

#include <QWidget>

class QLabel;

namespace tallora {

// The sidebar's top: the logo with the app's name and version, or the logo
// alone when collapsed. It is a handle of the frameless window.
class SidebarHeader : public QWidget {
  Q_OBJECT

 public:
  SidebarHeader(bool expanded, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  void setExpanded(bool expanded);

 private:
  QWidget* texts_;
  QLayout* row_;
};

}  // namespace tallora
