#pragma once

#include "core/auth/session.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class QWidget;

namespace tallora {

// The account panel as a modal bottom sheet, for the narrow menu page. Each
// choice closes the sheet and then calls its callback at once; the legal
// links do nothing here.
class AppAccountBottomSheet {
 public:
  // Completes when the sheet has closed. `fullName` is shown whole (trimmed),
  // or "Usuario" when blank.
  static QCoro::Task<> show(QList<Session> accounts, std::optional<QString> currentTenantId, QWidget* context,
                            QString fullName, std::function<void(const Session&)> onSelectAccount,
                            std::function<void()> onAddAccount, std::function<void()> onLogout,
                            std::function<void()> onProfile);
};

}  // namespace tallora
