#pragma once

#include "core/providers/provider_subscription.h"
#include "features/assistant/presentation/state/assistant_state.h"

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

namespace tallora {

// The round, animated button that opens the assistant: a turning gradient
// disc (faster and breathing while the assistant listens, processes or
// speaks) with an icon telling what the assistant does. It follows the
// assistant's state once shown; a press runs the action whatever the state.
class AssistantButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Icon { spinner, warning, speaker, pulsingSparkle, sparkle };

  struct Options {
    int size = 33;
    int iconSize = 21;
    bool showTooltip = true;
  };

  AssistantButton(Options options, std::function<void()> onPressed, QWidget* parent = nullptr);

  // Icon first checks the error, the tooltip and label check it last.
  static Icon iconFor(const AssistantState& state);
  static QString tooltipFor(const AssistantState& state);
  static QString semanticLabelFor(const AssistantState& state);
  // One turn of the gradient, in milliseconds.
  static int periodFor(bool active) { return active ? 1800 : 4200; }

  // What it shows for `state` (it calls this on every change of the assistant).
  void showState(const AssistantState& state);

  Icon icon() const { return icon_; }
  bool isActive() const { return active_; }
  int runningPeriod() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void attach();
  void startTurning();

  Options options_;
  Subscription watch_;
  bool attached_ = false;
  Icon icon_ = Icon::sparkle;
  bool active_ = false;
  double turn_ = 0;   // 0..1, one turn of the gradient
  double pulse_ = 0;  // 0..1, the listening sparkle's swing
  double spin_ = 0;   // 0..1, the spinner's turn
  QVariantAnimation* turning_;
  QVariantAnimation* pulsing_;
  QVariantAnimation* spinning_;
};

}  // namespace tallora
