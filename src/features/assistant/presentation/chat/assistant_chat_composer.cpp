/*
 * Runs the input row of the chat: it watches the field's document, switches the round button
 * between sending and voice, and resizes the field to its text. Enter and the button both end in
 * submit(), which hands the trimmed text to the callback. `hasText_` decides the button's face and
 * its click, and `inputEnabled_` guards both actions. The text lives in a document shared through
 * the controller, so the field has to be attached before anything is connected to or read from it.
 */
#include "features/assistant/presentation/chat/assistant_chat_composer.h"

#include "features/assistant/presentation/presenter/assistant_chat_controller.h"
#include "features/assistant/presentation/widgets/assistant_icon_button.h"
#include "features/assistant/presentation/widgets/assistant_icons.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace tallora {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextMargin = 6;   // around the text inside the field
constexpr int kFrameMargin = 5;  // between the rounded frame and its field

}  // namespace

AssistantChatComposer::AssistantChatComposer(AssistantChatController& controller,
                                             std::function<void(QString)> onSubmit, std::function<void()> onOpenVoice,
                                             int maxLines, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      onSubmit_(std::move(onSubmit)),
      onOpenVoice_(std::move(onOpenVoice)),
      maxLines_(std::max(1, maxLines)) {
  setObjectName(u"AssistantChatComposer"_s);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(16, 8, 16, 14);
  auto* frame = new QWidget(this);
  frame->setObjectName(u"AssistantComposerFrame"_s);
  frame->setAttribute(Qt::WA_StyledBackground);
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(14, kFrameMargin, kFrameMargin, kFrameMargin);
  frame->setMinimumHeight(kMinimumHeight);
  row->setSpacing(8);

  field_ = new QPlainTextEdit(frame);
  field_->setObjectName(u"AssistantComposerField"_s);
  field_->setFrameShape(QFrame::NoFrame);
  field_->setTabChangesFocus(true);
  field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  controller_.attachField(field_);
  // After the document is shared: a font change sets the document's own.
  setTextStyle(field_, TextStyle::emphasis, TextWeight::regular);
  field_->document()->setDocumentMargin(kTextMargin);
  field_->document()->setDocumentMargin(0);
  field_->installEventFilter(this);
  // Connected to the document itself, so text changed from outside the field is noticed too.
  connect(field_->document(), &QTextDocument::contentsChanged, this, &AssistantChatComposer::onTextChanged);
  row->addWidget(field_, 1, Qt::AlignVCenter);

  action_ = new AssistantIconButton(42, 20, frame);
  action_->setObjectName(u"AssistantComposerAction"_s);
  // The choice is made at click time from `hasText_`, so the connection never has to be changed.
  connect(action_, &QAbstractButton::clicked, this, [this] { hasText_ ? submit() : openVoiceMode(); });
  row->addWidget(action_, 0, Qt::AlignBottom);

  AppTheme::setThemedStyleSheet(this, u"#AssistantComposerFrame { background: @fieldFill; border: 1px solid @outlineVariant;"
                                      u" border-radius: 26px; }"
                                      u" #AssistantComposerField { background: transparent; border: none;"
                                      u" color: @onSurface; }"_s);
  // The shared document may already hold text when the composer is built; the first face and
  // height must match it, as no change signal announces it.
  hasText_ = !controller_.text().trimmed().isEmpty();
  restyle();
  fitHeight();
}

// The steps lie at 400 and 600: 399 gives 92, 400 gives 112 and 600 gives 140. fitHeight() applies
// the value to the frame, margins included.
int AssistantChatComposer::maximumInputHeight(int windowHeight) {
  if (windowHeight < 400) return 92;
  if (windowHeight < 600) return 112;
  return 140;
}

// `inputEnabled_` is kept besides the widgets' own state because submit(), openVoiceMode() and the
// delayed focus request check it.
void AssistantChatComposer::setInputEnabled(bool enabled) {
  if (enabled == inputEnabled_) return;
  inputEnabled_ = enabled;
  field_->setEnabled(enabled);
  action_->setEnabled(enabled);
}

void AssistantChatComposer::setHint(const QString& hint) { field_->setPlaceholderText(hint); }

bool AssistantChatComposer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the keypad arrives with KeypadModifier set; without masking it, that key would not
    // count as unmodified.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      submit();
      // Consumed even when submit() declines, so Enter on an empty field adds no line break.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AssistantChatComposer::submit() {
  const QString text = field_->toPlainText().trimmed();
  if (!inputEnabled_ || text.isEmpty()) return;
  if (onSubmit_) onSubmit_(text);
  // The owner may have closed the assistant meanwhile.
  QTimer::singleShot(0, this, [this] {
    if (isVisible() && inputEnabled_ && !field_->hasFocus()) controller_.requestFocus();
  });
}

void AssistantChatComposer::openVoiceMode() {
  if (!inputEnabled_) return;
  controller_.unfocus();
  if (onOpenVoice_) onOpenVoice_();
}

void AssistantChatComposer::onTextChanged() {
  const bool hasText = !field_->toPlainText().trimmed().isEmpty();
  if (hasText != hasText_) {
    hasText_ = hasText;
    // `hasText_` must be updated first, since restyle() reads it to pick the face. Further typing
    // leaves the button alone; only spaces count as no text.
    action_->switchFace([this] { restyle(); });
  }
  fitHeight();
}

// One to `maxLines_` lines, and never taller than the window allows; beyond
// that the field scrolls inside.
void AssistantChatComposer::fitHeight() {
  const int lineHeight = field_->fontMetrics().lineSpacing();
  // The plain text layout reports its height in lines, not pixels. With a line spacing of 20,
  // three lines give 3 * 20 + 12 = 72. Five give 112, which fits under 140 - 10 = 130 in a window
  // 700 high but is cut to 92 - 10 = 82 in one 380 high.
  const int lines = std::clamp(int(field_->document()->documentLayout()->documentSize().height()), 1, maxLines_);
  const int frameCap = maximumInputHeight(window() ? window()->height() : 1000);
  field_->setFixedHeight(std::min(lines * lineHeight + 2 * kTextMargin, frameCap - 2 * kFrameMargin));
}

void AssistantChatComposer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width wraps the text differently, so the line count may change without any edit.
  fitHeight();
}

void AssistantChatComposer::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The button is handed finished colours, not roles, so they have to be worked out again when the
  // palette changes.
  if (event->type() == QEvent::PaletteChange) restyle();
}

void AssistantChatComposer::restyle() {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QColor faintFill = roleColor(ColorRole::onSurface, theme);
  faintFill.setAlphaF(0.12f);
  QColor fadedIcon = roleColor(ColorRole::onSurface, theme);
  fadedIcon.setAlphaF(0.38f);
  if (hasText_) {
    action_->setGlyph(AssistantIcons::arrowUp, u"Enviar"_s);
    action_->setLooks({roleColor(ColorRole::accent, this), roleColor(ColorRole::onAccent, this)}, {faintFill, fadedIcon}, 0.55);
  } else {
    action_->setGlyph(AssistantIcons::microphone, u"Conversar por voz"_s);
    action_->setLooks({roleColor(ColorRole::onSurface, theme), roleColor(ColorRole::surfaceBase, theme)},
                      {faintFill, fadedIcon}, 0.55);
  }
}

}  // namespace tallora
