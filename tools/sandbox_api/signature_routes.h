#pragma once

#include "sandbox_api/sandbox_server.h"

#include <QHash>
#include <QObject>
#include <QRectF>

#include <chrono>
#include <memory>
#include <vector>

namespace tallora::sandbox {

// PDF signing under "/taxpayer/pdf-documents": a multipart upload keeps the
// document for the uploading company, "/content" answers it back, "/sign"
// draws a visible stamp on the chosen page at the placement's fractions of
// the page as displayed, and "/signed-content" answers the result. A sign
// repeated with the same "Idempotency-Key" and the same placement answers the
// first result and draws nothing; with another placement it is refused (409
// "IDEMPOTENCY_CONFLICT"). Every route needs a valid bearer token when the
// server has sessions. Tests can slow signs down, hold their replies, and
// lose a sign's reply after the stamp was drawn.
class SandboxSignatures : public QObject {
  Q_OBJECT

 public:
  explicit SandboxSignatures(SandboxServer& server);
  static SandboxSignatures* of(SandboxServer& server);

  // Signs answer this long after they came in (0: at once).
  void setSlowSigns(std::chrono::milliseconds delay) { slowSigns_ = delay; }
  // While on, signs do their work and keep their replies until `releaseHeldSigns`.
  void holdSigns(bool hold) { holdSigns_ = hold; }
  void releaseHeldSigns();
  int heldSigns() const { return static_cast<int>(heldSigns_.size()); }
  // The next `count` signs do their work and then close the connection unanswered.
  void dropSignReplies(int count = 1) { signRepliesToDrop_ = count; }
  // Stamps drawn so far (a replayed key draws none).
  int stampsDrawn() const { return stampsDrawn_; }

  // Every page of `pdf` drawn again, with the stamp on `page` (1-based) over
  // `fractions` of it; empty when `pdf` cannot be read.
  static QByteArray stampPdf(const QByteArray& pdf, int page, const QRectF& fractions);
  // The page count of `pdf`, -1 when it is not a PDF.
  static int pageCountOf(const QByteArray& pdf);

 private:
  struct Document {
    QString id;
    QString tenant;
    QString fileName;
    QByteArray bytes;
    int pageCount = 0;
    QString createdAt;
    QByteArray signedBytes;
  };
  struct SignRecord {
    QString documentId;
    QJsonObject placement;
    QJsonObject data;
  };

  // The company of the request's token (empty without sessions); none when refused.
  std::optional<QString> tenantOf(const SandboxRequest& request) const;
  Document* documentFor(const SandboxRequest& request, const QString& tenant);

  SandboxResponse upload(const SandboxRequest& request);
  SandboxResponse content(const SandboxRequest& request, bool signedCopy);
  SandboxResponse sign(const SandboxRequest& request);
  SandboxResponse signDocument(const SandboxRequest& request);

  SandboxServer& server_;
  QHash<QString, Document> documents_;
  QHash<QString, SignRecord> signsByKey_;
  int stampsDrawn_ = 0;
  int signRepliesToDrop_ = 0;
  std::chrono::milliseconds slowSigns_{0};
  bool holdSigns_ = false;
  struct HeldSign {
    std::unique_ptr<QHttpServerResponder> responder;
    SandboxResponse reply;
  };
  std::vector<HeldSign> heldSigns_;
};

void installSignatureRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
