/*
 * Shared pieces for the sandbox's routes: reading multipart forms, paging and search parameters,
 * building error and page objects, matching records against a search text, and working out the
 * caller's tenant and local times. RouteReplies wraps a handler so that a request first looks for
 * a canned reply, then has its token checked, and only then reaches the handler; the finished
 * reply is sent or, when its method and path are held, stored until released. Canned replies, held
 * keys and waiting replies are all matched by the same "METHOD /path" text.
 */
#include "sandbox_api/route_replies.h"

#include "sandbox_api/sandbox_auth.h"

#include "core/money/decimal_money.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tallora::sandbox {

namespace {

QString dispositionValue(const QString& disposition, const QString& key) {
  // The key must stand at the start or after a semicolon, so looking for "name" does not stop at
  // the end of filename="a.png". Only quoted values are found; otherwise the result is empty.
  const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(key));
  const QRegularExpressionMatch match = pattern.match(disposition);
  return match.hasMatch() ? match.captured(1) : QString();
}

// Case and accents folded, as the server's search compares: "maria" finds "María".
QString foldedByNormalising(const QString& text) {
  QString folded;
  // Decomposing splits an accented letter into the plain letter and a combining mark, and the mark
  // is dropped. Case is folded last, which can lengthen the text: "ß" becomes "ss".
  for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.category() != QChar::Mark_NonSpacing) folded += c;
  }
  return folded.toCaseFolded();
}

// The folded form of each Latin-1 character, or a null QChar where it folds to
// more than one (those strings take the full path).
const std::array<QChar, 256>& latin1Folds() {
  static const std::array<QChar, 256> folds = [] {
    std::array<QChar, 256> table{};
    for (char16_t c = 0; c < 256; ++c) {
      const QString folded = foldedByNormalising(QString(QChar(c)));
      // The entry for "ß" stays null, which sends texts holding it down the full path in
      // searchForm.
      if (folded.size() == 1) table[c] = folded.front();
    }
    return table;
  }();
  return folds;
}

// Spanish names and codes are Latin-1: folded a character at a time from a
// table. Normalising every record's text made a search of a thousand products
// cost milliseconds.
QString searchForm(const QString& text) {
  const auto& folds = latin1Folds();
  // The copy can have the text's exact length because the table maps one character to one. As soon
  // as a character has no such entry, the partial copy is abandoned and the whole text is folded
  // the slow way.
  QString folded(text.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (const QChar c : text) {
    if (c.unicode() > 0xff || folds[c.unicode()].isNull()) return foldedByNormalising(text);
    *out++ = folds[c.unicode()];
  }
  return folded;
}

bool isPlainAscii(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QList<FormPart> parseForm(const SandboxRequest& request) {
  const QString type = request.header(QStringLiteral("content-type"));
  // The boundary may come quoted or bare; the group captures it without the quotes.
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?")).match(type);
  if (!type.startsWith(QStringLiteral("multipart/form-data")) || !match.hasMatch()) return {};
  const QByteArray delimiter = "--" + match.captured(1).toUtf8();
  QList<FormPart> parts;
  qsizetype pos = request.body.indexOf(delimiter);
  // At the top of each round `pos` is at a delimiter, and the part's text lies between it and the
  // next one.
  while (pos >= 0) {
    const qsizetype start = pos + delimiter.size();
    if (request.body.mid(start, 2) == "--") break;  // closing delimiter
    // The line break before a delimiter belongs to the delimiter, so searching for both together
    // keeps it out of the part's content. A part with no delimiter after it is dropped, and the
    // parts read so far are returned.
    const qsizetype next = request.body.indexOf("\r\n" + delimiter, start);
    if (next < 0) break;
    const QByteArray raw = request.body.mid(start + 2, next - start - 2);  // after the delimiter's CRLF
    // A blank line separates headers from content; a part without one is skipped. The content is
    // kept as raw bytes, so files survive unchanged.
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd >= 0) {
      FormPart part;
      for (const QByteArray& line : raw.left(headEnd).split('\n')) {
        const QString header = QString::fromUtf8(line).trimmed();
        if (header.startsWith(QStringLiteral("content-disposition:"), Qt::CaseInsensitive)) {
          part.name = dispositionValue(header, QStringLiteral("name"));
          if (header.contains(QStringLiteral("filename="))) {
            part.fileName = dispositionValue(header, QStringLiteral("filename"));
          }
        }
      }
      part.content = raw.mid(headEnd + 4);
      parts.append(part);
    }
    // Steps over the line break only, leaving `pos` on the delimiter just found.
    pos = next + 2;
  }
  return parts;
}

std::optional<FormPart> partNamed(const QList<FormPart>& parts, const QString& name) {
  for (const FormPart& part : parts) {
    // With repeated names the first part wins.
    if (part.name == name) return part;
  }
  return std::nullopt;
}

// A missing key or a value that is not a string gives an empty text, so callers can treat both as
// blank.
QString bodyText(const QJsonObject& body, const QString& key) { return body.value(key).toString().trimmed(); }

QJsonObject fieldError(const QString& field, const QString& message) {
  return QJsonObject{{QStringLiteral("field"), field}, {QStringLiteral("message"), message}};
}

SandboxResponse invalidField(const QString& field, const QString& message) {
  return error(400, QStringLiteral("VALIDATION_ERROR"), message, QJsonArray{fieldError(field, message)});
}

double cents(double value) { return DecimalMoney::roundToCents(value); }

bool hasAtMostDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return false;
  // The shortest text that reads back as the same double is what was written.
  std::array<char, 400> text;
  // 12.345 is written "12.345" and has 3 decimals, so it fails a limit of 2, while 12.50 is
  // written "12.5" and passes. A computed 0.1 + 0.2 is written 0.30000000000000004 and fails:
  // values should be checked as received, before arithmetic. Fixed format avoids exponents, and
  // the buffer is long enough for the smallest and largest doubles.
  const auto [end, failed] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (failed != std::errc()) return false;
  const char* point = std::find(text.data(), end, '.');
  return point == end || end - point - 1 <= decimals;
}

// Returns the message of the refusal, or nothing when the paging is usable. Both outputs are
// written even on refusal, so callers must look at the result before using them.
std::optional<QString> readPaging(const SandboxRequest& request, int defaultSize, int* page, int* size) {
  bool pageOk = true;
  bool sizeOk = true;
  const QString pageText = request.query.queryItemValue(QStringLiteral("page"));
  const QString sizeText = request.query.queryItemValue(QStringLiteral("size"));
  *page = pageText.isEmpty() ? 0 : pageText.toInt(&pageOk);
  *size = sizeText.isEmpty() ? defaultSize : sizeText.toInt(&sizeOk);
  // Pages count from 0 and a size runs from 1 to 200. Text that is not a whole number is refused,
  // not replaced by the default, which is used only for an absent or empty parameter.
  if (!pageOk || !sizeOk || *page < 0 || *size < 1 || *size > 200) {
    return QStringLiteral("Los parámetros de paginación no son válidos.");
  }
  return std::nullopt;
}

QString searchText(const SandboxRequest& request) {
  // Full decoding turns percent-encoded spaces and accents back into characters, which the folding
  // in SearchMatch relies on.
  return request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
}

QJsonObject pageOf(const QList<QJsonObject>& rows, int page, int size) {
  const int total = static_cast<int>(rows.size());
  // Rounds up: 41 rows in pages of 20 give (41 + 19) / 20 = 3. The size must be at least 1, as
  // readPaging ensures, or this divides by zero.
  const int totalPages = (total + size - 1) / size;
  QJsonArray content;
  // Page 2 of those 41 rows covers index 40 alone. A page past the end starts beyond the limit and
  // yields an empty list, not an error.
  for (qsizetype i = qsizetype(page) * size; i < std::min<qsizetype>(total, qsizetype(page + 1) * size); ++i) {
    content.append(rows[i]);
  }
  // With no rows at all, totalPages is 0 and the page is first, last and empty at once. A page
  // past the end also reports itself as last, so a client that walks the pages stops.
  return QJsonObject{
      {QStringLiteral("content"), content},
      {QStringLiteral("pageable"), QJsonObject{{QStringLiteral("pageNumber"), page},
                                               {QStringLiteral("pageSize"), size},
                                               {QStringLiteral("offset"), page * size}}},
      {QStringLiteral("number"), page},
      {QStringLiteral("size"), size},
      {QStringLiteral("totalElements"), total},
      {QStringLiteral("totalPages"), totalPages},
      {QStringLiteral("numberOfElements"), static_cast<int>(content.size())},
      {QStringLiteral("first"), page == 0},
      {QStringLiteral("last"), page + 1 >= totalPages},
      {QStringLiteral("empty"), content.isEmpty()},
  };
}

// The search text is folded once here, so a pass over many records folds only their own texts.
SearchMatch::SearchMatch(const QString& search) : wanted_(searchForm(search)) {}

bool SearchMatch::operator()(const QJsonObject& record, std::initializer_list<const char*> keys) const {
  // An empty search matches every record, so lists can apply the matcher without asking whether a
  // search was sent.
  if (wanted_.isEmpty()) return true;
  for (const char* key : keys) {
    // One matching key is enough. The wanted text has already lost its accents, so a search for
    // "María" also finds a plain "MARIA".
    const QString text = record.value(QLatin1String(key)).toString();
    // Plain ASCII folds by case alone: compared in place, without a folded copy.
    const bool found = isPlainAscii(text) ? text.contains(wanted_, Qt::CaseInsensitive) : searchForm(text).contains(wanted_);
    if (found) return true;
  }
  return false;
}

QString callerTenant(SandboxServer& server, const SandboxRequest& request) {
  SandboxAuth* auth = SandboxAuth::of(server);
  // Without sessions every caller belongs to the seed tenant. With sessions, a token that fails
  // verification gives an empty tenant, which callers must not take for a real one.
  if (!auth) return server.seedTenant();
  const auto claims = auth->verify(request.bearerToken());
  return claims ? claims->value(QStringLiteral("tenantId")).toString() : QString();
}

QString localStamp(const QDateTime& instant) {
  const QDateTime local = instant.toLocalTime();
  // Qt writes a local time without its zone, so it is first pinned to its own offset. At five
  // hours behind UTC, 02:00 UTC becomes 21:00:00.000-05:00 of the day before.
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDate localDayOf(const QString& isoStamp) {
  QDateTime parsed = QDateTime::fromString(isoStamp, Qt::ISODateWithMs);
  // Second attempt for stamps the first format does not accept. If both fail the returned date is
  // invalid, so callers must be ready for that.
  if (!parsed.isValid()) parsed = QDateTime::fromString(isoStamp, Qt::ISODate);
  return parsed.toLocalTime().date();
}

qsizetype indexById(const QList<QJsonObject>& records, const QString& id) {
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].value(QStringLiteral("id")).toString() == id) return i;
  }
  return -1;
}

void RouteReplies::serve(const QString& method, const QString& pattern, Handler handler) {
  server_.streamRoute(method, pattern, [this, handler = std::move(handler)](const SandboxRequest& request,
                                                                           QHttpServerResponder&& responder) {
    // The key uses the path as requested, not the pattern: canning or holding "/items/:id" would
    // match nothing, the real id has to be there.
    const QString key = request.method + u' ' + request.path;
    SandboxResponse reply;
    SandboxAuth* auth = SandboxAuth::of(server_);
    // A canned reply comes before the token check and replaces the handler, so the handler's work
    // is not done and even a request with a bad token receives it.
    if (std::optional<SandboxResponse> canned = takeCanned(key)) {
      reply = std::move(*canned);
    } else if (auth && !auth->verify(request.bearerToken())) {
      reply = error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
    } else {
      reply = handler(request);
    }
    // Holding is decided after the reply is made: the handler's changes have already happened, and
    // only the answer waits. The responder moves into the list with it, hence the return before
    // the normal delivery.
    if (held_.contains(key)) {
      heldReplies_.push_back(
          HeldReply{key, std::make_unique<QHttpServerResponder>(std::move(responder)), std::move(reply)});
      return;
    }
    server_.deliver(std::move(responder), reply);
  });
}

void RouteReplies::replyOnce(const QString& methodAndPath, SandboxResponse reply) {
  // Replies for the same key queue up and are used in the order they were added, one per request.
  canned_[methodAndPath].append(std::move(reply));
}

std::optional<SandboxResponse> RouteReplies::takeCanned(const QString& methodAndPath) {
  const auto canned = canned_.find(methodAndPath);
  // A key whose replies are used up keeps its empty list, so both cases mean there is nothing
  // canned.
  if (canned == canned_.end() || canned->isEmpty()) return std::nullopt;
  return canned->takeFirst();
}

void RouteReplies::releaseHeldReplies(const QString& methodAndPath) {
  // An empty argument releases everything. The hold is lifted as well, so later requests for that
  // key are answered at once.
  if (methodAndPath.isEmpty()) {
    held_.clear();
  } else {
    held_.remove(methodAndPath);
  }
  std::vector<HeldReply> keep;
  std::vector<HeldReply> send;
  for (HeldReply& held : heldReplies_) {
    (methodAndPath.isEmpty() || held.key == methodAndPath ? send : keep).push_back(std::move(held));
  }
  // The waiting list is settled before anything is sent, so it no longer holds the replies being
  // delivered. Both lists keep the order of arrival.
  heldReplies_ = std::move(keep);
  for (HeldReply& held : send) {
    server_.deliver(std::move(*held.responder), held.reply);
  }
}

int RouteReplies::heldReplies(const QString& methodAndPath) const {
  // Counts the replies waiting now, not the keys on hold; an empty argument counts them all.
  return static_cast<int>(std::count_if(heldReplies_.begin(), heldReplies_.end(), [&](const HeldReply& held) {
    return methodAndPath.isEmpty() || held.key == methodAndPath;
  }));
}

}  // namespace tallora::sandbox
