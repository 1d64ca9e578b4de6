#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tallora::sandbox {

class SandboxServer;

// Sessions of the sandbox: HS256 access tokens signed with this server's own
// secret (random unless the operator gives one at start) and rotating refresh
// tokens bound to a device. Lives as a child of its server.
class SandboxAuth : public QObject {
  Q_OBJECT

 public:
  struct Tokens {
    QString accessToken;
    QString refreshToken;
  };

  explicit SandboxAuth(SandboxServer& server);
  static SandboxAuth* of(SandboxServer& server);

  void setSecret(const QByteArray& secret) { secret_ = secret; }

  // A signed access token; `fullName` is left out when empty.
  QString issueAccessToken(const QString& userId, const QString& tenantId, const QDateTime& expiresAt,
                           const QString& fullName = {}) const;
  // A new session of the user on the device: an access token expiring at
  // `expiresAt` and a refresh token the refresh route accepts once.
  Tokens issueSession(const QString& userId, const QString& tenantId, const QString& deviceId,
                      const QDateTime& expiresAt);
  // The claims of a token signed here that has not expired.
  std::optional<QJsonObject> verify(const QString& token) const;

  // This server's time: the wall clock, moved forward by `advanceClock`.
  // Token lifetimes are counted on it.
  QDateTime now() const { return QDateTime::currentDateTimeUtc().addSecs(skew_.count()); }
  // Moves this server's clock forward: the tokens it issued expire as if that
  // much time had passed, without a test waiting for it.
  void advanceClock(std::chrono::seconds by) { skew_ += by; }

  // How long the access tokens that the sign-in and refresh routes issue live.
  void setAccessTokenLifetime(std::chrono::seconds lifetime) { lifetime_ = lifetime; }
  std::chrono::seconds accessTokenLifetime() const { return lifetime_; }
  // Makes the refresh route answer 200 with an envelope whose "success" is false.
  void setRefreshRefused(bool refused) { refreshRefused_ = refused; }
  // The refresh route spends the token at once and answers this much later,
  // as a slow server would.
  void setRefreshDelay(std::chrono::milliseconds delay) { refreshDelay_ = delay; }
  // Runs when the refresh route accepts a token, before it answers.
  void setRefreshObserver(std::function<void()> observer) { refreshObserver_ = std::move(observer); }

 private:
  struct RefreshGrant {
    QString userId;
    QString tenantId;
    QString deviceId;
  };

  friend void installAuthRoutes(SandboxServer& server);

  QByteArray secret_;
  std::chrono::seconds lifetime_{15 * 60};
  std::chrono::seconds skew_{0};
  bool refreshRefused_ = false;
  std::chrono::milliseconds refreshDelay_{0};
  std::function<void()> refreshObserver_;
  QHash<QString, RefreshGrant> grants_;
};

// POST "/auth/refresh-token" and the protected GET "/sandbox/me".
void installAuthRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
