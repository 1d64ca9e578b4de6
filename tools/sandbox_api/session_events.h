#pragma once

#include "sandbox_api/sandbox_stream.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace tallora::sandbox {

class SandboxServer;

// The session event stream GET "/auth/sessions/stream/:userId": open for the
// user the bearer token names. Tests push events to it. A child of its server.
class SessionEvents : public QObject {
  Q_OBJECT

 public:
  explicit SessionEvents(SandboxServer& server);
  static SessionEvents* of(SandboxServer& server);

  // Sends raw bytes to the user's open stream; false when none is open.
  bool push(const QString& userId, const QByteArray& bytes);
  // Announces that the user's status changed (the app signs out); the
  // event's data carries the new status and, when given, why.
  bool pushStatusChanged(const QString& userId, const QString& status = {}, const QString& message = {});
  // Ends the user's stream cleanly.
  void finish(const QString& userId);
  bool isOpen(const QString& userId) const;
  // How many streams were opened for the user so far.
  int opened(const QString& userId) const { return opened_.value(userId); }

 private:
  friend void installSessionEventRoutes(SandboxServer& server);
  QHash<QString, std::shared_ptr<SandboxStream>> streams_;
  QHash<QString, int> opened_;
};

void installSessionEventRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
