#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tallora {

// How the sale's success checks play: once, from the first frame their widget
// is shown in, with a progress running 0..1 over `durationMs`; `replay`
// starts over for the next sale. Where the platform turned its interface
// animations off the progress jumps to the end. The widget calls `shown` from
// its showEvent and paints from `progress`.
class PosSuccessCheckPlayback : public QObject {
 public:
  PosSuccessCheckPlayback(QWidget* widget, int durationMs);

  // 0 before it starts, 1 once it has finished.
  double progress() const { return progress_; }
  bool isRunning() const;
  void replay();
  void shown();

 private:
  void scheduleStart();

  QWidget* widget_;
  QVariantAnimation* animation_;
  double progress_ = 0;
  bool started_ = false;
  int generation_ = 0;
};

}  // namespace tallora
