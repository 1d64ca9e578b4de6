#pragma once

#include <QLabel>

namespace tallora {

// The words heard or the answer given, centred under the orb: at most four
// lines with an ellipsis, selectable, 520 wide at most and 54 high at least.
// A placeholder is drawn quieter. A new text or state cross-fades.
class AssistantVoiceConversationText final : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 4;

  explicit AssistantVoiceConversationText(QWidget* parent = nullptr);

  // `stateKey` names the orb state: a change of it fades even when the text stays.
  void setContent(const QString& text, bool isPlaceholder, int stateKey);
  QString fullText() const { return full_; }
  bool isPlaceholder() const { return placeholder_; }

  // `text` cut to `lines` lines of `width` in `font`, the last ending in "…".
  static QString elided(const QString& text, const QFont& font, int width, int lines);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showElided();

  QString full_;
  bool placeholder_ = false;
  int stateKey_ = -1;
};

}  // namespace tallora
