#pragma once

#include "features/pos/presentation/pages/pos_page.h"
#include "features/product/presentation/providers/product_providers.h"
#include "pos/pos_fixture.h"
#include "support/screen_root.h"

#include <QTest>

#include <memory>

namespace tallora::testing {

// The point of sale's page in a themed, active window bound to the app's
// container, opened on the sandbox company and ready to sell.
class PosPageFixture : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    openPage(theme());
  }

  void TearDown() override {
    root.reset();
    PosFixture::TearDown();
  }

  virtual const AppThemeData& theme() const { return AppTheme::light(); }

  // Replaces the window with a new one showing a fresh page in `look`.
  void openPage(const AppThemeData& look) {
    root.reset();
    root = screenRoot(container.get(), QSize(1366, 820), look);
    page = new PosPage;
    root->layout()->addWidget(page);
    root->show();
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    ASSERT_TRUE(waitFor([&] { return flow()->state().isReady(); }));
  }

  std::unique_ptr<QWidget> root;
  PosPage* page = nullptr;
};

}  // namespace tallora::testing
