/*
 * Adds a widget root to the catalogue fixture, so tests can show pages, sign in with a role, find
 * open dialogs and save pictures. The root is built over the provider container, which fixes the
 * order: the container exists before the root is made, and the root goes before the container
 * does.
 */
#pragma once

#include "catalogue/catalogue_fixture.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"
#include "support/sandbox_sessions.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora::testing {

// Catalogue screens on the offscreen platform over the sandbox, in a themed
// root bound to the app's container. With TALLORA_SHOTS_DIR set, `shoot` saves
// the window there.
class CatalogueScreensFixture : public CatalogueFixture {
 protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    makeRoot(AppTheme::light());
  }
  void TearDown() override {
    root.reset();
    // Runs deletions queued with deleteLater now, while the container the widgets may still use is
    // alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CatalogueFixture::TearDown();
  }

  void makeRoot(const AppThemeData& theme, QSize size = {1280, 800}) {
    // Destroys the old root before the new one is built, so the two never exist together.
    root.reset();
    root = screenRoot(container.get(), size, theme);
  }

  template <class Page>
  Page* showPage(Page* page) {
    // The layout reparents the page to the root, which owns it from here on; callers must not
    // delete it.
    root->layout()->addWidget(page);
    root->show();
    QCoreApplication::processEvents();
    return page;
  }

  void signInAs(const QString& role) {
    container->read(sessionProvider)
        ->activateStagedSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                               QStringLiteral("Ana Mora"), role));
  }

  BarrierDialog* dialog(const QString& name) const {
    // Hidden dialogs can still be children of the root, so the name alone is not enough; the
    // result is null when no match is visible.
    for (auto* found : root->findChildren<BarrierDialog*>(name)) {
      if (found->isVisible()) return found;
    }
    return nullptr;
  }

  void shoot(const QString& name) {
    if (testing::shotsFolder().isEmpty()) return;
    QTest::qWait(200);
    QPixmap shot = root->grab();
    // Open dialogs are windows of their own: paint them over the page.
    for (auto* open : root->findChildren<BarrierDialog*>()) {
      if (!open->isVisible()) continue;
      QPainter painter(&shot);
      // The difference of the global origins is the dialog's place in the shot: a dialog at (300,
      // 200) over a root at (100, 50) is drawn at (200, 150).
      painter.drawPixmap(open->mapToGlobal(QPoint()) - root->mapToGlobal(QPoint()), open->grab());
    }
    testing::saveShot(shot.toImage(), name);
  }

  std::unique_ptr<QWidget> root;
};

}  // namespace tallora::testing
