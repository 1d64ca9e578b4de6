/*
 * Stores uploaded PDFs in memory, stamps a visible signature box on a chosen page and serves both
 * the original and the signed copy. Each request is first tied to a tenant through its token, and
 * a document is found only under the tenant that uploaded it. Signing validates the placement,
 * redraws the PDF and records the result under the idempotency key, so a repeated request gets the
 * recorded answer without a second stamp. Sign replies can also be delayed, dropped or held back,
 * which happens after the signing itself has been done.
 */
#include "sandbox_api/signature_routes.h"

#include "sandbox_api/route_replies.h"
#include "sandbox_api/sandbox_auth.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QUuid>

#include <cmath>
#include <memory>

namespace tallora::sandbox {
namespace {

constexpr qsizetype kMaxUpload = 20 * 1024 * 1024;
const QString kBase = QStringLiteral("/taxpayer/pdf-documents");

SandboxResponse pdfReply(QByteArray pdf) {
  SandboxResponse reply;
  reply.body = std::move(pdf);
  reply.contentType = "application/pdf";
  return reply;
}

SandboxResponse invalid(const QString& message) { return error(400, QStringLiteral("PDF_INVALID"), message); }

// QtPdf reads files synchronously; a buffer it would read in the background.
std::unique_ptr<QPdfDocument> openPdf(const QByteArray& pdf, QTemporaryFile& file) {
  // The flush matters because the document is loaded by file name and would miss bytes still in
  // the write buffer. The caller owns `file` and declares it before the document, so the file
  // outlives its reader.
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return nullptr;
  auto document = std::make_unique<QPdfDocument>();
  if (document->load(file.fileName()) != QPdfDocument::Error::None) return nullptr;
  return document;
}

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The placement's message, or none when it fits a document of `pages` pages.
std::optional<QString> placementProblem(const QJsonObject& body, int pages) {
  for (const char* key : {"page", "x", "y", "width", "height"}) {
    if (!body.value(QLatin1String(key)).isDouble()) return QStringLiteral("Falta %1 en la ubicación.").arg(key);
  }
  const double page = body.value(QStringLiteral("page")).toDouble();
  const double x = body.value(QStringLiteral("x")).toDouble();
  const double y = body.value(QStringLiteral("y")).toDouble();
  const double w = body.value(QStringLiteral("width")).toDouble();
  const double h = body.value(QStringLiteral("height")).toDouble();
  // Pages count from 1 and must be whole: with 3 pages, 1 to 3 pass, while 0, 1.5 and 4 are
  // refused.
  if (page != std::floor(page) || page < 1 || page > pages) {
    return QStringLiteral("La página debe estar entre 1 y %1.").arg(pages);
  }
  // Position and size are fractions of the page. The tiny allowance lets a box touching the right
  // or bottom edge pass when rounding lifts the sum just above 1; x 0.8 with width 0.3 gives 1.1
  // and is refused.
  if (x < 0 || x >= 1 || y < 0 || y >= 1 || w <= 0 || w > 1 || h <= 0 || h > 1 || x + w > 1.000000001 ||
      y + h > 1.000000001) {
    return QStringLiteral("La ubicación de la firma está fuera de la página.");
  }
  return std::nullopt;
}

}  // namespace

SandboxSignatures::SandboxSignatures(SandboxServer& server) : QObject(&server), server_(server) {
  server.route(QStringLiteral("POST"), kBase, [this](const SandboxRequest& r) { return upload(r); });
  server.route(QStringLiteral("GET"), kBase + QStringLiteral("/:id/content"),
               [this](const SandboxRequest& r) { return content(r, false); });
  server.route(QStringLiteral("GET"), kBase + QStringLiteral("/:id/signed-content"),
               [this](const SandboxRequest& r) { return content(r, true); });
  server.streamRoute(QStringLiteral("POST"), kBase + QStringLiteral("/:id/sign"),
                     [this](const SandboxRequest& r, QHttpServerResponder&& responder) {
                       SandboxResponse reply = sign(r);
                       // The document is already signed here; only the answer waits. A reply
                       // marked to be dropped is not held but delivered at once.
                       if (holdSigns_ && !reply.dropConnection) {
                         heldSigns_.push_back({std::make_unique<QHttpServerResponder>(std::move(responder)), reply});
                         return;
                       }
                       server_.deliver(std::move(responder), reply);
                     });
}

void SandboxSignatures::releaseHeldSigns() {
  // The list is emptied before the first write, so no held reply can be answered twice. Writing
  // directly to the responder also means that the reply's delay is not applied.
  for (const HeldSign& held : std::exchange(heldSigns_, {})) {
    held.responder->write(held.reply.body, held.reply.contentType,
                          static_cast<QHttpServerResponder::StatusCode>(held.reply.status));
  }
}

SandboxSignatures* SandboxSignatures::of(SandboxServer& server) {
  // Found by type alone among the server's direct children; null until the routes are installed.
  return server.findChild<SandboxSignatures*>(QString(), Qt::FindDirectChildrenOnly);
}

std::optional<QString> SandboxSignatures::tenantOf(const SandboxRequest& request) const {
  SandboxAuth* auth = SandboxAuth::of(server_);
  // Without auth routes every request shares one empty tenant. That differs from no value at all,
  // which means a bad token and leads to a 401.
  if (!auth) return QString();
  const auto claims = auth->verify(request.bearerToken());
  if (!claims) return std::nullopt;
  return claims->value(QStringLiteral("tenantId")).toString();
}

SandboxSignatures::Document* SandboxSignatures::documentFor(const SandboxRequest& request, const QString& tenant) {
  const auto found = documents_.find(request.params.value(0));
  // Another tenant's document looks the same as an unknown id, so the reply does not reveal that
  // it exists. The pointer refers into documents_; don't add or remove documents while using it.
  if (found == documents_.end() || found->tenant != tenant) return nullptr;
  return &*found;
}

int SandboxSignatures::pageCountOf(const QByteArray& pdf) {
  if (!pdf.startsWith("%PDF")) return -1;
  QTemporaryFile file;
  const auto document = openPdf(pdf, file);
  return document ? document->pageCount() : -1;
}

// Builds a new PDF by drawing each page as an image and the box on top of the chosen one, so the
// original's selectable text does not carry over. Returns empty bytes when the input can't be
// opened or has no pages.
QByteArray SandboxSignatures::stampPdf(const QByteArray& pdf, int page, const QRectF& fractions) {
  QTemporaryFile file;
  const auto document = openPdf(pdf, file);
  if (!document || document->pageCount() < 1) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  {
    // The painter and writer live in this inner block so that the PDF is complete before `out` is
    // returned.
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Tallora sandbox"));
    writer.setTitle(QStringLiteral("Documento firmado"));
    // At 72 dots per inch one painter unit is one point, so page sizes in points serve directly as
    // coordinates.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    for (int i = 0; i < document->pageCount(); ++i) {
      // QtPdf reports and draws each page upright, its rotation applied.
      const QSizeF size = document->pagePointSize(i);
      // The size must be set before the page is started, by `begin` for the first and `newPage`
      // for the rest; pages may differ in size.
      writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
      if (i == 0) {
        painter.begin(&writer);
      } else {
        writer.newPage();
      }
      // Rendered at 1.5 pixels per point and scaled back when drawn: a 600 x 800 page becomes a
      // 900 x 1200 image.
      const QImage image = document->render(i, (size * 1.5).toSize());
      painter.drawImage(QRectF(QPointF(0, 0), size), image);
      if (i + 1 != page) continue;
      // On a 600 x 800 page, x 0.5, y 0.25, width 0.2 and height 0.1 give a 120 x 80 box at (300,
      // 200), measured from the top left.
      const QRectF box(fractions.x() * size.width(), fractions.y() * size.height(),
                       fractions.width() * size.width(), fractions.height() * size.height());
      painter.fillRect(box, QColor(21, 101, 192));
      painter.setPen(QPen(QColor(13, 71, 161), 1.5));
      painter.drawRect(box);
      QFont font(QStringLiteral("DejaVu Sans"));
      // A box 80 high gets 16-pixel text; one 10 high would get 2 and is raised to 4.
      font.setPixelSize(std::max(4, int(box.height() / 5)));
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(box.adjusted(4, box.height() / 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Firmado electrónicamente"));
    }
    painter.end();
  }
  return out;
}

SandboxResponse SandboxSignatures::upload(const SandboxRequest& request) {
  const std::optional<QString> tenant = tenantOf(request);
  if (!tenant) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  // Checked before the form is parsed, so the limit covers the whole request body, including the
  // form's own framing, not just the PDF.
  if (request.body.size() > kMaxUpload) {
    return error(413, QStringLiteral("FILE_TOO_LARGE"), QStringLiteral("El PDF supera el tamaño máximo permitido."));
  }
  const std::optional<FormPart> file = partNamed(parseForm(request), QStringLiteral("file"));
  if (!file || !file->fileName || file->content.isEmpty()) return invalid(QStringLiteral("Falta el archivo PDF."));
  const int pages = pageCountOf(file->content);
  if (pages < 1) return invalid(QStringLiteral("El archivo no es un PDF válido."));
  Document document;
  document.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  document.tenant = *tenant;
  document.fileName = *file->fileName;
  document.bytes = file->content;
  document.pageCount = pages;
  document.createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  documents_.insert(document.id, document);
  return ok(QJsonObject{{QStringLiteral("documentId"), document.id},
                        {QStringLiteral("status"), QStringLiteral("UPLOADED")},
                        {QStringLiteral("originalFileName"), document.fileName},
                        {QStringLiteral("pageCount"), pages},
                        {QStringLiteral("sha256"), sha256(document.bytes)},
                        {QStringLiteral("createdAt"), document.createdAt},
                        {QStringLiteral("contentUrl"), kBase + u'/' + document.id + QStringLiteral("/content")}},
            QStringLiteral("Documento cargado"));
}

SandboxResponse SandboxSignatures::content(const SandboxRequest& request, bool signedCopy) {
  const std::optional<QString> tenant = tenantOf(request);
  if (!tenant) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  const Document* document = documentFor(request, *tenant);
  // A document that exists but has not been signed yet also answers 404 when its signed copy is
  // asked for.
  if (!document || (signedCopy && document->signedBytes.isEmpty())) {
    return error(404, QStringLiteral("PDF_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  }
  return pdfReply(signedCopy ? document->signedBytes : document->bytes);
}

SandboxResponse SandboxSignatures::sign(const SandboxRequest& request) {
  SandboxResponse reply = signDocument(request);
  reply.delay = slowSigns_;
  // Only successful replies use up the drop count, and repeats under the same key count too: with
  // a count of 2, the first request and its first retry are cut off, and the second retry receives
  // the recorded result.
  if (reply.status == 200 && signRepliesToDrop_ > 0) {
    --signRepliesToDrop_;
    reply.dropConnection = true;
  }
  return reply;
}

SandboxResponse SandboxSignatures::signDocument(const SandboxRequest& request) {
  const std::optional<QString> tenant = tenantOf(request);
  if (!tenant) return error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
  Document* document = documentFor(request, *tenant);
  if (!document) return error(404, QStringLiteral("PDF_NOT_FOUND"), QStringLiteral("Documento no encontrado"));
  const QString key = request.header(QStringLiteral("Idempotency-Key")).trimmed();
  if (key.isEmpty()) return invalid(QStringLiteral("Falta el encabezado Idempotency-Key."));
  const QJsonObject placement = request.json();
  // Keys are scoped by company: another company's key is simply another key.
  const QString scopedKey = *tenant + u'|' + key;
  // Looked up before the placement is validated. Only completed signings are recorded, so a key
  // whose request failed can be used again. The whole JSON body is compared, so even an extra
  // member makes it a conflict.
  if (const auto first = signsByKey_.find(scopedKey); first != signsByKey_.end()) {
    if (first->documentId != document->id || first->placement != placement) {
      return error(409, QStringLiteral("IDEMPOTENCY_CONFLICT"),
                   QStringLiteral("Esta firma ya fue procesada con otra ubicación. Revisa el documento."));
    }
    return ok(first->data, QStringLiteral("Documento firmado"));
  }
  if (const auto problem = placementProblem(placement, document->pageCount)) return invalid(*problem);
  const QRectF fractions(placement.value(QStringLiteral("x")).toDouble(), placement.value(QStringLiteral("y")).toDouble(),
                         placement.value(QStringLiteral("width")).toDouble(),
                         placement.value(QStringLiteral("height")).toDouble());
  // Stamps the original bytes, not an earlier signed copy, so signing again under a new key
  // replaces the previous box instead of adding a second.
  const QByteArray stamped = stampPdf(document->bytes, placement.value(QStringLiteral("page")).toInt(), fractions);
  if (stamped.isEmpty()) return error(500, QStringLiteral("PDF_SIGN_ERROR"), QStringLiteral("No se pudo firmar el PDF."));
  ++stampsDrawn_;
  document->signedBytes = stamped;
  const QJsonObject data{{QStringLiteral("documentId"), document->id},
                         {QStringLiteral("status"), QStringLiteral("SIGNED")},
                         {QStringLiteral("sha256"), sha256(stamped)},
                         {QStringLiteral("signedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                         {QStringLiteral("signedContentUrl"),
                          kBase + u'/' + document->id + QStringLiteral("/signed-content")}};
  // The reply data is stored as sent, so a repeat returns the same hash and signing time.
  signsByKey_.insert(scopedKey, SignRecord{document->id, placement, data});
  return ok(data, QStringLiteral("Documento firmado"));
}

// The server, as QObject parent, owns the new object and deletes it.
void installSignatureRoutes(SandboxServer& server) { new SandboxSignatures(server); }

}  // namespace tallora::sandbox
