// Every main page of the signed-in app, in one window taken through the
// desktop's widths down to a phone's, in each theme: no text a user reads is
// cut ("Produ…", a lone "…" for a title, a name the code shortened itself),
// no label, button, check box, combo box or tab runs out of the room it is
// shown in, and no page scrolls sideways. Each page shows its data (never
// still loading or failed), and each combo box's list, opened, reads whole
// and in the theme. The shell's own parts (the side menu's "Disponibilidad de
// emisión" card, the narrow bottom bar) are on every page.
#include "features/pdf_signature/presentation/pages/pdf_signature_page.h"
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"
#include "pdf_signature/pdf_fixture.h"
#include "core/providers/provider_scope.h"
#include "platform/file_picker/file_picker.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "presentation/widgets/file_picker_provider.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/document_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "support/running_app_fixture.h"
#include "support/screenshots.h"
#include "support/texts_fit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <functional>

namespace tallora::testing {
namespace {

// A PDF handed to the signing page as if the user had chosen it.
class ChosenPdf final : public FilePicker {
 public:
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList) override {
    co_return PickedFile{QStringLiteral("Contrato de arrendamiento.pdf"), 0, fixturePdf({{595, 842, 0}, {595, 842, 0}})};
  }
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QStringList) override {
    co_return std::nullopt;
  }
};

// The strips their pages' design scrolls sideways on a narrow window: the
// company's establishments and the analytics' key figures.
const QStringList kSidewaysStrips{QStringLiteral("EstablishmentTabsStrip"), QStringLiteral("KpiStrip")};

// The documents lists' own paths: each is shown with rows (a long party, a
// large total), as a company that has issued some sees it.
const QHash<QString, QString> kDocumentLists{{"/credit-notes", "/billing/credit-notes"},
                                             {"/debit-notes", "/billing/debit-notes"},
                                             {"/withholdings", "/billing/retentions"},
                                             {"/purchase-settlements", "/billing/purchase-liquidations"},
                                             {"/remission-guides", "/billing/remission-guides"}};

sandbox::SandboxResponse documentRows() {
  QJsonArray rows;
  for (int n = 1; n <= 3; ++n) {
    rows.append(QJsonObject{{"id", QStringLiteral("doc-%1").arg(n)},
                            {"invoiceId", "inv-1"},
                            {"establishmentCode", "001"},
                            {"emissionPointCode", "001"},
                            {"sequential", QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0'))},
                            {"emissionDate", "2026-03-05"},
                            {"partyName", QStringLiteral("Comercial Andina S.A.")},
                            {"partyIdentification", "1790012345001"},
                            {"status", n % 2 ? "AUTORIZADO" : "DEVUELTA"},
                            {"totalValue", "128456.75"}});
  }
  return sandbox::ok(QJsonObject{{"content", rows}, {"totalPages", 1}, {"totalElements", rows.size()}});
}

// A main page, and what a user does on it before reading it.
struct MainPage {
  QString route;
  std::function<void()> prepare;
};

// The pages are gone through in three shares, each its own case, so that no
// case runs long.
constexpr int kShares = 3;

// A theme, and which share of the pages.
class PageTextFitTest : public RunningAppTest, public ::testing::WithParamInterface<std::tuple<ThemeMode, int>> {};

TEST_P(PageTextFitTest, NoMainPageCutsItsTextAtAnyWidth) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  signIn();
  ProviderContainer& container = ProviderScope::of(app());
  container.overrideProvider(filePickerProvider, [](Ref&) -> std::shared_ptr<FilePicker> {
    return std::make_shared<ChosenPdf>();
  });
  const auto [mode, share] = GetParam();
  awaitTask(container.read(themeModeProvider)->setMode(mode));
  ASSERT_EQ(app()->themeMode(), mode);
  // As the host's window, which a layout's least width does not hold back.
  QWidget* window = started->window.get();
  window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  window->setMinimumSize(0, 0);

  const QList<MainPage> pages{
      {"/dashboard", {}},
      {"/products", {}},
      {"/categories", {}},
      {"/taxes", {}},
      {"/customers", {}},
      {"/invoices", {}},
      {"/invoices/" + invoiceId, {}},
      {"/invoices/new", {}},
      {"/credit-notes", {}},
      {"/debit-notes", {}},
      {"/purchase-settlements", {}},
      {"/remission-guides", {}},
      {"/withholdings", {}},
      {"/pdf-signature",
       [this] {
         auto* page = app()->findChild<PdfSignaturePage*>();
         ASSERT_TRUE(page);
         QTest::mouseClick(page->pickButton(), Qt::LeftButton);
         ASSERT_TRUE(waitFor([&] { return page->viewer() != nullptr; }));
       }},
      {"/reports", {}},
      {"/analytics", {}},
      {"/administration/users", {}},
      {"/my-company",
       [this] {
         auto* page = app()->findChild<TaxpayerCompanyPage*>();
         ASSERT_TRUE(page);
         page->_selectTab(TaxpayerCompanyTab::establishments);
       }},
      {"/settings", {}},
      {"/notifications", {}},
      {"/menu", {}},
  };
  // The widths a desktop window is commonly given, and a phone's.
  const QList<int> widths{1366, 1240, 1100, 960, 820, 700, 560, 420};
  const QString theme = QString::fromLatin1(mode == ThemeMode::dark ? "dark" : "light");
  QStringList cut;
  for (qsizetype i = share; i < pages.size(); i += kShares) {
    const MainPage& page = pages.at(i);
    SCOPED_TRACE(page.route.toStdString());
    window->resize(widths.first(), 860);
    if (kDocumentLists.contains(page.route)) {
      sandbox::SandboxDocuments::of(*sandbox)->replyOnce("GET " + kDocumentLists.value(page.route), documentRows());
    }
    app()->router()->go(page.route);
    if (!waitFor([&] { return location() == page.route; })) {
      ADD_FAILURE() << "not reached: " << location().toStdString();
      continue;
    }
    // Pages load their data, then fade it in.
    settledPicture(window, 300, 6000);
    if (page.prepare) page.prepare();
    for (const QString& fault : dataNotShown(window)) cut << QStringLiteral("%1: %2").arg(page.route, fault);
    for (const QString& fault : comboPopupFaults(window)) cut << QStringLiteral("%1: %2").arg(page.route, fault);
    for (const int width : widths) {
      window->resize(width, 860);
      const QImage picture = settledPicture(window, 200, 4000);
      saveShot(picture, QStringLiteral("fit-%1-%2%3").arg(theme).arg(width).arg(QString(page.route).replace('/', '-')));
      for (const QString& fault : textsThatDoNotFit(window, kSidewaysStrips)) cut << QStringLiteral("%1 at %2 px: %3").arg(page.route).arg(width).arg(fault);
    }
  }
  cut.removeDuplicates();
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothThemes, PageTextFitTest,
                         ::testing::Combine(::testing::Values(ThemeMode::light, ThemeMode::dark), ::testing::Range(0, kShares)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == ThemeMode::dark ? "Dark" : "Light") +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tallora::testing
