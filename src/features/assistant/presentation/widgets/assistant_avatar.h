#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tallora {

// The assistant's face: a sparkle on a round badge in the primary container
// colour. Highlighted (the header while listening) it turns to a faint
// primary tint and grows to 1.06, over 220 ms.
class AssistantAvatar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAnimationMs = 220;

  AssistantAvatar(int diameter, int iconSize, QWidget* parent = nullptr);

  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int diameter_;
  int iconSize_;
  bool highlighted_ = false;
  double progress_ = 0;  // 0 plain, 1 highlighted
  QVariantAnimation* animation_;
};

}  // namespace tallora
