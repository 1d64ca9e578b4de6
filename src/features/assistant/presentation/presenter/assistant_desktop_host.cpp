/*
 * Builds the assistant view around a chat controller of its own and closes the assistant when the
 * widget is destroyed. The container supplies the notifier at that point and has to outlive this
 * widget, since only a reference to it is kept.
 */
#include "features/assistant/presentation/presenter/assistant_desktop_host.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "features/assistant/presentation/presenter/assistant_chat_controller.h"
#include "features/assistant/presentation/presenter/assistant_presenter.h"
#include "features/assistant/presentation/providers/assistant_providers.h"
#include "features/assistant/presentation/views/assistant_ui.h"

#include <QVBoxLayout>

namespace tallora {

using namespace Qt::StringLiterals;

namespace {

// Closing never fails the dialog's teardown.
QCoro::Task<> closeQuietly(std::shared_ptr<AssistantNotifier> assistant) {
  // The coroutine runs detached, with no caller left to handle an exception, so it ends here.
  try {
    co_await assistant->close(false);
  } catch (...) {
  }
}

}  // namespace

AssistantDesktopHost::AssistantDesktopHost(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), controller_(new AssistantChatController(this)) {
  setObjectName(u"AssistantDesktopHost"_s);
  controller_->setMode(AssistantMode::chat);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ui_ = new AssistantUi(container, *controller_, true, this);
  ui_->setCornerRadius(AssistantPresenter::kCornerRadius);
  column->addWidget(ui_);
}

AssistantDesktopHost::~AssistantDesktopHost() {
  // The view goes before the controller it reads.
  delete ui_;
  // Read at teardown rather than stored, so it is the notifier current at that time that gets
  // closed.
  const std::shared_ptr<AssistantNotifier> assistant = container_.read(assistantProvider);
  // An assistant already closed is left alone. The coroutine takes the shared pointer by value,
  // which keeps the notifier alive until close ends, after this widget is gone.
  if (assistant && assistant->state().isOpen) runDetached(closeQuietly(assistant));
}

}  // namespace tallora
