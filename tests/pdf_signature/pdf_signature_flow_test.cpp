// The signing flow over the sandbox: a real multipart upload with progress,
// the sign with its idempotency key, the stamped PDF read back with QtPdf,
// lost and late replies, and the flow dropped with its company.
#include "support/company_switch.h"
#include "catalogue/catalogue_fixture.h"
#include "features/pdf_signature/presentation/providers/pdf_signature_providers.h"
#include "pdf_signature/pdf_fixture.h"
#include "sandbox_api/signature_routes.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

namespace tallora::testing {
namespace {

const QByteArray kThreePages = fixturePdf({{595, 842, 0}, {595, 842, 90}, {595, 842, 0}});

class PdfSignatureFlowTest : public CatalogueFixture {
 protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    signatures = sandbox::SandboxSignatures::of(*sandbox);
    ASSERT_TRUE(signatures);
  }
  std::shared_ptr<PdfSignatureNotifier> notifier() { return container->read(pdfSignatureProvider); }
  const PdfSignatureState& state() { return notifier()->state(); }
  QList<sandbox::SandboxRequest> signRequests() const {
    QList<sandbox::SandboxRequest> found;
    for (const auto& request : sandbox->requests()) {
      if (request.path.endsWith(QStringLiteral("/sign"))) found << request;
    }
    return found;
  }
  void upload() {
    awaitTask(notifier()->uploadPickedPdf(kThreePages, QStringLiteral("Contrato.pdf")));
    ASSERT_EQ(state().phase, PdfSignaturePhase::preview) << state().errorMessage.value_or("").toStdString();
  }

  sandbox::SandboxSignatures* signatures = nullptr;
};

// Share of the box's area (in a rendering of `page`) that is the stamp's blue.
double stampCoverage(const QByteArray& pdf, int page, const QRectF& fractions) {
  QByteArray copy = pdf;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  const QSize size = (document.pagePointSize(page) * 1.0).toSize();
  const QImage image = document.render(page, size).convertToFormat(QImage::Format_RGB32);
  const QRect box(int(fractions.x() * size.width()) + 3, int(fractions.y() * size.height()) + 3,
                  int(fractions.width() * size.width()) - 6, int(fractions.height() * size.height()) - 6);
  int blue = 0;
  int all = 0;
  for (int y = box.top(); y <= box.bottom(); y += 2) {
    for (int x = box.left(); x <= box.right(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      blue += c.blue() > 150 && c.red() < 80;
      ++all;
    }
  }
  return all ? double(blue) / all : 0;
}

TEST_F(PdfSignatureFlowTest, UploadsWithProgressAndSignsAStampWhereTheBoxIs) {
  QList<double> progress;
  QObject::connect(notifier().get(), &StateNotifierBase::changed, [&] {
    if (state().phase == PdfSignaturePhase::uploading) progress << state().uploadProgress;
  });
  upload();
  ASSERT_GE(progress.size(), 2);
  EXPECT_EQ(progress.first(), 0.0);
  EXPECT_EQ(progress.last(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  // One multipart part, "file", with the name as given and no type of its own.
  const sandbox::SandboxRequest& sent = sandbox->requests().at(sandbox->requests().size() - 2);
  EXPECT_EQ(sent.path, "/taxpayer/pdf-documents");
  EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data"));
  EXPECT_TRUE(sent.body.contains("name=\"file\"; filename=\"Contrato.pdf\"\r\n\r\n%PDF"));
  EXPECT_FALSE(sent.body.contains("Content-Type: application"));
  EXPECT_EQ(sandbox::parseForm(sent).size(), 1);

  EXPECT_EQ(state().document->pageCount, 3);
  EXPECT_EQ(state().document->originalFileName, "Contrato.pdf");
  EXPECT_EQ(state().originalBytes, kThreePages);
  EXPECT_EQ(state().placement, SignaturePlacement::initial(1));
  EXPECT_EQ(state().idempotencyKey->size(), 36);
  EXPECT_TRUE(state().placeMode);

  // The box goes on the turned page, pushed against its right edge.
  const SignaturePlacement placement{2, 0.65, 0.1, 0.35, 0.2};
  notifier()->updatePlacement(placement);
  awaitTask(notifier()->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::signed_) << state().errorMessage.value_or("").toStdString();
  EXPECT_FALSE(state().placeMode);
  EXPECT_EQ(state().document->originalFileName, "Contrato.pdf");
  EXPECT_EQ(state().document->pageCount, 3);
  ASSERT_EQ(signRequests().size(), 1);
  EXPECT_EQ(signRequests().first().body, R"({"page":2,"x":0.65,"y":0.1,"width":0.35,"height":0.2})");
  EXPECT_EQ(signRequests().first().header("Idempotency-Key"), *state().idempotencyKey);

  QByteArray signedPdf = *state().signedBytes;
  QBuffer buffer(&signedPdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.pageCount(), 3);
  EXPECT_EQ(document.pagePointSize(1), QSizeF(842, 595));
  const QRectF box(placement.x, placement.y, placement.width, placement.height);
  EXPECT_GT(stampCoverage(signedPdf, 1, box), 0.6);
  EXPECT_LT(stampCoverage(signedPdf, 1, QRectF(0.1, 0.5, 0.3, 0.2)), 0.01);
  EXPECT_LT(stampCoverage(signedPdf, 0, box), 0.01);
}

TEST_F(PdfSignatureFlowTest, ALostSignReplyRetriedGivesTheSameDocumentAMovedBoxANewKey) {
  upload();
  signatures->dropSignReplies(1);
  awaitTask(notifier()->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::preview);
  EXPECT_TRUE(state().errorMessage);
  EXPECT_EQ(signatures->stampsDrawn(), 1);

  // Same box: the same key, the first result, no second stamp.
  awaitTask(notifier()->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::signed_) << state().errorMessage.value_or("").toStdString();
  ASSERT_EQ(signRequests().size(), 2);
  EXPECT_EQ(signRequests()[0].header("Idempotency-Key"), signRequests()[1].header("Idempotency-Key"));
  EXPECT_EQ(signatures->stampsDrawn(), 1);

  // A new upload, a lost reply, then the box dragged: the retry goes out
  // under a new key and signs instead of being refused as a conflict.
  upload();
  signatures->dropSignReplies(1);
  awaitTask(notifier()->sign());
  const QString lostKey = signRequests().last().header("Idempotency-Key");
  notifier()->updatePlacement({1, 0.1, 0.1, 0.3, 0.1});
  EXPECT_FALSE(state().errorMessage);
  awaitTask(notifier()->sign());
  ASSERT_EQ(state().phase, PdfSignaturePhase::signed_) << state().errorMessage.value_or("").toStdString();
  EXPECT_NE(signRequests().last().header("Idempotency-Key"), lostKey);
  EXPECT_EQ(signatures->stampsDrawn(), 3);
}

TEST_F(PdfSignatureFlowTest, TheServerRefusesAReusedKeyWithAnotherBox) {
  upload();
  const QString key = *state().idempotencyKey;
  const auto remote = container->read(pdfSignatureRemoteDataSourceProvider);
  awaitTask(remote->signPdf(state().document->documentId, key, SignaturePlacement::initial(1)));
  const QString outcome = failureOf(remote->signPdf(state().document->documentId, key, SignaturePlacement::initial(2)));
  EXPECT_TRUE(outcome.startsWith("ApiException IDEMPOTENCY_CONFLICT | ")) << outcome.toStdString();
  EXPECT_TRUE(outcome.endsWith(" | 409")) << outcome.toStdString();
}

TEST_F(PdfSignatureFlowTest, BadInputIsRefusedBeforeAnythingIsSent) {
  const auto remote = container->read(pdfSignatureRemoteDataSourceProvider);
  const int before = int(sandbox->requests().size());
  const QList<std::pair<QString, QString>> names{
      {QStringLiteral("contrato.pdf.exe"), "ArgumentError El archivo debe tener extensión .pdf."},
      {QStringLiteral("   "), "ArgumentError El nombre del archivo no puede estar vacío."},
  };
  for (const auto& [name, expected] : names) EXPECT_EQ(failureOf(remote->uploadPdf(kThreePages, name, {})), expected);
  EXPECT_EQ(failureOf(remote->uploadPdf({}, QStringLiteral("a.pdf"), {})), "ArgumentError El archivo PDF está vacío.");
  EXPECT_EQ(failureOf(remote->signPdf(QStringLiteral("x"), QStringLiteral("  "), SignaturePlacement::initial(1))),
            "ArgumentError Idempotency-Key no puede estar vacío.");
  EXPECT_EQ(int(sandbox->requests().size()), before);

  // Upper-case extension and blanks: accepted, sent trimmed.
  const auto model = awaitTask(remote->uploadPdf(kThreePages, QStringLiteral("  ACTA.PDF "), {}));
  EXPECT_EQ(model.originalFileName, "ACTA.PDF");

  // Bytes that are not a PDF (a picture) are refused by name before anything is sent.
  const int uploads = sandbox->hits(QStringLiteral("POST /taxpayer/pdf-documents"));
  awaitTask(notifier()->uploadPickedPdf(QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("foto.pdf")));
  EXPECT_EQ(state().phase, PdfSignaturePhase::error);
  EXPECT_EQ(state().errorMessage, "El archivo elegido no es un PDF. Elige un documento PDF.");
  EXPECT_FALSE(state().document);
  EXPECT_EQ(sandbox->hits(QStringLiteral("POST /taxpayer/pdf-documents")), uploads);
  // A reply that is not an envelope: the shared words for it, never "Error inesperado".
  sandbox->setFault(QStringLiteral("/taxpayer/pdf-documents"), sandbox::Fault::malformedBody);
  awaitTask(notifier()->uploadPickedPdf(kThreePages, QStringLiteral("a.pdf")));
  EXPECT_EQ(state().errorMessage, "La respuesta de subida del PDF es inválida.");
}

TEST_F(PdfSignatureFlowTest, KeysPagesAndErrorsFollowTheirRules) {
  upload();
  const QString first = *state().idempotencyKey;
  int changes = 0;
  QObject::connect(notifier().get(), &StateNotifierBase::changed, [&] { ++changes; });
  notifier()->setCurrentPage(0);
  EXPECT_EQ(changes, 0);
  notifier()->setCurrentPage(9);
  notifier()->setCurrentPage(9);
  EXPECT_EQ(state().currentPage, 3);
  EXPECT_EQ(changes, 1);

  // A check failure keeps the phase and the key; the message survives a page
  // change and goes with the next edit of the box.
  notifier()->updatePlacement({1, 0.7, 0.1, 0.35, 0.1});
  awaitTask(notifier()->sign());
  EXPECT_EQ(state().phase, PdfSignaturePhase::preview);
  EXPECT_EQ(state().errorMessage, "x + width no puede exceder 1.");
  EXPECT_TRUE(signRequests().isEmpty());
  notifier()->setCurrentPage(2);
  EXPECT_EQ(state().errorMessage, "x + width no puede exceder 1.");
  notifier()->movePlacementToCurrentPage();
  EXPECT_FALSE(state().errorMessage);
  EXPECT_EQ(state().placement->page, 2);
  EXPECT_NE(state().idempotencyKey, first);

  // Nothing to sign without a document.
  notifier()->reset();
  awaitTask(notifier()->sign());
  EXPECT_EQ(state().phase, PdfSignaturePhase::idle);
  EXPECT_EQ(state().errorMessage, "Primero sube un PDF y coloca la firma.");
}

TEST_F(PdfSignatureFlowTest, ALateSignResultNeverLandsOnTheNextDocument) {
  upload();
  signatures->holdSigns(true);
  QCoro::Task<> late = notifier()->sign();
  ASSERT_EQ(state().phase, PdfSignaturePhase::signing);
  ASSERT_TRUE(waitFor([&] { return signatures->heldSigns() == 1; }));
  // A sign or an upload while signing is ignored.
  awaitTask(notifier()->sign());
  awaitTask(notifier()->uploadPickedPdf(kThreePages, QStringLiteral("otro.pdf")));
  EXPECT_EQ(state().phase, PdfSignaturePhase::signing);

  // The next document is uploaded in full before the first one's result arrives.
  notifier()->reset();
  signatures->holdSigns(false);
  awaitTask(notifier()->uploadPickedPdf(fixturePdf({{300, 300, 0}}), QStringLiteral("B.pdf")));
  const PdfSignatureState next = state();
  ASSERT_EQ(next.phase, PdfSignaturePhase::preview);
  signatures->releaseHeldSigns();
  awaitTask(std::move(late));
  EXPECT_EQ(signRequests().size(), 1);
  EXPECT_EQ(signatures->stampsDrawn(), 1);
  EXPECT_EQ(state().phase, PdfSignaturePhase::preview);
  EXPECT_EQ(state().document, next.document);
  EXPECT_FALSE(state().signedBytes);
}

TEST_F(PdfSignatureFlowTest, TheFlowIsDroppedWithItsCompanyAndKeptAcrossReads) {
  upload();
  awaitTask(notifier()->sign());
  ASSERT_TRUE(state().signedBytes);
  EXPECT_EQ(container->read(pdfSignatureProvider)->state().phase, PdfSignaturePhase::signed_);
  container->invalidateTenantScoped();
  EXPECT_EQ(state().phase, PdfSignaturePhase::idle);
  EXPECT_FALSE(state().document);
  EXPECT_FALSE(state().originalBytes);
  EXPECT_FALSE(state().signedBytes);
}

// Signed in to the second company, the first company's document leaves the
// flow and the server hands its bytes to no one else.
TEST_F(PdfSignatureFlowTest, AnotherCompanySeesNoneOfTheFirstsDocument) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  upload();
  const QString firsts = state().document->documentId;

  companies.toSecondCompany();
  EXPECT_FALSE(state().document);
  EXPECT_FALSE(state().originalBytes);
  EXPECT_NE(failureOf(container->read(pdfSignatureRepositoryProvider)->getOriginalBytes(firsts)), "ok");
}

}  // namespace
}  // namespace tallora::testing
