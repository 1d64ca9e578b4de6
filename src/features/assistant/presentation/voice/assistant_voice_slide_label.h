#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace tallora {

// One centred line that slides up into place while it fades in whenever its
// text changes (the voice view's status line and instruction).
class AssistantVoiceSlideLabel final : public QWidget {
  Q_OBJECT

 public:
  // `rise`: the fraction of its height the new text starts below its place.
  AssistantVoiceSlideLabel(double rise, int durationMs, QWidget* parent = nullptr);

  // A new text slides in; a new colour or weight alone changes at once.
  void setText(const QString& text, const QColor& color, QFont::Weight weight);
  QString text() const { return text_; }
  QColor color() const { return color_; }
  QFont::Weight weight() const { return weight_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont textFont() const;

  double rise_;
  int durationMs_;
  QString text_;
  QColor color_;
  QFont::Weight weight_ = QFont::Normal;
  double progress_ = 1;
  QVariantAnimation* animation_;
};

}  // namespace tallora
