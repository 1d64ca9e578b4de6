#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tallora {

class Clock;
class ProgressRing;

// The hold-to-talk microphone of the voice invoicing sheet: a 72 × 72 accent
// disc at the bottom. A press starts listening (the start action) and the
// release stops it (the stop action); a release while the start is still
// running waits 80 ms, and a start still running then ends by itself. It
// can be used while enabled and not busy.
class InvoiceVoiceControls : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<>()>;

  static constexpr int kButton = 72;
  static constexpr int kReleaseGraceMs = 80;

  explicit InvoiceVoiceControls(QWidget* parent = nullptr);

  void setValues(bool listening, bool busy, bool enabled);
  void setActions(Action start, Action stop);
  // Where the 80 ms wait runs; the wall clock when none is given.
  void setClock(Clock* clock) { clock_ = clock; }

  bool canInteract() const { return enabled_ && !busy_; }
  bool isPressed() const { return pressed_; }
  bool isPending() const { return pending_; }
  bool isActive() const { return listening_ || pressed_; }
  bool isBusyShown() const { return busy_; }
  QWidget* micButton() const { return mic_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pointerDown();
  void pointerUp();
  void refresh();
  void animateGrowth();
  static QCoro::Task<> startListening(QPointer<InvoiceVoiceControls> self);
  static QCoro::Task<> stopListening(QPointer<InvoiceVoiceControls> self);

  bool listening_ = false;
  bool busy_ = false;
  bool enabled_ = true;
  bool pressed_ = false;
  bool pending_ = false;
  Action start_;
  Action stop_;
  Clock* clock_ = nullptr;
  QWidget* mic_;
  ProgressRing* ring_;
  QVariantAnimation* grow_;
  double scale_ = 1.0;
};

}  // namespace tallora
