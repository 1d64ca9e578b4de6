#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tallora::sandbox {

class SandboxServer;

// Sign-in and password routes of the sandbox with their users. The demo user's
// password and one-time code are made at start (random unless the operator
// gives them); the program prints them, tests read them here.
class SandboxSignin : public QObject {
  Q_OBJECT

 public:
  struct User {
    QString userId;
    QString email;
    QString fullName;
    QString role;
    QString tenantId;
    QString password;
  };

  static constexpr int kMaxCodeAttempts = 5;

  explicit SandboxSignin(SandboxServer& server);
  static SandboxSignin* of(SandboxServer& server);

  const User& demoUser() const { return users_.first(); }
  // The demo user's account in a second company (its own e-mail, the same
  // person and password), so that an added account can be switched to.
  const User& secondDemoAccount() const { return users_.at(1); }
  // The code that "/auth/confirm-login" accepts for every user.
  const QString& otpCode() const { return otpCode_; }
  void setOtpCode(const QString& code) { otpCode_ = code; }
  // Sets the password of both demo accounts.
  void setDemoPassword(const QString& password);

  // Adds a further account; its id and tenant must be new.
  void addUser(const User& user);
  std::optional<User> userByEmail(const QString& email) const;
  std::optional<User> userById(const QString& userId) const;
  // The account's status as the user administration last set it; "BLOCKED"
  // and "DISABLED" accounts are refused at sign-in.
  void setStatus(const QString& userId, const QString& status) { statuses_.insert(userId, status); }
  // The refusal of a user whose account may no longer be used (403
  // "USER_BLOCKED" or "USER_DISABLED" with the reason); none for an active one.
  std::optional<SandboxResponse> accountRefusal(const QString& userId) const;

  // A recovery token for an existing e-mail, as the recovery mail would carry.
  std::optional<QString> issueResetToken(const QString& email);
  // The token the last recovery request for this e-mail created.
  std::optional<QString> lastResetToken(const QString& email) const;
  // Where the recovery mail goes instead of a mail server (the program prints it).
  using Mailbox = std::function<void(const QString& email, const QString& link)>;
  void setMailbox(Mailbox mailbox) { mailbox_ = std::move(mailbox); }
  // The link the recovery mail carries for `token`.
  static QString resetLink(const QString& token);

 private:
  friend void installSigninRoutes(SandboxServer& server);

  User* mutableUser(const QString& userId);

  QList<User> users_;
  QString otpCode_;
  QHash<QString, QString> statuses_;       // user id → status, when one was set
  QHash<QString, int> failedCodes_;        // user id → refused codes since the last login
  QHash<QString, QString> resetTokens_;    // token → user id, usable once
  QHash<QString, QString> lastResetToken_; // e-mail (lower case) → token
  Mailbox mailbox_;
};

// POST "/auth/login", "/auth/confirm-login", "/auth/forgot-password",
// "/auth/reset-password" and "/auth/change-password". Needs the auth routes
// (tokens come from SandboxAuth).
void installSigninRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
