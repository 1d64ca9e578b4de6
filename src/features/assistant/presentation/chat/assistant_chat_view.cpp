/*
 * Shows the conversation: a stack holds either a welcome page or a scrolling column with the
 * message bubbles, the text still being recognised and an activity row, in that order. The owner
 * pushes a complete state through setInputs(), which decides the page, updates the rows and passes
 * the enabled state and hint to the composer, if there is one. Bubbles are reused between calls
 * through `views_`, keyed by message id, while `ordered_` remembers their sequence in the column.
 * User actions leave through the composer's callbacks.
 */
#include "features/assistant/presentation/chat/assistant_chat_view.h"

#include "features/assistant/presentation/chat/assistant_chat_composer.h"
#include "features/assistant/presentation/chat/assistant_chat_message_view.h"
#include "features/assistant/presentation/presenter/assistant_chat_controller.h"
#include "features/assistant/presentation/widgets/assistant_avatar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/progress_ring.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace tallora {

using namespace Qt::StringLiterals;

namespace {

// The content follows the viewport's width and there is no horizontal bar, so long text has to
// wrap. Frame and background are off so that what lies behind shows through.
QScrollArea* transparentScrollArea(QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  area->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  return area;
}

}  // namespace

AssistantChatView::AssistantChatView(AssistantChatController& controller, std::function<void(QString)> onSubmit,
                                     std::function<void()> onOpenVoice, bool showComposer, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(u"AssistantChatView"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  conversation_ = new QStackedWidget(this);
  column->addWidget(conversation_, 1);

  // Needs `conversation_` to exist, as the page is created as its child.
  welcome_ = buildWelcome();
  conversation_->addWidget(welcome_);

  list_ = transparentScrollArea(conversation_);
  list_->setObjectName(u"AssistantChatList"_s);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(16, 12, 16, 12);
  column_->setSpacing(2);
  partialRow_ = new QWidget(content);
  auto* partialLine = new QHBoxLayout(partialRow_);
  partialLine->setContentsMargins(0, 4, 0, 4);
  partialLine->addStretch(1);
  partial_ = new QLabel(partialRow_);
  partial_->setObjectName(u"AssistantPartialMessage"_s);
  partial_->setTextFormat(Qt::PlainText);
  setTextStyle(partial_, TextStyle::body);
  partial_->setWordWrap(true);
  // The same limit, right-hand place and corner shape as a sent user message, so the provisional
  // text already sits where a user's bubble would.
  partial_->setMaximumWidth(520);
  auto* faded = new QGraphicsOpacityEffect(partial_);
  faded->setOpacity(0.72);
  partial_->setGraphicsEffect(faded);
  partialLine->addWidget(partial_);
  column_->addWidget(partialRow_);
  activity_ = buildActivity();
  activity_->setParent(content);
  column_->addWidget(activity_);
  // Takes up the spare height, which keeps a short conversation at the top.
  column_->addStretch(1);
  // Hidden explicitly, so both rows stay hidden when the view is first shown, until setInputs()
  // asks for them.
  partialRow_->hide();
  activity_->hide();
  list_->setWidget(content);
  conversation_->addWidget(list_);
  controller_.attachList(list_);

  // Without a composer both callbacks are dropped, and setInputs() skips the enabled state and the
  // hint.
  if (showComposer) {
    composer_ = new AssistantChatComposer(controller_, std::move(onSubmit), std::move(onOpenVoice), 5, this);
    column->addWidget(composer_);
  }
  AppTheme::setThemedStyleSheet(
      this, u"#AssistantPartialMessage { background: @accentFaint; border: 1px solid @accentSoft; color: @onSurface;"
            u" border-radius: 18px; border-bottom-right-radius: 6px; padding: 10px 14px; font-style: italic; }"_s);
  conversation_->setCurrentWidget(welcome_);
}

QWidget* AssistantChatView::buildWelcome() {
  auto* area = transparentScrollArea(conversation_);
  area->setObjectName(u"AssistantChatEmptyState"_s);
  auto* content = new QWidget;
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(24, 20, 24, 20);
  outer->addStretch(1);
  auto* block = new QWidget(content);
  block->setMaximumWidth(420);
  auto* inner = new QVBoxLayout(block);
  inner->setSpacing(12);
  inner->addWidget(new AssistantAvatar(64, 32, block), 0, Qt::AlignHCenter);
  auto* title = textLabel(u"¿En qué puedo ayudarte?"_s, {.style = TextStyle::headline}, block);
  title->setObjectName(u"AssistantWelcomeTitle"_s);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  inner->addWidget(title);
  auto* description = textLabel(u"Puedes preguntarme sobre Tallora o solicitar una acción."_s,
                                {.color = ColorRole::onSurfaceVariant}, block);
  description->setObjectName(u"AssistantWelcomeDescription"_s);
  description->setAlignment(Qt::AlignCenter);
  description->setWordWrap(true);
  inner->addWidget(description);
  outer->addWidget(block, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  area->setWidget(content);
  return area;
}

// Also sets `activityLabel_`, which setInputs() writes to, so it has to run before the first call.
// The row is returned without a parent; the constructor gives it one.
QWidget* AssistantChatView::buildActivity() {
  auto* row = new QWidget;
  row->setObjectName(u"AssistantChatActivity"_s);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 6, 0, 6);
  line->setSpacing(10);
  line->addWidget(new AssistantAvatar(28, 15, row));
  auto* ring = new ProgressRing(16, AppTheme::accent(), row);
  line->addWidget(ring);
  activityLabel_ = textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, row);
  activityLabel_->setObjectName(u"AssistantChatActivityLabel"_s);
  line->addWidget(activityLabel_);
  line->addStretch(1);
  return row;
}

// True for the first message of a run by the assistant. For user, assistant, assistant, user,
// assistant that is indexes 1 and 4; an index outside the list gives false.
bool AssistantChatView::shouldShowAssistantAvatar(const QList<AssistantChatMessage>& messages, int index) {
  if (index < 0 || index >= messages.size()) return false;
  if (messages[index].role != AssistantChatMessageRole::assistant) return false;
  return index == 0 || messages[index - 1].role != AssistantChatMessageRole::assistant;
}

void AssistantChatView::setInputs(const Inputs& inputs) {
  const QString partial = inputs.partialText.trimmed();
  const bool working = inputs.processing || inputs.speaking;
  // The welcome page needs all three to be missing: messages, partial text and activity. Partial
  // text of spaces only has been trimmed away and doesn't end it.
  const bool welcome = inputs.messages.isEmpty() && partial.isEmpty() && !working;
  syncMessages(inputs.messages);
  partial_->setText(partial);
  partialRow_->setVisible(!partial.isEmpty());
  // Processing wins when both flags are set. With neither set the speaking text is written too,
  // but the row is hidden.
  activityLabel_->setText(inputs.processing ? u"Procesando..."_s : u"Tallora está respondiendo..."_s);
  activity_->setVisible(working);
  conversation_->setCurrentWidget(welcome ? welcome_ : static_cast<QWidget*>(list_));
  if (composer_) {
    composer_->setInputEnabled(inputs.composerEnabled);
    composer_->setHint(inputs.inputHint);
  }
}

// Views keep their identity by message id: a new message adds one bubble and
// the others stay as they are.
void AssistantChatView::syncMessages(const QList<AssistantChatMessage>& messages) {
  // Message ids must be unique within the list: `kept` holds one view per id.
  QHash<QString, AssistantChatMessageView*> kept;
  QList<AssistantChatMessageView*> ordered;
  for (int i = 0; i < messages.size(); ++i) {
    const AssistantChatMessage& message = messages[i];
    const bool avatar = shouldShowAssistantAvatar(messages, i);
    // take() removes the view from `views_`, so what is left there after the loop belongs to
    // messages that are gone.
    AssistantChatMessageView* view = views_.take(message.id);
    // A bubble sets its text and role only when built, so a changed message under a known id gets
    // a new view.
    if (view && view->message() != message) {
      view->deleteLater();
      view = nullptr;
    }
    if (!view) view = new AssistantChatMessageView(message, avatar, list_->widget());
    // Set on reused views too: a message inserted or removed before this one can change whether it
    // opens a run.
    view->setShowAvatar(avatar);
    kept.insert(message.id, view);
    ordered.append(view);
  }
  for (AssistantChatMessageView* gone : std::as_const(views_)) {
    column_->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  views_ = kept;
  // The usual update changes only the partial text or the activity, and then the column isn't
  // touched.
  if (ordered == ordered_) return;
  // All are taken out first so that index i is the message's place. They go in from 0, ahead of
  // the partial row, the activity row and the stretch, which therefore stay last.
  for (AssistantChatMessageView* view : ordered) column_->removeWidget(view);
  for (int i = 0; i < ordered.size(); ++i) {
    column_->insertWidget(i, ordered[i]);
    // A child created after its parent is on screen stays hidden until it is shown.
    ordered[i]->show();
  }
  ordered_ = ordered;
}

bool AssistantChatView::showsWelcome() const { return conversation_->currentWidget() == welcome_; }

QList<QWidget*> AssistantChatView::items() const {
  QList<QWidget*> items;
  for (AssistantChatMessageView* view : ordered_) items.append(view);
  // isHidden() tells whether the row itself was hidden, so the answer holds even while the window
  // isn't on screen, where isVisible() would be false.
  if (!partialRow_->isHidden()) items.append(partialRow_);
  if (!activity_->isHidden()) items.append(activity_);
  return items;
}

QList<AssistantChatMessageView*> AssistantChatView::messageViews() const { return ordered_; }

// A tap beside the field takes the focus away from it.
void AssistantChatView::mousePressEvent(QMouseEvent* event) {
  controller_.unfocus();
  QWidget::mousePressEvent(event);
}

}  // namespace tallora
