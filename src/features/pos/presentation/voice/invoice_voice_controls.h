#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tallora {

class Clock;
class ProgressRing;

// The microphone of the voice invoicing sheet: a 72 × 72 accent disc at the
// bottom. A press starts listening (the start action). A tap (let go within
// kTapMs) leaves the turn open, as the sheet's "Toca el micrófono" says: a
// pause in the speech or a second tap ends it. A press held longer is
// push-to-talk: its release ends the turn (the stop action). It can be used
// while enabled and not busy.
class InvoiceVoiceControls : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<>()>;

  static constexpr int kButton = 72;
  // A press let go sooner is a tap.
  static constexpr int kTapMs = 350;

  explicit InvoiceVoiceControls(QWidget* parent = nullptr);

  void setValues(bool listening, bool busy, bool enabled);
  void setActions(Action start, Action stop);
  // What tells a tap from a hold; the wall clock when none is given.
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
  // The press under way ends the turn rather than starting one.
  bool endingPress_ = false;
  QDateTime pressedAt_;
  Action start_;
  Action stop_;
  Clock* clock_ = nullptr;
  QWidget* mic_;
  ProgressRing* ring_;
  QVariantAnimation* grow_;
  double scale_ = 1.0;
};

}  // namespace tallora
