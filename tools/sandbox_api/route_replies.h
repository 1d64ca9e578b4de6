#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace tallora::sandbox {

// Reading requests and records the way every route of the sandbox does.

// A string member of a request body, trimmed.
QString bodyText(const QJsonObject& body, const QString& key);
// One entry of a refusal's "errors".
QJsonObject fieldError(const QString& field, const QString& message);
// A 400 "VALIDATION_ERROR" refusing one field.
SandboxResponse invalidField(const QString& field, const QString& message);
// An amount to the cent, halves up, as the reports and dashboard add them up.
double cents(double value);
// Whether a number a request sent has at most `decimals` decimals, read as
// the decimal it was written as (0.005 has three; 1e-7 seven).
bool hasAtMostDecimals(double value, int decimals);
// An instant as the server writes it: the shop's local time with its offset
// ("2026-03-07T20:00:00.000-05:00"), so its calendar day is the shop's.
QString localStamp(const QDateTime& instant);
// The shop's calendar day of a stamp, whatever zone it was written in.
QDate localDayOf(const QString& isoStamp);
// The company of the request's token (already checked by the route); the
// demo company when the server has no sessions.
QString callerTenant(SandboxServer& server, const SandboxRequest& request);
// The final consumer's identification.
inline const QString kFinalConsumer = QStringLiteral("9999999999999");
// Short Spanish month names, January first.
inline const QStringList kMonthLabels{QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
// "page" (0 when absent) and "size" (`defaultSize` when absent) of a list
// request; a refusal text when they are unusable.
std::optional<QString> readPaging(const SandboxRequest& request, int defaultSize, int* page, int* size);
// The trimmed "search" of a list request.
QString searchText(const SandboxRequest& request);
// A list request's search, folded once: whether any of a record's `keys`
// contains it, ignoring case and accents; a blank search matches all.
class SearchMatch {
 public:
  explicit SearchMatch(const QString& search);
  bool operator()(const QJsonObject& record, std::initializer_list<const char*> keys) const;

 private:
  QString wanted_;
};
// Page `page` (from 0) of `size` rows in the shape of the server's pages.
QJsonObject pageOf(const QList<QJsonObject>& rows, int page, int size);
// One part of a "multipart/form-data" body.
struct FormPart {
  QString name;
  std::optional<QString> fileName;
  QByteArray content;
};
// The parts of a "multipart/form-data" request; none for any other body.
QList<FormPart> parseForm(const SandboxRequest& request);
std::optional<FormPart> partNamed(const QList<FormPart>& parts, const QString& name);
// Where the record with this "id" stands, -1 when none has it.
qsizetype indexById(const QList<QJsonObject>& records, const QString& id);

// How the catalogue, customer and inventory routes answer, kept in one place
// so that their test hooks behave alike: a canned reply first, then the
// bearer token check (when the server has sessions), then the handler; the
// answer to a held "METHOD /path" waits until released. Answers go out as the
// server delivers them (a slow or dropped reply included).
class RouteReplies {
 public:
  using Handler = std::function<SandboxResponse(const SandboxRequest&)>;

  explicit RouteReplies(SandboxServer& server) : server_(server) {}

  void serve(const QString& method, const QString& pattern, Handler handler);

  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply);
  // The next canned reply of "METHOD /path", taken; none when there is none
  // (for a route that answers through a responder of its own).
  std::optional<SandboxResponse> takeCanned(const QString& methodAndPath);
  // Keeps the replies to "METHOD /path" until released; the work happens at once.
  void holdReplies(const QString& methodAndPath) { held_.insert(methodAndPath); }
  void stopHolding(const QString& methodAndPath) { held_.remove(methodAndPath); }
  // Sends the kept replies of one "METHOD /path" (all of them when empty), oldest first.
  void releaseHeldReplies(const QString& methodAndPath = {});
  int heldReplies(const QString& methodAndPath = {}) const;

 private:
  struct HeldReply {
    QString key;
    std::unique_ptr<QHttpServerResponder> responder;
    SandboxResponse reply;
  };

  SandboxServer& server_;
  QHash<QString, QList<SandboxResponse>> canned_;
  QSet<QString> held_;
  std::vector<HeldReply> heldReplies_;
};

// The test hooks of a group of routes answered through its own RouteReplies,
// alike in every group.
class RouteReplyHooks {
 public:
  // Answers the next request of "METHOD /path" with `reply` instead.
  void replyOnce(const QString& methodAndPath, SandboxResponse reply) {
    replies_.replyOnce(methodAndPath, std::move(reply));
  }
  // Keeps the replies to "METHOD /path" until released; the request's work
  // happens at once, its answer waits.
  void holdReplies(const QString& methodAndPath) { replies_.holdReplies(methodAndPath); }
  // Answers later requests of "METHOD /path" at once again; kept replies stay kept.
  void stopHolding(const QString& methodAndPath) { replies_.stopHolding(methodAndPath); }
  // Sends the kept replies of one "METHOD /path" (all of them when empty), oldest first.
  void releaseHeldReplies(const QString& methodAndPath = {}) { replies_.releaseHeldReplies(methodAndPath); }
  int heldReplies(const QString& methodAndPath = {}) const { return replies_.heldReplies(methodAndPath); }

 protected:
  explicit RouteReplyHooks(SandboxServer& server) : replies_(server) {}

  RouteReplies replies_;
};

}  // namespace tallora::sandbox
