/*
 * Exercises the tax screens at three depths: the content widget fed a hand-built state through
 * present(), the whole page working against the sandbox catalogue, and the router choosing a page
 * by role. Page tests wait for a body kind or a dialog before touching widgets, because loads and
 * saves finish on the event loop. They then compare what the screen shows with the requests the
 * sandbox recorded. The fixture's helpers open the page and the form, so a test can follow a tax
 * from the typed text to the request and back into the list.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "catalogue/catalogue_screens_fixture.h"
#include "core/permissions/role_visibility.h"
#include "features/tax/presentation/pages/taxes_page.h"
#include "features/tax/presentation/views/taxes_content.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "features/tax/presentation/widgets/tax_form.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::waitFor;

// Each row's cells start under their captions, whatever they hold: a long
// name, a one-digit or a long code, an active or inactive badge.
TEST(TaxesContentColumns, TheCellsStayUnderTheirCaptions) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* content = new TaxesContent({});
  column->addWidget(content);
  window.resize(1366, 800);
  window.show();
  TaxesState state;
  state.taxes << Tax{u"1"_s, TaxType::iva, u"0"_s, u"IVA 0%"_s, 0, true}
              << Tax{u"2"_s, TaxType::iva, u"123456"_s, u"IVA diferenciado de servicios turísticos"_s, 8, false}
              << Tax{u"3"_s, TaxType::iva, u"4"_s, u"IVA 15%"_s, 15, true};
  content->present(TaxType::iva, state);
  auto* header = content->findChild<QWidget*>(u"TaxTableHeader"_s);
  ASSERT_TRUE(header);
  // Widgets keep a default geometry until their layouts have run. A header wider than 1000 shows
  // that the 1366-pixel window has been laid out, so the positions compared below are real ones.
  ASSERT_TRUE(waitFor([&] { return header->isVisible() && header->width() > 1000; }));
  for (const Tax& tax : state.taxes) {
    auto* row = content->findChild<QWidget*>(u"tax-row-"_s + tax.id);
    ASSERT_TRUE(row);
    // Cells are paired by layout index, so header and row must hold the same five items in the
    // same order; a spacer added to one of them shifts the pairs. Both lefts are relative to their
    // own parent, which makes them comparable as long as row and header start at the same x.
    for (int cell = 0; cell < 5; ++cell) {
      EXPECT_EQ(row->layout()->itemAt(cell)->geometry().left(), header->layout()->itemAt(cell)->geometry().left())
          << "tax " << tax.id.toStdString() << ", column " << cell;
    }
  }
}

class TaxScreensTest : public testing::CatalogueScreensFixture {
 protected:
  // Reads from the same container as the page, so a test can look at the state behind the widgets.
  std::shared_ptr<TaxesNotifier> notifier(TaxType type = TaxType::iva) { return container->read(taxesProvider(type)); }

  // Waits for the "table" body, so it needs a wide root: in a narrow one the body kind is "list"
  // and the expectation fails.
  TaxesPage* openPage() {
    auto* page = showPage(new TaxesPage);
    EXPECT_TRUE(waitFor([&] { return page->content()->bodyKind() == u"table"_s; }));
    return page;
  }
  // The lambda stores the dialog it finds, so the pointer is ready once the wait ends. ASSERT_TRUE
  // cannot be used in a function that returns a value, so a dialog that does not open gives null
  // here and the callers assert on the result.
  TaxForm* openForm() {
    BarrierDialog* open = nullptr;
    EXPECT_TRUE(waitFor([&] { return (open = dialog(u"TaxFormDialog"_s)) != nullptr; }));
    return open ? open->findChild<TaxForm*>() : nullptr;
  }
  QStringList rowNames(TaxesPage* page) {
    QStringList names;
    for (const Tax& tax : page->content()->visible()) names << tax.name;
    return names;
  }
};

TEST(TaxesContentPaging, PagesOfTwentyWithSearch) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* content = new TaxesContent({});
  column->addWidget(content);
  window.resize(1280, 800);
  window.show();
  TaxesState state;
  // Codes run from 101 to 145 and names from "IVA Tarifa 1" to "IVA Tarifa 45". At twenty a page
  // that makes pages of 20, 20 and 5, the last one starting at row 41.
  for (int i = 1; i <= 45; ++i) {
    state.taxes << Tax{QString::number(i), TaxType::iva, QString::number(100 + i), u"IVA Tarifa %1"_s.arg(i),
                       double(i), i % 2 == 0};
  }
  content->present(TaxType::iva, state);
  EXPECT_EQ(content->rangeText(), u"1-20 de 45 impuestos"_s);
  EXPECT_EQ(content->pageText(), u"1 de 3"_s);
  EXPECT_FALSE(content->pagerButton(u"Primera página"_s)->isEnabled());
  content->lastPage();
  EXPECT_EQ(content->rangeText(), u"41-45 de 45 impuestos"_s);
  EXPECT_EQ(content->pageText(), u"3 de 3"_s);
  EXPECT_EQ(content->rows().size(), 5);
  EXPECT_FALSE(content->pagerButton(u"Página siguiente"_s)->isEnabled());
  EXPECT_FALSE(content->pagerButton(u"Última página"_s)->isEnabled());
  EXPECT_TRUE(content->pagerButton(u"Página anterior"_s)->isEnabled());

  // A search returns to the first page; case does not matter; blanks match all.
  content->previousPage();
  content->handleSearch(u"tarifa 4"_s);
  // The step back had left the list on its second page, index 1, so a 0 here can only come from
  // the search resetting it.
  EXPECT_EQ(content->pageIndex(), 0);
  EXPECT_EQ(content->rangeText(), u"1-7 de 7 impuestos"_s);  // 4, 40…45
  content->handleSearch(u"   "_s);
  EXPECT_EQ(content->rangeText(), u"1-20 de 45 impuestos"_s);
  content->handleSearch(u"nada"_s);
  EXPECT_EQ(content->bodyKind(), u"no-results"_s);
  EXPECT_EQ(content->messageText(), u"No se encontraron impuestos que coincidan con \"nada\"."_s);
  EXPECT_EQ(content->rangeText(), u"0-0 de 0 impuestos"_s);
  // The last page of nothing is -1: the first page shows, every button off.
  content->lastPage();
  EXPECT_EQ(content->pageIndex(), -1);
  EXPECT_EQ(content->pageText(), u"0 de 0"_s);
  for (const QString& tip : {u"Primera página"_s, u"Página anterior"_s, u"Página siguiente"_s, u"Última página"_s}) {
    EXPECT_FALSE(content->pagerButton(tip)->isEnabled()) << tip.toStdString();
  }

  // A refresh that brings back fewer rows keeps the index in range.
  content->clearSearch();
  content->lastPage();
  state.taxes = state.taxes.mid(0, 15);
  content->present(TaxType::iva, state);
  // With the search cleared the last page of 45 rows was index 2. Fifteen rows leave one page, so
  // safePage() has to come down to 0.
  EXPECT_EQ(content->safePage(), 0);
  EXPECT_EQ(content->pageText(), u"1 de 1"_s);

  // The search was cleared above, so having no rows now reads as "empty" and not as "no-results".
  // The type handed to present() picks the name in the title.
  state.taxes.clear();
  content->present(TaxType::ice, state);
  EXPECT_EQ(content->bodyKind(), u"empty"_s);
  EXPECT_EQ(content->messageTitle(), u"No hay impuestos ICE"_s);
  EXPECT_EQ(content->rangeText(), u"0-0 de 0 impuestos"_s);
}

// Follows one tax through a local refusal, a save and an edit. The later steps depend on the
// earlier ones, since the edit works on the row the first half created.
TEST_F(TaxScreensTest, CreateWithACommaFeeAndEditTheTax) {
  TaxesPage* page = openPage();
  // The order is part of the check: 12% stands after 15%, so the list is not sorted by rate.
  EXPECT_EQ(rowNames(page), (QStringList{u"IVA 0%"_s, u"IVA 5%"_s, u"IVA 15%"_s, u"IVA 12%"_s}));
  shoot(u"taxes-light"_s);

  page->content()->createButton()->click();
  TaxForm* form = openForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->statusSwitch()->isChecked());
  EXPECT_EQ(form->typeField()->text(), u"IVA"_s);
  // The type comes from the list the page is showing and cannot be changed in the form.
  EXPECT_FALSE(form->typeField()->isEnabled());
  QLineEdit* fee = form->feeField()->lineEdit();
  // Digits and one separator only.
  QTest::keyClicks(fee, u"1a2,5.3,"_s);
  // Traced key by key: the "a" is dropped, the first comma is taken, the point is refused as a
  // second separator, the 3 is taken and the last comma is refused.
  EXPECT_EQ(fee->text(), u"12,53"_s);
  fee->clear();
  // A lone comma gets past the key filter but is not a number, so submit() has to catch it. The
  // empty code is reported in the same pass, and nothing is posted.
  QTest::keyClicks(fee, u","_s);
  form->submit();
  EXPECT_EQ(form->feeField()->shownMessage(), u"Ingresa una tarifa válida."_s);
  EXPECT_EQ(form->codeField()->shownMessage(), u"El código es obligatorio."_s);
  EXPECT_EQ(hits(u"POST /taxes"_s), 0);
  shoot(u"tax-form-invalid"_s);
  fee->clear();
  QTest::keyClicks(fee, u"12,5"_s);
  QTest::keyClicks(form->codeField()->lineEdit(), u"8"_s);
  QTest::keyClicks(form->nameField()->lineEdit(), u"IVA 12,5%"_s);
  EXPECT_EQ(form->codeField()->shownMessage(), QString());
  shoot(u"tax-form"_s);
  QTest::keyClick(fee, Qt::Key_Return);
  QTest::keyClick(fee, Qt::Key_Return);  // a second done while saving sends nothing
  ASSERT_TRUE(waitFor([&] { return dialog(u"TaxFormDialog"_s) == nullptr; }));
  const auto posted = requestsTo(u"POST"_s, u"/taxes"_s);
  // One request, although Return was pressed twice.
  ASSERT_EQ(posted.size(), 1);
  // The comma is a matter of typing only: "12,5" leaves the form as the number 12.5.
  EXPECT_EQ(posted.first().json().value(u"fee"_s).toDouble(), 12.5);
  EXPECT_EQ(posted.first().json().value(u"taxType"_s).toString(), u"IVA"_s);
  EXPECT_TRUE(rowNames(page).contains(u"IVA 12,5%"_s));

  // Edit it: the fee shows as 12.5; the change is in the list afterwards.
  Tax created;
  // The form supplied no id, so the row is copied back from the list to give editTax() a tax the
  // server knows.
  for (const Tax& tax : page->content()->visible()) {
    if (tax.name == u"IVA 12,5%"_s) created = tax;
  }
  page->editTax(created);
  form = openForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->feeField()->text(), u"12.5"_s);
  form->statusSwitch()->click();
  EXPECT_EQ(form->statusTitle(), u"Impuesto inactivo"_s);
  form->nameField()->lineEdit()->selectAll();
  QTest::keyClicks(form->nameField()->lineEdit(), u"IVA reducido"_s);
  form->submitButton()->click();
  ASSERT_TRUE(waitFor([&] { return dialog(u"TaxFormDialog"_s) == nullptr; }));
  // Asserted, not just expected: if the name were missing, the loop below would check nothing and
  // still pass.
  ASSERT_TRUE(rowNames(page).contains(u"IVA reducido"_s));
  for (const Tax& tax : page->content()->visible()) {
    if (tax.name == u"IVA reducido"_s) {
      EXPECT_FALSE(tax.status);
    }
  }
  // A whole fee is written without decimals, 12.5 above kept one, and 2.125 is padded to four.
  EXPECT_EQ(TaxForm::feeText(15), u"15"_s);
  // A fee of three decimals opens as text the field reads back.
  EXPECT_EQ(TaxForm::feeText(2.125), u"2.1250"_s);
  EXPECT_EQ(TaxForm::parseFee(TaxForm::feeText(2.125)), 2.125);
  // No fee has thousands: a point before three digits is a decimal point.
  EXPECT_EQ(TaxForm::parseFee(u"2.750"_s), 2.75);
  EXPECT_EQ(TaxForm::parseFee(u"100.000"_s), 100);
  // Being all digits is not enough: "2750" gives no fee at all, while "100.000" reads as 100.
  EXPECT_EQ(TaxForm::parseFee(u"2750"_s), std::nullopt);
}

TEST_F(TaxScreensTest, ARefusalShowsItsFieldMessagesUnderTheirFields) {
  // Field messages need the envelope style. Under errorStatus the notifier shows its own fixed
  // text and leaves the field errors empty, so this test would have nothing to look for.
  catalogue->setRefusalStyle(sandbox::SandboxCatalogue::RefusalStyle::envelope);
  TaxesPage* page = openPage();
  page->createTax();
  TaxForm* form = openForm();
  ASSERT_TRUE(form);
  QTest::keyClicks(form->codeField()->lineEdit(), u"4"_s);  // taken by "IVA 15%"
  QTest::keyClicks(form->nameField()->lineEdit(), u"Otro"_s);
  QTest::keyClicks(form->feeField()->lineEdit(), u"15"_s);
  form->submit();
  // The same text arrives twice, once for the whole form and once under the code field, and the
  // dialog stays open so the input can be corrected.
  ASSERT_TRUE(waitFor([&] { return !form->formError().isEmpty(); }));
  EXPECT_EQ(form->formError(), u"Ya existe un impuesto con ese código."_s);
  EXPECT_EQ(form->codeField()->shownMessage(), u"Ya existe un impuesto con ese código."_s);
  EXPECT_TRUE(dialog(u"TaxFormDialog"_s));
  // The code becomes "40", and the edit alone removes the message; no new submit is needed.
  QTest::keyClicks(form->codeField()->lineEdit(), u"0"_s);
  EXPECT_EQ(form->codeField()->shownMessage(), QString());
  form->cancelButton()->click();
  ASSERT_TRUE(waitFor([&] { return dialog(u"TaxFormDialog"_s) == nullptr; }));
  EXPECT_EQ(notifier()->state().taxes.size(), 4);
}

TEST_F(TaxScreensTest, AFailedFirstLoadShowsTheErrorViewWithRetry) {
  catalogue->setRefusalStyle(sandbox::SandboxCatalogue::RefusalStyle::envelope);
  // replyOnce() covers just the next matching request, so the first load fails and the retry gets
  // the ordinary list.
  catalogue->replyOnce(u"GET /taxes/type/IVA"_s, catalogue->refusal(500, u"DOWN"_s, QString()));
  auto* page = showPage(new TaxesPage);
  ASSERT_TRUE(waitFor([&] { return page->content()->bodyKind() == u"error"_s; }));
  EXPECT_EQ(page->content()->messageTitle(), u"No se pudieron cargar los impuestos"_s);
  EXPECT_EQ(page->content()->messageText(), u"No se pudieron cargar los impuestos."_s);
  EXPECT_FALSE(page->content()->findChild<QWidget*>(u"TaxDesktopPagination"_s)->isVisible());
  page->content()->findChild<QPushButton*>(u"TaxRetry"_s)->click();
  ASSERT_TRUE(waitFor([&] { return page->content()->bodyKind() == u"table"_s; }));

  // Another type loads once; coming back shows the kept rows without a request.
  page->content()->typeButton(TaxType::ice)->click();
  ASSERT_TRUE(waitFor([&] { return rowNames(page).size() == 2; }));
  page->content()->typeButton(TaxType::iva)->click();
  // Checked without a wait on purpose: the kept rows have to be there as soon as the click
  // returns.
  EXPECT_EQ(rowNames(page).size(), 4);
  // The failed load and the retry make two; coming back to IVA added none.
  EXPECT_EQ(hits(u"GET /taxes/type/IVA"_s), 2);
}

TEST_F(TaxScreensTest, TheNarrowLayoutListsCardsAndOpensTheFormAsASheet) {
  // A 420-pixel root switches the body from "table" to "list" and the page text from "1 de 1" to
  // "1 / 1".
  makeRoot(AppTheme::dark(), {420, 800});
  auto* page = showPage(new TaxesPage);
  ASSERT_TRUE(waitFor([&] { return page->content()->bodyKind() == u"list"_s; }));
  EXPECT_TRUE(page->appBar()->isVisible());
  EXPECT_EQ(page->content()->pageText(), u"1 / 1"_s);
  shoot(u"taxes-narrow-dark"_s);
  // This root has the default size again, so the page is opened anew and the old pointer is
  // replaced.
  makeRoot(AppTheme::dark());
  page = openPage();
  shoot(u"taxes-dark"_s);
  page->createTax();
  ASSERT_TRUE(openForm());
  shoot(u"tax-form-dark"_s);
}

TEST(TaxesRoute, ACashiersTaxesLocationGoesToTheDashboard) {
  RedirectContext context{.sessionInitialized = true,
                          .authenticated = true,
                          .role = u"CAJERO"_s,
                          .taxpayerInitialized = true,
                          .hasTaxpayer = true};
  // The lambda returns a copy of the context as it stands at that moment, so changing the role
  // further down takes effect on the next go() with the same router. The context is declared first
  // and therefore outlives the router that reads it.
  std::unique_ptr<AppRouter> router(createAppRouter([&context] { return context; }, &RoleVisibility::canAccessRoute));
  // Names the topmost page of the current branch, since a right location alone would not prove
  // that the right page is shown.
  const auto top = [&] { return router->branchPages(router->currentBranchIndex()).last()->objectName(); };
  for (const QString& location : {u"/taxes"_s, u"/taxes/123e4567-e89b-42d3-a456-426614174000"_s}) {
    router->go(location);
    EXPECT_EQ(router->currentLocation(), u"/dashboard"_s) << location.toStdString();
    EXPECT_EQ(top(), u"DashboardPage"_s);
  }
  context.role = u"ADMIN"_s;
  router->go(u"/taxes"_s);
  EXPECT_EQ(top(), u"TaxesPage"_s);
  router->go(u"/categories"_s);
  EXPECT_EQ(top(), u"CategoriesPage"_s);
  // The router goes while the context is still alive. Objects handed to deleteLater() need an
  // event loop to die, and none runs after the test, so their deletion is sent by hand.
  router.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tallora
