// The signing client's error mapping and the signed file's names and
// transfers: tables over the mapper, and the share and download against a
// scripted platform host on real files.
#include "features/pdf_signature/application/signed_pdf_transfer.h"
#include "features/pdf_signature/data/datasources/pdf_signature_error_mapper.h"

#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Flattens the three fields into one line, so that one comparison covers them all and a failure
// prints them together. A missing status shows as "-", which keeps it apart from any number: a
// timeout ends in "| -", a 400 in "| 400".
QString described(const ApiException& e) {
  return e.code() + QStringLiteral(" | ") + e.message() + QStringLiteral(" | ") +
         (e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("-"));
}

// A failure whose reply did arrive. The default body is Undefined, not a JSON null: it stands for
// a reply without any JSON, so the mapper has only the status to go by.
HttpTransportError replyError(int status, const QJsonValue& body = QJsonValue(QJsonValue::Undefined)) {
  HttpResponse reply;
  reply.statusCode = status;
  reply.json = body;
  return HttpTransportError(HttpTransportError::Kind::badResponse, {}, QStringLiteral("x"), reply);
}

TEST(PdfSignatureErrorMapping, EveryFailureBecomesOneSpanishMessage) {
  // Stops right before the status number, because 404 and 405 share the text. Each row adds the
  // rest: "405 (no route). | 405" is the status, the server's trimmed words in brackets, and then
  // the status field of described().
  const QString missing = QStringLiteral(
      "PDF_ENDPOINT_MISSING | El servidor aún no expone la firma de PDF. Actualiza el microservicio taxpayer-service y "
      "el catálogo del API gateway a la versión que incluye /taxpayer/pdf-documents. Detalle técnico: HTTP ");
  // The rows also fix which source wins. A code and message from the server replace the defaults
  // (422), a message without a code keeps UNKNOWN_ERROR (502), and a blank message falls back to
  // "error" (the second 404).
  const QList<std::pair<HttpTransportError, QString>> cases{
      {replyError(400), "PDF_INVALID | El documento o la firma no son válidos. | 400"},
      {replyError(422, QJsonObject{{"code", "PAGE_RANGE"}, {"message", " Página fuera de rango "}}),
       "PAGE_RANGE | Página fuera de rango | 422"},
      {replyError(401), "UNAUTHORIZED | Tu sesión expiró. Vuelve a iniciar sesión. | 401"},
      {replyError(403), "FORBIDDEN | No tienes permiso para firmar documentos PDF. | 403"},
      {replyError(404), missing + "404. | 404"},
      {replyError(405, QJsonObject{{"message", "  no route  "}}), missing + "405 (no route). | 405"},
      {replyError(404, QJsonObject{{"message", "  "}, {"error", "Not Found"}}), missing + "404 (Not Found). | 404"},
      {replyError(409),
       "IDEMPOTENCY_CONFLICT | Esta operación ya fue procesada con otros datos. Revisa el documento. | 409"},
      {replyError(413), "FILE_TOO_LARGE | El PDF supera el tamaño máximo permitido. | 413"},
      {replyError(500), "UNKNOWN_ERROR | Error inesperado (HTTP 500). Inténtalo de nuevo. | 500"},
      {replyError(502, QJsonObject{{"message", "Gateway caído"}}), "UNKNOWN_ERROR | Gateway caído | 502"},
      {HttpTransportError(HttpTransportError::Kind::timeout, {}, QStringLiteral("t")),
       "TIMEOUT | El servidor tardó demasiado en responder. Inténtalo de nuevo. | -"},
      {HttpTransportError(HttpTransportError::Kind::connection, {}, QStringLiteral("c")),
       "NO_CONNECTION | Sin conexión con el servidor. Verifica tu red e inténtalo de nuevo. | -"},
      // The shared client's conversion: kept when it names a code of its own,
      // worded anew (without a reply, so without a status) when it does not.
      {HttpTransportError(HttpTransportError::Kind::unknown, {}, QStringLiteral("m"), std::nullopt,
                          ApiException(QStringLiteral("PDF_LOCKED"), QStringLiteral("Documento bloqueado"), 423)),
       "PDF_LOCKED | Documento bloqueado | 423"},
      {HttpTransportError(HttpTransportError::Kind::unknown, {}, QStringLiteral("m"), std::nullopt,
                          ApiException(QStringLiteral("UNKNOWN_ERROR"), QStringLiteral("Error inesperado"), 409)),
       "UNKNOWN_ERROR | Error inesperado. Inténtalo de nuevo. | -"},
  };
  for (const auto& [error, expected] : cases) EXPECT_EQ(described(mapPdfSignatureError(error)), expected);
}

TEST(SignedPdfFileName, ProposedNamesKeepASafeCharacterSet) {
  // Only the first eight characters of the id, "3f2a9c1e", appear in the expected names; a shorter
  // id such as "firmado" is used whole.
  const QString id = QStringLiteral("3f2a9c1e-77aa-4b1c-9e0f-123456789abc");
  // The extension goes whatever its case, outer blanks are trimmed, and letters with accents stay.
  // Each other unsafe character becomes one underscore, so the six characters of "../../" give six
  // of them and no path separator survives. A name with nothing before ".pdf" counts as no name,
  // and the id takes its place, cleaned in the same way.
  const QList<std::tuple<std::optional<QString>, QString, QString>> cases{
      {QStringLiteral("Contrato.PDF"), id, "Contrato-firmado.pdf"},
      {QStringLiteral("  Cotización 2025.pdf "), id, "Cotización_2025-firmado.pdf"},
      {QStringLiteral("../../etc/passwd.pdf"), id, "______etc_passwd-firmado.pdf"},
      {QStringLiteral(".pdf"), id, "documento-firmado-3f2a9c1e.pdf"},
      {QString(), id, "documento-firmado-3f2a9c1e.pdf"},
      {std::nullopt, QStringLiteral("firmado"), "documento-firmado-firmado.pdf"},
      {std::nullopt, QStringLiteral("../x/y"), "documento-firmado-___x_y.pdf"},
  };
  for (const auto& [name, documentId, expected] : cases) EXPECT_EQ(signedPdfFileName(name, documentId), expected);
  // Sharing takes no original name, so the result is the one that a document without a name gets.
  EXPECT_EQ(signedPdfShareFileName(id), "documento-firmado-3f2a9c1e.pdf");
}

// The platform as a test scripts it: a chosen save path (or a cancel), a share
// sheet that records what it got and whether the file was there meanwhile.
class ScriptedHost final : public SignedPdfHost {
 public:
  bool isShown() const override { return shown; }
  void showToast(const QString& message) override { toasts << message; }
  void showSnack(const QString& message) override { snacks << message; }
  // Records the offer before answering, so a test can check the proposed name even when the answer
  // is a cancel, which is an empty savePath.
  QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName) override {
    offered << title + u'|' + suggestedName;
    const std::optional<QString> chosen = savePath;
    co_return chosen;
  }
  QCoro::Task<> share(SignedPdfShareRequest request) override {
    shared << request.filePath;
    // The size has to be taken here, during the call, since the file is expected to be gone once
    // the share ends. -1 marks a file that could not be opened, which an empty one (0) would not
    // show.
    sharedBytes = QFile(request.filePath).open(QIODevice::ReadOnly) ? QFile(request.filePath).size() : -1;
    sharedMeta = request.mimeType + u'|' + request.text + u'|' + request.subject;
    co_return;
  }

  // Tests turn this off to act as a screen that has been closed.
  bool shown = true;
  std::optional<QString> savePath;
  // These lists grow for the life of the host. A test that reuses one host has to compare totals
  // or look at the last entry.
  QStringList toasts, snacks, offered, shared;
  qint64 sharedBytes = 0;
  QString sharedMeta;
};

// One host serves three shares: one that works, one whose folder cannot be made, and the same
// failure with the screen gone. The later checks therefore count on what the earlier ones
// recorded.
TEST(SignedPdfTransfer, ShareHandsOverTheFileAndDeletesItAfterwards) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("tallora_share"));
  auto host = std::make_shared<ScriptedHost>();
  awaitTask(shareSignedPdf(host, QByteArray("%PDF-signed"), QStringLiteral("3f2a9c1e-77aa"), folder));
  // An ASSERT, because first() below needs an entry in the list.
  ASSERT_EQ(host->shared, QStringList{QDir(folder).filePath("documento-firmado-3f2a9c1e.pdf")});
  // "%PDF-signed" is 11 bytes, so the whole file was written before the share sheet got its path.
  EXPECT_EQ(host->sharedBytes, 11);
  EXPECT_EQ(host->sharedMeta, "application/pdf|Documento firmado electrónicamente con Tallora|Documento firmado");
  EXPECT_FALSE(QFile::exists(host->shared.first()));
  EXPECT_TRUE(host->snacks.isEmpty());

  // A folder that cannot be made: no share sheet, the snack bar; none once the screen is gone.
  QFile blocker(dir.filePath(QStringLiteral("blocked")));
  // Opening for writing creates a regular file. No folder can exist beneath a file, so making
  // "/sub" fails without relying on permissions.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  awaitTask(shareSignedPdf(host, QByteArray("%PDF"), QStringLiteral("id"), blocker.fileName() + "/sub"));
  // Still the one share from the start of the test: the failed one never reached the sheet.
  EXPECT_EQ(host->shared.size(), 1);
  EXPECT_EQ(host->snacks, QStringList{"No se pudo compartir el PDF firmado."});
  host->shown = false;
  awaitTask(shareSignedPdf(host, QByteArray("%PDF"), QStringLiteral("id"), blocker.fileName() + "/sub"));
  // The same failure again, but the count stays at one because the host reports that it is not
  // shown.
  EXPECT_EQ(host->snacks.size(), 1);
}

TEST(SignedPdfTransfer, DownloadWritesWhereChosenAndSaysSoUnlessCancelled) {
  QTemporaryDir dir;
  auto host = std::make_shared<ScriptedHost>();
  // savePath is unset, so the host answers as if the dialog was cancelled: the name is offered,
  // but there is neither a success nor an error toast.
  awaitTask(downloadSignedPdf(host, QByteArray("%PDF-1"), QStringLiteral("abc"), QStringLiteral("Contrato.PDF")));
  EXPECT_EQ(host->offered, QStringList{"Guardar documento firmado|Contrato-firmado.pdf"});
  EXPECT_TRUE(host->toasts.isEmpty());

  host->savePath = dir.filePath(QStringLiteral("copia.pdf"));
  awaitTask(downloadSignedPdf(host, QByteArray("%PDF-1"), QStringLiteral("abc"), std::nullopt));
  QFile saved(*host->savePath);
  // Reads the file back from disk, so the toast alone is not taken as proof that the bytes were
  // saved.
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "%PDF-1");
  EXPECT_EQ(host->toasts, QStringList{"PDF firmado guardado correctamente."});

  // Neither parent folder exists, so the file cannot be created there and the download has to
  // report it.
  host->savePath = dir.filePath(QStringLiteral("missing/folder/copia.pdf"));
  awaitTask(downloadSignedPdf(host, QByteArray("%PDF-1"), QStringLiteral("abc"), std::nullopt));
  // last() is needed because the toast of the earlier successful download is still in the list.
  EXPECT_EQ(host->toasts.last(), "No se pudo descargar el PDF firmado.");
}

}  // namespace
}  // namespace tallora::testing
