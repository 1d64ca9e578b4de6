#pragma once

#include <QWidget>

namespace tallora {

// The settings entry at the foot of the sidebar: icon, "Configuraciones" and a
// chevron that slides right on hover; the icon alone (with a tooltip) when collapsed.
class SidebarFooter : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kLabel = QStringLiteral("Configuraciones");

  explicit SidebarFooter(bool expanded, QWidget* parent = nullptr);

  void setExpanded(bool expanded);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override { return {50, 44}; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool expanded_;
  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace tallora
