/*
 * Drives one invoice's detail controller through overlapping requests by parking sandbox replies
 * and letting them go in a chosen order. The fixture creates a real invoice through the
 * repository, attaches a controller to the shared container and waits for its detail, so both
 * tests start from a loaded page. Each test then starts a task without awaiting it, checks the
 * controller while the reply is held, releases the reply, and awaits the task before judging the
 * final state.
 */
#include "core/auth/session_providers.h"
#include "core/errors/app_errors.h"
#include "features/billing/invoice/presentation/notifiers/invoice_detail_controller.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "pos/pos_fixture.h"
#include "support/sandbox_sessions.h"

#include <QSignalSpy>

namespace tallora::testing {
namespace {

// One invoice's detail controller over the sandbox, signed in to "tenant-1",
// with no page around it.
class InvoiceDetailControllerTest : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    invoices->setLifecycleStep(std::nullopt);
    awaitTask(container->read(sessionProvider)
                  ->saveSession(sandboxSession(*sandbox, QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                               QStringLiteral("Ana"))));
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("ep-m1");
    request.customerId = finalConsumer().id;
    request.details = {InvoiceDetailRequest{productId(1), 1, 2.5}};
    invoice = awaitTask(container->read(invoiceRepositoryProvider)->create(request, QString()));
    controller = std::make_unique<InvoiceDetailController>(invoice.id);
    // A fatal failure here or on the wait below makes GoogleTest skip the test body, so no test
    // runs against a controller without its detail.
    ASSERT_TRUE(controller->attach(*container));
    ASSERT_TRUE(waitFor([&] { return controller->detail() != nullptr; }));
  }

  void TearDown() override {
    // The controller goes first, while the container it was attached to is still in place.
    controller.reset();
    PosFixture::TearDown();
  }

  // Builds the route key for the sandbox: "PDF" gives "GET /billing/invoices/<id>/documents/PDF".
  // It needs the id that SetUp got from create.
  QString documentPath(const char* format) const {
    return QStringLiteral("GET /billing/invoices/") + invoice.id + QStringLiteral("/documents/") + QLatin1String(format);
  }

  Invoice invoice;
  std::unique_ptr<InvoiceDetailController> controller;
};

// The RIDE asked first answers last: what the panel keeps is the XML chosen
// after it, never the late RIDE.
TEST_F(InvoiceDetailControllerTest, ADocumentChosenWhileAnotherDownloadsKeepsOnlyItsOwnBytes) {
  sandbox::SandboxResponse late;
  late.body = "%PDF-1.4 late";
  late.contentType = "application/pdf";
  // The canned body differs from any real XML, so late bytes overwriting the panel would show in
  // the final comparison.
  invoices->replyOnce(documentPath("PDF"), late);
  invoices->holdReplies(documentPath("PDF"));
  invoices->holdReplies(documentPath("XML"));

  auto pdf = controller->selectDocument(QStringLiteral("PDF"));
  EXPECT_EQ(controller->busyAction(), QStringLiteral("viewerPDF"));
  // Waiting until the PDF request is parked fixes the order: it has reached the sandbox before XML
  // is chosen.
  ASSERT_TRUE(waitFor([&] { return invoices->heldReplies(documentPath("PDF")) == 1; }));
  auto xmlLoad = controller->selectDocument(QStringLiteral("XML"));
  ASSERT_TRUE(waitFor([&] { return invoices->heldReplies(documentPath("XML")) == 1; }));

  invoices->releaseHeldReplies(documentPath("XML"));
  awaitTask(std::move(xmlLoad));
  ASSERT_TRUE(controller->documentBytes().has_value());
  // Keeps the bytes as they were before the late reply, to compare against afterwards.
  const QByteArray xml = *controller->documentBytes();
  EXPECT_TRUE(xml.contains(invoice.accessKey.toUtf8()));
  // Only now does the RIDE answer.
  ASSERT_EQ(invoices->heldReplies(documentPath("PDF")), 1);
  invoices->releaseHeldReplies(documentPath("PDF"));
  // The older task must finish before the checks below, or they could pass before it had its
  // chance to overwrite anything.
  awaitTask(std::move(pdf));

  EXPECT_EQ(controller->selectedDocument(), "XML");
  ASSERT_TRUE(controller->documentBytes().has_value());
  EXPECT_EQ(*controller->documentBytes(), xml);
  EXPECT_FALSE(controller->documentError().has_value());
  EXPECT_FALSE(controller->busyAction().has_value());
}

// One action at a time: a second one while the first runs is not started,
// and a failure becomes one plain notice and frees the page for the next.
TEST_F(InvoiceDetailControllerTest, OneActionRunsAtATimeAndItsFailureBecomesANotice) {
  QSignalSpy toasts(controller.get(), &InvoiceDetailController::toast);
  const QString path = QStringLiteral("POST /billing/invoices/") + invoice.id + QStringLiteral("/email");
  sandbox::SandboxResponse refused;
  refused.status = 500;
  refused.body = R"({"success":false,"message":"Correo no disponible"})";
  // Only the first email request is refused; the resend at the end gets the sandbox's normal
  // answer.
  invoices->replyOnce(path, refused);
  invoices->holdReplies(path);

  auto first = controller->resend();
  EXPECT_EQ(controller->busyAction(), QStringLiteral("email"));
  bool secondRan = false;
  std::function<QCoro::Task<>()> second = [&secondRan]() -> QCoro::Task<> {
    secondRan = true;
    co_return;
  };
  // This completes while the first reply is still held, so the second action is turned away, not
  // queued behind the first.
  awaitTask(controller->run(QStringLiteral("printPdf"), std::move(second)));
  EXPECT_FALSE(secondRan);
  ASSERT_TRUE(waitFor([&] { return invoices->heldReplies(path) == 1; }));
  // Holding ends before the release, otherwise the later resend would be parked too and its await
  // would not finish.
  invoices->stopHolding(path);
  invoices->releaseHeldReplies(path);
  awaitTask(std::move(first));

  // One toast in all: the failure gave one, and the action turned away gave none.
  ASSERT_EQ(toasts.size(), 1);
  const QString notice = toasts.first().first().toString();
  EXPECT_FALSE(notice.isEmpty());
  EXPECT_FALSE(notice.contains(QStringLiteral("Exception"))) << notice.toStdString();
  EXPECT_FALSE(controller->busyAction().has_value());

  // Free again: the next resend reaches the server and says so.
  awaitTask(controller->resend());
  ASSERT_EQ(toasts.size(), 2);
  EXPECT_EQ(toasts.last().first().toString(), "Factura reenviada por correo correctamente.");
}

}  // namespace
}  // namespace tallora::testing
