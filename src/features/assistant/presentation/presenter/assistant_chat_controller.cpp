/*
 * Keeps the message text in a document it owns and steers whichever field and list are attached at
 * the moment. Both are held weakly, so a destroyed widget turns into null and the calls become
 * no-ops. Focus requests and animated scrolls are put off to the event loop and check their widget
 * again when they run.
 */
#include "features/assistant/presentation/presenter/assistant_chat_controller.h"

#include <QAbstractScrollArea>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

namespace tallora {

AssistantChatController::AssistantChatController(QObject* parent) : QObject(parent), text_(new QTextDocument(this)) {
  // QPlainTextEdit accepts only documents with this layout; without it, setDocument in attachField
  // would be refused.
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
}

void AssistantChatController::setMode(AssistantMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  emit modeChanged(mode);
}

QString AssistantChatController::text() const { return text_->toPlainText(); }

void AssistantChatController::clear() {
  if (field_) {
    field_->clear();  // keeps the field's own undo stack in step
  } else {
    text_->clear();
  }
}

void AssistantChatController::attachField(QPlainTextEdit* field) {
  field_ = field;
  // Null detaches. Attaching the same field again skips setDocument, so the editor is not set up
  // anew on the document it already shows.
  if (field_ && field_->document() != text_) field_->setDocument(text_);
}

bool AssistantChatController::hasFocus() const { return field_ && field_->hasFocus(); }

bool AssistantChatController::fieldCanFocus() const {
  return field_ && field_->isEnabled() && field_->isVisible() && field_->focusPolicy() != Qt::NoFocus;
}

void AssistantChatController::requestFocus() {
  if (!fieldCanFocus()) return;
  // With `this` as the context the call is dropped if the controller dies first. The second check
  // covers a field that was hidden, disabled or destroyed while the call waited.
  QTimer::singleShot(0, this, [this] {
    if (fieldCanFocus()) field_->setFocus(Qt::OtherFocusReason);
  });
}

void AssistantChatController::unfocus() {
  if (hasFocus()) field_->clearFocus();
}

void AssistantChatController::attachList(QAbstractScrollArea* list) { list_ = list; }

bool AssistantChatController::listOnScreen() const { return list_ && list_->isVisible(); }

void AssistantChatController::scrollToBottom() {
  // Waiting for the event loop lets a message just added enter the layout before the maximum is
  // read.
  QTimer::singleShot(0, this, [this] {
    if (!listOnScreen()) return;
    QScrollBar* bar = list_->verticalScrollBar();
    // Two running animations would both write the bar's value. The pointer is weak because a
    // stopped animation deletes itself.
    if (scroll_) scroll_->stop();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(kScrollMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(bar->maximum());
    // The list may still grow while it runs (a message laid out late).
    connect(bar, &QScrollBar::rangeChanged, animation, [animation](int, int maximum) { animation->setEndValue(maximum); });
    scroll_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

void AssistantChatController::jumpToBottom() {
  if (!listOnScreen()) return;
  // An animation left running would pull the bar back from the end on its next tick.
  if (scroll_) scroll_->stop();
  list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
}

}  // namespace tallora
