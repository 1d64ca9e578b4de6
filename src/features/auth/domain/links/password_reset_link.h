#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tallora {

// The recovery mail's link, "tallora://reset-password?token=…": the desktop
// hands it to the program as an argument, and a user may paste it on the
// reset page. The token is a secret: nothing here logs it.
class PasswordResetLink {
 public:
  PasswordResetLink() = delete;

  static constexpr int kMinTokenLength = 16;
  static constexpr int kMaxTokenLength = 512;

  // The token of a recovery link; none for any other text, a link of another
  // scheme or place, or a token that is not 16 to 512 URL-safe characters.
  static std::optional<QString> tokenOf(const QString& link);
  // Whether `token` has the form the server issues (letters, digits, "-", "_", "." and "~").
  static bool isWellFormedToken(const QString& token);
  // The app location for the first recovery link among the program's
  // arguments; none when there is none.
  static std::optional<QString> locationFromArguments(const QStringList& arguments);
};

}  // namespace tallora
