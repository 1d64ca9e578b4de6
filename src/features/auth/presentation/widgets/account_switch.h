#pragma once

#include "core/auth/session.h"

#include <QCoroTask>

class QWidget;

namespace tallora {

class ProviderContainer;

// Opening another saved company account from a screen of the shell (the
// sidebar's account switcher, the menu page's account sheet). Nothing happens
// for the active account or when the identity check is not passed. Otherwise
// the chosen account is staged and its company loaded; it becomes the session
// only when its company loaded. When it does not (the company refused, the
// staging itself failed), the previous account stays active, its company is
// loaded again and `context`, while it lives, shows why in a notice.
class AccountSwitch {
 public:
  static QCoro::Task<> run(QWidget* context, ProviderContainer& container, Session chosen);
};

}  // namespace tallora
