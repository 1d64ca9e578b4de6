#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QStackedWidget;
class QVariantAnimation;

namespace tallora {

// The change between the chat and the voice view: the incoming view fades
// in while it slides in from 3.5 % of its width (ease-out cubic, 260 ms) and
// the outgoing one fades out (ease-in cubic, 220 ms). Both are pictures drawn
// over the stack, which shows and takes input as the new view at once. The
// pictures' widget is named "ContentCrossFade" and deletes itself at the
// end; a change during one ends it first. Without interface animations, or
// while the stack is hidden, the view simply changes.
class AssistantModeTransition final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInMs = 260;
  static constexpr int kOutMs = 220;
  static constexpr double kSlide = 0.035;

  // Shows `page` in `stack`; the new view comes from the right when
  // `fromRight`, else from the left.
  static void show(QStackedWidget* stack, QWidget* page, bool fromRight);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AssistantModeTransition(QStackedWidget* stack, QPixmap outgoing, QPixmap incoming, bool fromRight);
  void finish();

  QPointer<QStackedWidget> stack_;
  QPixmap outgoing_;
  QPixmap incoming_;
  bool fromRight_;
  QPointer<QGraphicsOpacityEffect> hidden_;
  QVariantAnimation* animation_;
};

}  // namespace tallora
