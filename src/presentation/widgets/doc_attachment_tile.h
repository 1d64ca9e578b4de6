#pragma once

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace tallora {

class ElidedLabel;
class ProgressRing;

// A tappable tile for one attached file of a document or invoice: its icon in
// a rounded square tinted with the accent, a bold title, a grey subtitle and,
// at the end, the trailing icon or, while loading, a small spinner. A tile
// that is not enabled is drawn at half opacity and ignores taps; loading does
// not disable it.
class DocAttachmentTile final : public QWidget {
  Q_OBJECT

 public:
  struct Settings {
    char16_t icon = 0;
    // The icon's colour, as text on its own tint.
    ColorRole accent = ColorRole::accentText;
    QString title;
    QString subtitle;
    char16_t trailingIcon = 0;
    std::function<void()> onTap;
    bool enabled = true;
    bool loading = false;
    bool selected = false;
  };

  explicit DocAttachmentTile(Settings settings, QWidget* parent = nullptr);

  void setState(bool enabled, bool loading, bool selected);
  void setSubtitle(const QString& subtitle);
  QString subtitle() const { return settings_.subtitle; }
  bool isTileEnabled() const { return settings_.enabled; }
  bool isLoading() const { return settings_.loading; }
  bool isSelected() const { return settings_.selected; }
  QString title() const { return settings_.title; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();

  Settings settings_;
  QLabel* trailing_;
  ElidedLabel* subtitle_;
  ProgressRing* spinner_;
};

}  // namespace tallora
