#pragma once

#include <QAbstractButton>
#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// One wide shortcut, 104 px high and tinted with its colour: the icon at the
// top, the title over the subtitle and an arrow at the bottom. Hovering
// deepens the tint, moves the arrow right and grows the tile a little, over
// 160 ms.
class DashboardActionTile : public QAbstractButton {
  Q_OBJECT

 public:
  DashboardActionTile(char16_t icon, const QString& title, const QString& subtitle, ColorRole color,
                      QWidget* parent = nullptr);

  const QString& subtitle() const { return subtitle_; }
  bool isHovered() const { return hovered_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setHovered(bool hovered);

  char16_t icon_;
  QString subtitle_;
  ColorRole color_;
  bool hovered_ = false;
  double progress_ = 0;
  QVariantAnimation* animation_;
};

// The shortcuts to the main screens. Wide: tiles two per row, "Analíticas"
// only for the roles that may see analytics. Narrow: "Accesos directos" and
// a row of four small tiles.
class QuickActions : public QWidget {
  Q_OBJECT

 public:
  struct Shortcut {
    char16_t icon = 0;
    QString title;
    QString subtitle;
    ColorRole color;
    QString route;
  };

  QuickActions(bool narrow, const QString& normalizedRole, QWidget* parent = nullptr);

  static QList<Shortcut> shortcuts(bool narrow, const QString& normalizedRole);
  // The buttons shown, in order.
  QList<QAbstractButton*> buttons() const { return buttons_; }

 private:
  QList<QAbstractButton*> buttons_;
};

}  // namespace tallora
