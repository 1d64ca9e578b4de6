#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace tallora {

class AssistantChatController;
class AssistantIconButton;

// Where the user types a request: a growing field (1 to `maxLines` lines,
// capped by the window's height) bound to the controller's text and focus,
// and one round action beside its last line: "Enviar" while there is text,
// "Conversar por voz" otherwise. Enter (also the keypad's) without a modifier
// sends; Shift+Enter breaks the line. It never empties the field itself: the
// submit action's owner does.
class AssistantChatComposer : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumHeight = 52;

  AssistantChatComposer(AssistantChatController& controller, std::function<void(QString)> onSubmit,
                        std::function<void()> onOpenVoice, int maxLines, QWidget* parent = nullptr);

  void setInputEnabled(bool enabled);
  void setHint(const QString& hint);

  // The field's tallest height for a window this high.
  static int maximumInputHeight(int windowHeight);

  QPlainTextEdit* field() const { return field_; }
  AssistantIconButton* action() const { return action_; }
  bool hasText() const { return hasText_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void submit();
  void openVoiceMode();
  void onTextChanged();
  void fitHeight();
  void restyle();

  AssistantChatController& controller_;
  std::function<void(QString)> onSubmit_;
  std::function<void()> onOpenVoice_;
  int maxLines_;
  bool inputEnabled_ = true;
  bool hasText_ = false;
  QPlainTextEdit* field_;
  AssistantIconButton* action_;
};

}  // namespace tallora
