#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tallora {

// Shows and hides a widget in its layout by growing its height from nothing
// and shrinking it back over `durationMs` (ease-out cubic), so what lies
// below slides instead of jumping. Without interface animations, or while
// the widget's parent is not on screen, it shows or hides at once.
class HeightReveal final : public QObject {
  Q_OBJECT

 public:
  HeightReveal(QWidget* target, int durationMs);

  void setShown(bool shown);
  // What the widget is shown or going to be: a hiding widget counts as hidden.
  bool isShown() const { return shown_; }
  bool isRunning() const;

 private:
  void settle();

  QWidget* target_;
  QVariantAnimation* animation_;
  bool shown_;
};

}  // namespace tallora
