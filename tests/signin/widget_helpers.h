#pragma once

#include "core/auth/session.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/overlay_host.h"
#include "support/screenshots.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tallora::testing {

// Makes `window` a themed, active window like the app's root view, holding
// one page that fills it, or, with a content width, one form centred at that width.
inline QWidget* themedWindowInto(QWidget* window, QWidget* page, QSize size = {1280, 800}, int contentWidth = 0,
                                 const AppThemeData& theme = AppTheme::light()) {
  OverlayHost::mark(window);
  AppTheme::apply(window, theme);
  auto* layout = new QVBoxLayout(window);
  if (contentWidth > 0) {
    SigninStyle::install(window);
    page->setFixedWidth(contentWidth);
    layout->addWidget(page, 0, Qt::AlignCenter);
  } else {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
  }
  window->resize(size);
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window);
  return page;
}

inline std::unique_ptr<QWidget> themedWindow(QWidget* page, QSize size = {1280, 800}, int contentWidth = 0,
                                             const AppThemeData& theme = AppTheme::light()) {
  auto window = std::make_unique<QWidget>();
  themedWindowInto(window.get(), page, size, contentWidth, theme);
  return window;
}

// The message of the notice on screen, or an empty text.
inline QString toastText(QWidget* window) {
  const auto toasts = window->findChildren<AppToastContent*>();
  return toasts.isEmpty() ? QString() : toasts.last()->message();
}

// Ends the fades and slides running under `widget`, so it shows its final look.
inline void finishAnimations(QWidget* widget) {
  for (QAbstractAnimation* animation : widget->findChildren<QAbstractAnimation*>()) {
    if (animation->state() == QAbstractAnimation::Running) animation->setCurrentTime(animation->totalDuration());
  }
}

// Saves what a widget shows, for a person to look at.
inline void screenshot(QWidget* widget, const QString& name) {
  finishAnimations(widget);
  QApplication::processEvents();
  saveShot(widget, QStringLiteral("tallora_signin_%1").arg(name));
}

// A saved account of `tenant` signed in as `name`, as the account menus list it.
inline Session account(const QString& name, const QString& tenant) {
  Session session;
  session.fullName = name;
  session.tenantId = tenant;
  session.userId = "u-" + tenant;
  return session;
}

}  // namespace tallora::testing
