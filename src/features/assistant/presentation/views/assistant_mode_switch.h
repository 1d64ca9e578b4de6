#pragma once

#include "features/assistant/presentation/presenter/assistant_mode.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tallora {

// The pill with the two modes, "Chat" and "Voz". A click on the other segment
// calls the action with its mode; disabled, both segments fade to 42 % and
// ignore clicks.
class AssistantModeSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantModeSwitch(std::function<void(AssistantMode)> onChanged, QWidget* parent = nullptr);

  void setMode(AssistantMode mode);
  void setSwitchEnabled(bool enabled);
  QPushButton* segment(AssistantMode mode) const { return mode == AssistantMode::chat ? chat_ : voice_; }

 private:
  void select(AssistantMode mode);

  std::function<void(AssistantMode)> onChanged_;
  AssistantMode mode_ = AssistantMode::chat;
  QPushButton* chat_;
  QPushButton* voice_;
};

}  // namespace tallora
