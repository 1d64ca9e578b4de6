#pragma once

#include "app/bootstrap.h"
#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "platform/engine/engine_windows.h"
#include "platform/multi_window/multi_window_service.h"
#include "support/await_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tallora::testing {

// A point-of-sale fixture whose process window service opens real customer
// display windows: each starts through the app's entry, recognises itself by
// its arguments and builds its own container, as in the program.
template <class Base>
class RealDisplayWindows : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(assets.isValid());
    QFile env(assets.filePath(".env"));
    ASSERT_TRUE(env.open(QIODevice::WriteOnly));
    env.write("API_BASE_URL=" + this->sandbox->baseUrl().toUtf8() + "\n");
    env.close();
    windows = std::make_shared<EngineWindows>(&mainView, assets.path(), [](EngineBinding& binding) { main(binding); });
    MultiWindowService::install(windows);
    ProviderScope::bind(&mainView, this->container.get());
    sync = this->container->read(posCustomerDisplaySyncProvider);
  }

  void TearDown() override {
    for (const WindowController& window : awaitTask(windows->allWindows())) {
      if (QWidget* view = windows->viewOf(window.windowId); view && window.windowId != 0) delete view;
    }
    MultiWindowService::install(nullptr);
    sync.reset();
    Base::TearDown();
  }

  // Opens the display as the title bar's tile does and lets its start delay pass.
  void openDisplay() {
    auto opening = presenter()->show();
    this->clock.advance(PosCustomerDisplayPresenter::kStartDelay);
    awaitTask(std::move(opening));
    ASSERT_TRUE(presenter()->isReady());
  }

  std::shared_ptr<PosCustomerDisplayPresenter> presenter() const {
    return this->container->read(posCustomerDisplayPresenterProvider);
  }

  PosCustomerDisplayPage* page() const {
    const auto id = presenter()->rememberedWindow();
    return id ? qobject_cast<PosCustomerDisplayPage*>(windows->rootViewOf(*id)) : nullptr;
  }

  // What the display window shows, read from its own container.
  PosCustomerDisplayState shown() const {
    PosCustomerDisplayPage* display = page();
    return display ? display->container()->read(posCustomerDisplayProvider)->state() : PosCustomerDisplayState{};
  }

  QTemporaryDir assets;
  QWidget mainView;
  std::shared_ptr<EngineWindows> windows;
  std::shared_ptr<PosCustomerDisplaySyncNotifier> sync;
};

}  // namespace tallora::testing
