/*
 * Shows one block of conversation text cut to a limited number of lines. setContent stores the
 * whole string and restyles the label inside a cross-fade, and showElided then measures that
 * string against the current font and width and hands the label the part that fits. A resize
 * repeats the cut from the stored string, so widening the label brings back words that a narrow
 * width had dropped.
 */
#include "features/assistant/presentation/voice/assistant_voice_conversation_text.h"

#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantVoiceConversationText::AssistantVoiceConversationText(QWidget* parent) : QLabel(parent) {
  setObjectName(u"AssistantVoiceConversationText"_s);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setMaximumWidth(520);
  setMinimumHeight(54);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The lambda holds copies of the arguments, so it doesn't depend on the caller's references when
// the cross-fade applies it.
void AssistantVoiceConversationText::setContent(const QString& text, bool isPlaceholder, int stateKey) {
  if (text == full_ && isPlaceholder == placeholder_ && stateKey == stateKey_) return;
  const auto change = [this, text, isPlaceholder, stateKey] {
    full_ = text;
    placeholder_ = isPlaceholder;
    stateKey_ = stateKey;
    setTextLook(this, isPlaceholder ? TextLook{.style = TextStyle::subtitle, .weight = TextWeight::regular,
                                               .color = ColorRole::onSurfaceVariant}
                                    : TextLook{.style = TextStyle::subtitle, .weight = TextWeight::medium,
                                               .color = ColorRole::onSurface});
    // Runs after the look is set because the cut is measured with font(): the medium weight of
    // real text may break lines differently from the regular weight of a placeholder.
    showElided();
  };
  crossFadeChange(this, 220, change);
}

QString AssistantVoiceConversationText::elided(const QString& text, const QFont& font, int width, int lines) {
  if (width <= 0 || lines <= 0) return text;
  QTextLayout layout(text, font);
  QTextOption option(Qt::AlignCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int shown = 0;
  int lastStart = 0;
  bool more = false;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A line beyond the limit proves that text is left over. With `lines` 4, the fifth valid line
    // sets `more`, while lastStart still points at the start of the fourth.
    if (shown == lines) {
      more = true;
      break;
    }
    line.setLineWidth(width);
    lastStart = line.textStart();
    ++shown;
  }
  layout.endLayout();
  if (!more) return text;
  const QFontMetrics metrics(font);
  // The rest of the text, not just the last line, is squeezed into that line. Adding "…" first
  // keeps the mark even if the rest fits once its whitespace is folded.
  return text.left(lastStart) + metrics.elidedText(text.mid(lastStart).simplified() + u"…"_s, Qt::ElideRight, width);
}

void AssistantVoiceConversationText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  showElided();
}

void AssistantVoiceConversationText::showElided() {
  const QString shown = elided(full_, font(), contentsRect().width(), kMaxLines);
  if (shown != text()) setText(shown);
}

}  // namespace tallora
