#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace tallora {

class ProviderContainer;

// The one way to log out of the active company account: a centred dialog
// that names the user and asks for confirmation. Confirming signs out only
// the active account; the other saved accounts stay on the device. It never
// navigates: the redirect rules take a signed-out session to the login page.
class LogoutConfirmation {
 public:
  // Completes once the dialog has closed; after a confirmation the logout
  // goes on by itself, and a failure of it reaches the app's error hook.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& ref);

  // The trimmed name, or "Usuario" when there is none.
  static QString normalizeName(const std::optional<QString>& name);
  // First letters of the first and the last word, upper-cased; "U" without words.
  static QString initialsOf(const QString& name);
};

}  // namespace tallora
