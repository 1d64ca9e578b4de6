#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <functional>

class QVariantAnimation;

namespace tallora {

// A round button with one glyph: the assistant's header action, composer
// action and close button. Its label is its tooltip and accessible name.
// Disabled, it draws at a lower opacity in its disabled colours and takes no
// clicks.
class AssistantIconButton : public QAbstractButton {
  Q_OBJECT

 public:
  struct Look {
    QColor fill;  // transparent for a bare icon
    QColor icon;
  };

  AssistantIconButton(int diameter, int iconSize, QWidget* parent = nullptr);

  void setGlyph(char16_t glyph, const QString& label);
  char16_t glyph() const { return glyph_; }
  void setLooks(const Look& enabled, const Look& disabled, double disabledOpacity);

  // Runs `change` (a new glyph or looks) as a change of button: the new face
  // grows from 0.82 of its size while it fades in over 180 ms, the old one
  // fades out in 150 ms. Without interface animations, or while hidden, the
  // face simply changes.
  void switchFace(const std::function<void()>& change);
  bool isSwitching() const;

  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void paintFace(QPainter& painter);

  int diameter_;
  int iconSize_;
  char16_t glyph_ = 0;
  Look enabled_;
  Look disabled_;
  double disabledOpacity_ = 0.55;
  QVariantAnimation* switching_ = nullptr;
  QPixmap oldFace_;
};

}  // namespace tallora
