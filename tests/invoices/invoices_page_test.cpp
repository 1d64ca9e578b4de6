#include "core/auth/session_providers.h"
#include "features/billing/invoice/presentation/pages/invoices_page.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "pos/pos_fixture.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/paging_bar.h"
#include "support/sandbox_sessions.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace tallora::testing {
namespace {

using sandbox::SandboxResponse;

const QString kSearch = QStringLiteral("GET /billing/invoices/search");

// The invoices page alone in a themed window over the sandbox, signed in to
// "tenant-1" with three invoices issued.
class InvoicesPageTest : public PosFixture {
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
    for (int i = 0; i < 3; ++i) awaitTask(container->read(invoiceRepositoryProvider)->create(request, QString()));
  }
  void TearDown() override {
    root.reset();
    PosFixture::TearDown();
  }

  InvoicesPage* open(QSize size) {
    root = screenRoot(container.get(), size);
    auto* page = new InvoicesPage;
    root->layout()->addWidget(page);
    root->show();
    return page;
  }

  // Rows the page lays out, in whichever layout the width chose.
  static int rowsShown(InvoicesPage* page) {
    return page->table()->isVisibleTo(page) ? page->table()->rowCount() : page->tiles()->count();
  }

  std::unique_ptr<QWidget> root;
};

// A server that ignores the page size: a page of 20 is asked for, 20 rows
// are read and shown, and the rest of the reply never becomes a row.
TEST_F(InvoicesPageTest, AReplyFarLongerThanThePageShowsThePageAskedFor) {
  for (const QSize size : {QSize(1366, 800), QSize(420, 820)}) {
    SCOPED_TRACE(size.width());
    invoices->replyOnce(kSearch, invoices->oversizeSearchPage(600));
    InvoicesPage* page = open(size);
    ASSERT_TRUE(waitFor([&] { return page->list() && !page->list()->state().loading; }));
    EXPECT_EQ(page->list()->state().items.size(), 20);
    EXPECT_EQ(page->list()->state().items.last().id, QStringLiteral("bulk-19"));
    EXPECT_EQ(rowsShown(page), 20);
    // The figures are the server's: 600 invoices on one page.
    EXPECT_EQ(page->list()->state().totalElements, 600);
    if (size.width() >= 700) {
      EXPECT_EQ(page->desktopPager()->summaryText(), QStringLiteral("1-20 de 600 facturas"));
    }
    root.reset();
  }
}

// A reload that fails behind rows already shown says so above them, with a
// retry; the rows stay until one succeeds.
TEST_F(InvoicesPageTest, AFailedReloadBehindRowsSaysWhatHappenedWithARetry) {
  SandboxResponse html;
  html.status = 500;
  html.contentType = "text/html";
  html.body = "<html><body><h1>500 Internal Server Error</h1></body></html>";
  const SandboxResponse malformed{200, QByteArray(R"({"success": true, "data": {"content": [)")};
  const struct {
    const char* name;
    SandboxResponse reply;
  } cases[] = {{"500 HTML page", html}, {"malformed JSON", malformed}};
  for (const QSize size : {QSize(1366, 800), QSize(420, 820)}) {
    InvoicesPage* page = open(size);
    ASSERT_TRUE(waitFor([&] { return page->list() && !page->list()->state().loading && rowsShown(page) == 3; }));
    EXPECT_FALSE(page->reloadFailure()->isVisibleTo(page));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()));
      invoices->replyOnce(kSearch, c.reply);
      awaitTask(page->list()->refresh());
      ASSERT_TRUE(page->list()->state().error.has_value());
      LoadStateView* failure = page->reloadFailure();
      EXPECT_TRUE(failure->isVisibleTo(page));
      EXPECT_EQ(failure->state(), LoadStateView::State::failed);
      EXPECT_EQ(failure->message(), *page->list()->state().error);
      EXPECT_FALSE(failure->message().isEmpty());
      EXPECT_EQ(rowsShown(page), 3);
      saveSettledShot(root.get(), QStringLiteral("invoices-reload-failed-%1").arg(size.width()));
      ASSERT_TRUE(failure->retryButton());
      const int searches = hits(kSearch);
      failure->retryButton()->click();
      ASSERT_TRUE(waitFor([&] { return hits(kSearch) == searches + 1 && !page->list()->state().loading; }));
      EXPECT_FALSE(page->list()->state().error.has_value());
      EXPECT_FALSE(failure->isVisibleTo(page));
      EXPECT_EQ(rowsShown(page), 3);
    }
    root.reset();
  }
}

}  // namespace
}  // namespace tallora::testing
