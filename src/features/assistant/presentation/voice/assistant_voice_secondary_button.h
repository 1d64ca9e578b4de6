#pragma once

#include "features/assistant/presentation/voice/assistant_voice_icons.h"

#include <QAbstractButton>

namespace tallora {

// A round icon button beside the push-to-talk button ("Volver al chat"):
// 52 across, drawn at 42 % opacity and deaf to clicks while disabled.
class AssistantVoiceSecondaryButton final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kDiameter = 52;

  AssistantVoiceSecondaryButton(AssistantVoiceIcon icon, const QString& label, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {kDiameter, kDiameter}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  AssistantVoiceIcon icon_;
};

}  // namespace tallora
