/*
 * Tests the products page from the user's side: clicks, keys and drags go into real widgets, and
 * the results are read from the widgets, from the notifier's state and from the requests that
 * reached the sandbox. Many tests hold a reply, act while the request is pending, then release it,
 * which makes the order of events certain instead of a matter of timing. Role, platform and window
 * size are set before the page is shown, because they decide what it builds. Table columns, the
 * delete confirmation and the change of company are tested without a page.
 */
#include "support/company_switch.h"
#include "core/async/detached.h"
#include "core/async/wake_signal.h"
#include "features/product/presentation/pages/products_page.h"
#include "features/product/presentation/views/products_content.h"
#include "features/product/presentation/views/products_desktop_view.h"
#include "features/product/presentation/views/products_mobile_view.h"
#include "features/product/presentation/widgets/product_list_parts.h"
#include "features/product/presentation/widgets/product_mobile_tile.h"
#include "features/product/presentation/widgets/products_table.h"
#include "presentation/widgets/paging_bar.h"
#include "features/product/presentation/widgets/product_delete_confirmation.h"
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"
#include "features/product/presentation/widgets/product_form.h"
#include "features/product/presentation/widgets/product_form_sections.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "products/products_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::waitFor;

const QString kMain = testing::SandboxCatalogue::kMainEstablishmentId;
const QString kBranch = testing::SandboxCatalogue::kBranchEstablishmentId;

// Keeps a plain pointer to the page under test. The root's layout gives the page to the root as a
// child, so the pointer is good until TearDown resets the root.
class ProductsPageTest : public testing::ProductsFixture {
 protected:
  // Pass false when the first load is meant to bring no rows, as with a refused request or a
  // company without establishments: the wait needs a total above zero and would run out.
  ProductsPage* showPage(bool waitForRows = true) {
    page = new ProductsPage;
    root->layout()->addWidget(page);
    root->show();
    if (waitForRows) {
      // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
      // function that returns a pointer.
      EXPECT_TRUE(waitFor([&] { return state().totalElements > 0 && !state().isBusy(); }));
    }
    return page;
  }
  QString listPath(const QString& establishment = kMain) const {
    return u"GET /products/establishment/"_s + establishment;
  }
  template <class T>
  T* dialogContent(const QString& dialogName) {
    // Looks the dialog up again on each poll and waits until it is visible, not just created. Null
    // means either that it never showed or that it holds no T, so callers check the result before
    // using it.
    QDialog* dialog = nullptr;
    if (!waitFor([&] {
          dialog = root->findChild<QDialog*>(dialogName);
          return dialog && dialog->isVisible();
        })) {
      return nullptr;
    }
    return dialog->findChild<T*>();
  }
  ProductsDesktopView* desktop() { return page->content()->desktopView(); }

  ProductsPage* page = nullptr;
};

// Pages count from 0 in the state and from 1 in the pager. The 73 products at 25 a page give rows
// 1-25, 26-50 and 51-73, so the last page holds 23.
TEST_F(ProductsPageTest, ListsPagesWithTheKeysAndTheButtons) {
  showPage();
  EXPECT_EQ(hits(u"GET /establishments"_s), 1);
  EXPECT_EQ(establishments()->state().selectedEstablishmentId, kMain);
  EXPECT_EQ(page->content()->shownView(), u"desktop"_s);
  PagingBar* pager = desktop()->pagination();
  EXPECT_EQ(pager->summaryText(), u"1-25 de 73"_s);
  EXPECT_EQ(pager->pageText(), u"1 de 3"_s);
  EXPECT_FALSE(pager->firstButton()->isEnabled());
  EXPECT_FALSE(pager->previousButton()->isEnabled());
  EXPECT_TRUE(pager->lastButton()->isEnabled());
  EXPECT_EQ(desktop()->table()->rowCount(), 25);
  EXPECT_EQ(desktop()->table()->item(0, 5)->text(), product_list::priceText(state().products[0].finalPrice));
  shoot(root.get(), u"page-light"_s);
  // A change of theme recolours the table.
  AppTheme::apply(root.get(), AppTheme::dark());
  QCoreApplication::processEvents();
  EXPECT_EQ(desktop()->table()->item(0, 1)->foreground().color(), AppTheme::dark().scheme.onSurfaceVariant);
  shoot(root.get(), u"page-dark"_s);
  AppTheme::apply(root.get(), AppTheme::light());

  // Arrow right turns the page; while it runs, the pager and the keys wait.
  catalogue->holdReplies(listPath());
  desktop()->setFocus();
  QTest::keyClick(desktop(), Qt::Key_Right);
  // Checked with no wait in between: the flag must be up as soon as the key is handled, or a
  // second key could slip in before it.
  ASSERT_TRUE(state().isChangingPage);
  EXPECT_FALSE(pager->nextButton()->isEnabled());
  EXPECT_FALSE(pager->previousButton()->isEnabled());
  // This press comes while the reply to the first is still held. It must be dropped, not queued:
  // the state ends on page 1 below, where two turns would have reached page 2.
  QTest::keyClick(desktop(), Qt::Key_Right);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  catalogue->releaseHeldReplies();
  ASSERT_TRUE(waitFor([&] { return !state().isChangingPage; }));
  EXPECT_EQ(state().page, 1);
  EXPECT_EQ(pager->summaryText(), u"26-50 de 73"_s);
  EXPECT_EQ(pager->pageText(), u"2 de 3"_s);

  QTest::mouseClick(pager->lastButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state().page == 2 && !state().isChangingPage; }));
  EXPECT_EQ(pager->summaryText(), u"51-73 de 73"_s);
  EXPECT_FALSE(pager->nextButton()->isEnabled());
  // On the last page arrow right asks for nothing.
  const int before = listRequests();
  // The count taken above covers both of the next presses. Arrow right must add no request and
  // arrow left one, so the total grows by exactly one.
  QTest::keyClick(desktop(), Qt::Key_Right);
  EXPECT_FALSE(state().isChangingPage);
  QTest::keyClick(desktop(), Qt::Key_Left);
  EXPECT_TRUE(state().isChangingPage);
  ASSERT_TRUE(waitFor([&] { return state().page == 1 && !state().isChangingPage; }));
  EXPECT_EQ(listRequests(), before + 1);

  // With the focus in the search box the arrows stay in the box.
  page->searchField()->setFocus();
  QTest::keyClick(page->searchField(), Qt::Key_Left);
  EXPECT_FALSE(state().isChangingPage);
  EXPECT_EQ(listRequests(), before + 1);
}

// Holds the reply for the first letter while the other two are typed. The late answer for "a" must
// neither overwrite the text in the box nor be the last list shown.
TEST_F(ProductsPageTest, TypingAbcQuicklyEndsWithTheListForAbc) {
  catalogue->addProducts(kMain, 2, u"Galletas abc"_s);
  showPage();
  DesktopTableSearchField* box = page->searchField();
  box->setFocus();
  catalogue->holdReplies(listPath());
  QTest::keyClicks(box, u"a"_s);
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  QTest::keyClicks(box, u"bc"_s);
  EXPECT_EQ(box->text(), u"abc"_s);
  // Holding ends before the held reply goes out, so that a later request for the full text is not
  // caught in its turn.
  catalogue->stopHolding(listPath());
  catalogue->releaseHeldReplies();
  ASSERT_TRUE(waitFor([&] { return state().search == u"abc"_s && !state().isChangingPage; }));
  EXPECT_EQ(lastListSearch(), u"abc"_s);
  // The added products are numbered from 001 after the given name, so the search must find these
  // two and nothing of the other 73.
  EXPECT_EQ(names(), (QStringList{u"Galletas abc 001"_s, u"Galletas abc 002"_s}));
  EXPECT_EQ(box->text(), u"abc"_s);

  // Clearing while a request runs is not lost either.
  catalogue->holdReplies(listPath());
  // Started without awaiting it: its reply is held, so waiting here would never reach the release
  // below.
  runDetached(products()->refresh());
  // The signal is emitted by hand, in place of the user's action on the box. It arrives while the
  // refresh is pending, and the search must still end up cleared.
  emit box->clearRequested();
  catalogue->stopHolding(listPath());
  catalogue->releaseHeldReplies();
  ASSERT_TRUE(waitFor([&] { return !state().search && !state().isBusy(); }));
  EXPECT_EQ(state().totalElements, kMainProducts + 2);
}

TEST_F(ProductsPageTest, AFailedFirstLoadOnTheDesktopOffersARetry) {
  // Only the first list request is refused. The retry then meets the catalogue's normal answer, so
  // the same page goes from the error view to the table.
  catalogue->replyOnce(listPath(), catalogue->refusal(500, u"INTERNAL"_s, u"Servicio no disponible"_s));
  showPage(false);
  ASSERT_TRUE(waitFor([&] { return page->content()->shownView() == u"error"_s; }));
  EXPECT_FALSE(page->content()->errorMessage()->text().isEmpty());
  shoot(root.get(), u"page-error"_s);
  auto* retry = page->content()->findChild<QPushButton*>(u"ProductRetry"_s);
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return page->content()->shownView() == u"desktop"_s && state().hasItems(); }));
  EXPECT_EQ(desktop()->pagination()->summaryText(), u"1-25 de 73"_s);
}

// The same primary button moves the form through steps 0, 1, 2 and 3, and its press on step 3
// submits. The test then follows the product to the reloaded list and to the body that was posted.
TEST_F(ProductsPageTest, CreatesAProductThroughTheFourSteps) {
  showPage();
  ASSERT_TRUE(page->createButton());
  QTest::mouseClick(page->createButton(), Qt::LeftButton);
  auto* form = dialogContent<ProductForm>(u"ProductFormDialog"_s);
  ASSERT_TRUE(form);
  // Every category of the company (two pages of the categories screen), and
  // only the active IVA rates.
  const auto dropdown = [&](const QString& key) { return form->findChild<ProductFormDropdown*>(u"field-"_s + key); };
  const auto field = [&](const QString& key) { return form->findChild<ProductFormField*>(u"field-"_s + key); };
  EXPECT_EQ(dropdown(u"categoryId"_s)->comboBox()->count(), testing::SandboxCatalogue::kSeededCategories);
  EXPECT_EQ(dropdown(u"taxIvaId"_s)->comboBox()->count(), 3);
  EXPECT_EQ(dropdown(u"taxIvaId"_s)->comboBox()->findText(u"IVA 12%"_s), -1);
  // Qt emits `activated` only for a choice made by the user, not for setCurrentIndex, so a pick is
  // the two together.
  const auto pick = [](ProductFormDropdown* box, int index) {
    box->comboBox()->setCurrentIndex(index);
    emit box->comboBox()->activated(index);
  };
  shoot(root->findChild<QDialog*>(u"ProductFormDialog"_s), u"form-dialog-step0"_s);
  field(u"name"_s)->setText(u"Té verde 20 sobres"_s);
  field(u"codeMain"_s)->setText(u"TV020"_s);
  // Row 29 is compared below with entry 29 of the catalogue's own categories, so the dropdown must
  // keep their order, also beyond the first page read.
  pick(dropdown(u"categoryId"_s), 29);
  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  ASSERT_EQ(form->currentStep(), 1);
  pick(dropdown(u"taxIvaId"_s), 2);
  shoot(root->findChild<QDialog*>(u"ProductFormDialog"_s), u"form-dialog-step1"_s);
  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  ASSERT_EQ(form->currentStep(), 2);
  // The cost is typed with a decimal comma. The posted body must carry it as the number 2.4, not
  // as text or as 240.
  field(u"cost"_s)->setText(u"2,40"_s);
  field(u"profitMargin"_s)->setText(u"25"_s);
  shoot(root->findChild<QDialog*>(u"ProductFormDialog"_s), u"form-dialog-step2"_s);
  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  ASSERT_EQ(form->currentStep(), 3);
  shoot(root->findChild<QDialog*>(u"ProductFormDialog"_s), u"form-dialog-step3"_s);
  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductFormDialog"_s); }));
  // The dialog closing and the list reloading are separate events, so the new name is waited for
  // on its own. Finding it on page 0 shows that the list went back to its start.
  ASSERT_TRUE(waitFor([&] { return !state().isBusy() && names().contains(u"Té verde 20 sobres"_s); }));
  EXPECT_EQ(state().page, 0);
  EXPECT_EQ(state().totalElements, kMainProducts + 1);
  const auto posts = requestsTo(u"POST"_s, u"/products"_s);
  ASSERT_EQ(posts.size(), 1);
  const QJsonObject body = posts[0].json();
  EXPECT_EQ(body.value(u"establishmentId"_s).toString(), kMain);
  EXPECT_EQ(body.value(u"cost"_s).toDouble(), 2.4);
  // The test sets neither the unit nor the inventory flag, so these two are the values the form
  // sends by default.
  EXPECT_EQ(body.value(u"unit"_s).toString(), u"UNIDAD"_s);
  EXPECT_TRUE(body.value(u"inventory"_s).toBool());
  EXPECT_EQ(body.value(u"categoryId"_s).toString(), catalogue->categories().at(29).value(u"id"_s).toString());
}

// Presses that come while the form's catalogues load (a double click, an
// impatient user) open one form, not one each: they read the catalogues once,
// as a single press does.
TEST_F(ProductsPageTest, PressesWhileTheFormLoadsOpenOneForm) {
  showPage();
  ASSERT_TRUE(page->createButton());
  const QString categories = u"GET /categories/list"_s;
  // Returns how many form dialogs came up for the given number of presses, or -1 when a wait ran
  // out, so that a failure cannot pass for a count.
  const auto openAndClose = [&](int presses) {
    catalogue->holdReplies(categories);
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    // The further presses must wait until the first one's request is held. Sent earlier, they
    // would not be sure to fall within the load.
    if (!waitFor([&] { return catalogue->heldReplies(categories) == 1; })) return -1;
    for (int i = 1; i < presses; ++i) QTest::mouseClick(page->createButton(), Qt::LeftButton);
    catalogue->stopHolding(categories);
    catalogue->releaseHeldReplies(categories);
    if (!dialogContent<ProductForm>(u"ProductFormDialog"_s)) return -1;
    const int forms = int(root->findChildren<QDialog*>(u"ProductFormDialog"_s).size());
    root->findChild<QDialog*>(u"ProductFormDialog"_s)->reject();
    // The closed dialog must have left the widget tree, since the next round looks for a dialog of
    // the same name and would find the old one.
    if (!waitFor([&] { return !root->findChild<QDialog*>(u"ProductFormDialog"_s); })) return -1;
    return forms;
  };
  EXPECT_EQ(openAndClose(3), 1);
  const int readsForThree = sandbox->hits(categories);
  EXPECT_EQ(openAndClose(1), 1);
  // The round with one press is the measure for the round with three. If one load takes 2 reads,
  // the total is 2 after the first round and 4 after the second, a difference of 2. A second load
  // in the first round would have made readsForThree 4 against a difference of 2.
  EXPECT_EQ(sandbox->hits(categories) - readsForThree, readsForThree);
}

TEST_F(ProductsPageTest, DeletesAProductAfterConfirming) {
  showPage();
  // A copy, because the list it comes from is replaced when the deletion reloads the page, and the
  // id and name are still needed after that.
  const ProductSummary first = state().products.front();
  QToolButton* remove = desktop()->table()->deleteButton(0);
  ASSERT_TRUE(remove);
  QTest::mouseClick(remove, Qt::LeftButton);
  auto* confirmation = dialogContent<ProductDeleteConfirmation>(u"ProductDeleteDialog"_s);
  ASSERT_TRUE(confirmation);
  shoot(root->findChild<QDialog*>(u"ProductDeleteDialog"_s), u"delete-dialog"_s);
  QTest::mouseClick(confirmation->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductDeleteDialog"_s); }));
  EXPECT_EQ(hits(u"DELETE /products/"_s + first.id), 0);

  QTest::mouseClick(desktop()->table()->deleteButton(0), Qt::LeftButton);
  confirmation = dialogContent<ProductDeleteConfirmation>(u"ProductDeleteDialog"_s);
  ASSERT_TRUE(confirmation);
  // A refusal stays open with the server's message; the next try deletes.
  catalogue->setRefusalStyle(testing::SandboxCatalogue::RefusalStyle::envelope);
  // Only the first deletion is refused, so the same dialog can go on to succeed without being
  // opened again.
  catalogue->replyOnce(u"DELETE /products/"_s + first.id,
                       catalogue->refusal(409, u"PRODUCT_IN_USE"_s, u"El producto tiene facturas."_s));
  QTest::mouseClick(confirmation->deleteButton(), Qt::LeftButton);
  // The second click comes while the first deletion is running and must send nothing. The two hits
  // counted at the end are the refused request and the accepted one; a request from this click
  // would make three.
  QTest::mouseClick(confirmation->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return confirmation->errorMessage().has_value(); }));
  EXPECT_EQ(*confirmation->errorMessage(), u"El producto tiene facturas."_s);
  shoot(root->findChild<QDialog*>(u"ProductDeleteDialog"_s), u"delete-dialog-refused"_s);
  QTest::mouseClick(confirmation->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductDeleteDialog"_s); }));
  ASSERT_TRUE(waitFor([&] { return !state().isBusy() && !names().contains(first.name); }));
  EXPECT_EQ(hits(u"DELETE /products/"_s + first.id), 2);
  EXPECT_EQ(state().totalElements, kMainProducts - 1);
}

TEST_F(ProductsPageTest, ACashierSeesTheListWithoutCreateOrRowActions) {
  signInAs(u"CASHIER"_s);
  showPage();
  EXPECT_EQ(page->createButton(), nullptr);
  EXPECT_EQ(desktop()->table()->editButton(0), nullptr);
  EXPECT_EQ(desktop()->table()->deleteButton(0), nullptr);
  EXPECT_EQ(desktop()->table()->columnWidth(6), 104);
  QString opened;
  QObject::connect(page, &ProductsPage::productOpened, page, [&](const QString& id) { opened = id; });
  // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in the
  // viewport's coordinates, so the click must go there and not to the table itself.
  QTest::mouseClick(desktop()->table()->viewport(), Qt::LeftButton, {},
                    desktop()->table()->visualItemRect(desktop()->table()->item(0, 1)).center());
  EXPECT_EQ(opened, state().products.front().id);
}

TEST_F(ProductsPageTest, CreateNeedsAnEstablishment) {
  // Replaces the two establishments from SetUp with an empty list, before the page makes its first
  // read.
  sandbox::SandboxCompany::of(*sandbox)->setEstablishments(u"tenant-1"_s, {});
  showPage(false);
  // Page 0 and not loading could also describe the state before the read began, so the request
  // count is part of the condition.
  ASSERT_TRUE(waitFor([&] { return establishments()->state().page == 0 && !establishments()->state().isLoading &&
                                   hits(u"GET /establishments"_s) == 1; }));
  EXPECT_FALSE(page->createButton()->isEnabled());
  // Called directly because the disabled button takes no click. The method must refuse by itself
  // as well, with a message instead of a form.
  page->create();
  EXPECT_EQ(page->lastMessage(), u"Selecciona un establecimiento antes de crear un producto."_s);
}

TEST_F(ProductsPageTest, CreateNeedsCategoriesAndAnActiveIva) {
  showPage();
  // Each case prepares one way for the categories to be unavailable and names the message that
  // must follow. The first three spoil a single reply, so the next case starts afresh; the one
  // that empties the catalogue itself comes last.
  const struct {
    std::function<void()> arrange;
    QString message;
  } cases[] = {
      // A read that failed: the server's words, or the page's own when it gave none.
      {[&] {
         catalogue->replyOnce(u"GET /categories/list"_s,
                              catalogue->refusal(403, u"FORBIDDEN"_s, u"Sin acceso a categorías."_s));
       },
       u"Sin acceso a categorías."_s},
      {[&] { catalogue->replyOnce(u"GET /categories/list"_s, catalogue->refusal(500, u"INTERNAL"_s, u"  "_s)); },
       u"No fue posible obtener las categorías disponibles."_s},
      {[&] {
         // A plain-text body has no message field to quote, so the page uses its own words, just
         // as it does for the message of blanks in the case above.
         catalogue->replyOnce(u"GET /categories/list"_s,
                              sandbox::SandboxResponse{.status = 503, .body = "Service Unavailable", .contentType = "text/plain"});
       },
       u"No fue posible obtener las categorías disponibles."_s},
      // A company that has none.
      {[&] { catalogue->truncateCategories(0); }, u"No existen categorías disponibles para registrar el producto."_s},
  };
  for (const auto& c : cases) {
    c.arrange();
    QString shown;
    // Connected before `create` is called, so a message sent at any point of the attempt is
    // caught.
    auto connection = QObject::connect(page, &ProductsPage::messageShown, page, [&](const QString& m) { shown = m; });
    page->create();
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, c.message);
    // The lambda refers to this round's `shown`, while the page lives on into the next round, so
    // the connection must end here.
    QObject::disconnect(connection);
  }
  EXPECT_FALSE(root->findChild<QDialog*>(u"ProductFormDialog"_s));
}

TEST_F(ProductsPageTest, CreateNeedsAnActiveIvaRate) {
  // The categories stay in place, so the attempt gets past them and stops at the rates. Switching
  // the rates off leaves them in the catalogue but not open to choice.
  catalogue->setTaxesActive(u"IVA"_s, false);
  showPage();
  QString shown;
  QObject::connect(page, &ProductsPage::messageShown, page, [&](const QString& m) { shown = m; });
  page->create();
  ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, u"No existen tarifas de IVA disponibles para registrar el producto."_s);
  EXPECT_FALSE(root->findChild<QDialog*>(u"ProductFormDialog"_s));
}

TEST_F(ProductsPageTest, ChoosingAnotherEstablishmentShowsItsCatalogue) {
  showPage();
  // A search is active before the change so that its loss can be seen: the branch must show its
  // full count of products, not those that match "arroz".
  runDetached(products()->search(u"arroz"_s));
  ASSERT_TRUE(waitFor([&] { return state().search && !state().isBusy(); }));
  QTest::mouseClick(page->establishmentButton(), Qt::LeftButton);
  ProductEstablishmentMobileSelector* selector = nullptr;
  // The assignment inside the condition is intended: it keeps the pointer from the poll that first
  // finds the selector.
  ASSERT_TRUE(waitFor([&] { return (selector = page->establishmentSelector()) != nullptr; }));
  EXPECT_EQ(selector->shownView(), u"rows"_s);
  auto* branch = selector->findChild<QWidget*>(u"establishment-"_s + kBranch);
  ASSERT_TRUE(branch);
  // The branch has no usable name or trade name, so its title is made from its code.
  EXPECT_EQ(branch->findChild<QLabel*>(u"title"_s)->text(), u"Establecimiento 002"_s);
  EXPECT_EQ(branch->findChild<QLabel*>(u"subtitle"_s)->text(), u"Código 002"_s);
  shoot(root->findChild<QDialog*>(u"ProductEstablishmentDialog"_s), u"establishment-dialog"_s);
  QTest::mouseClick(branch, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state().establishmentId == kBranch && !state().isBusy(); }));
  EXPECT_EQ(state().search, std::nullopt);
  EXPECT_EQ(state().totalElements, testing::SandboxCatalogue::kSeededBranchProducts);
  EXPECT_TRUE(waitFor([&] { return !root->findChild<QDialog*>(u"ProductEstablishmentDialog"_s); }));
  // The page says whose catalogue it shows, the choice being shared with the point of sale.
  QLabel* place = page->findChild<QLabel*>(u"ProductsPlaceLine"_s);
  ASSERT_TRUE(place);
  EXPECT_TRUE(place->isVisible());
  EXPECT_EQ(place->text(), u"Catálogo de Establecimiento 002"_s);
}

// In a narrow table the type's badge stays whole: the name's column gives
// up what the badge needs.
TEST(ProductsTableColumns, TheTypeBadgeIsNeverCut) {
  // Needs no sandbox or container: the table gets its rows directly. The layout makes it a child
  // of the window, which deletes it at the end of the test.
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* table = new ProductsTable({});
  column->addWidget(table);
  window.resize(760, 400);
  window.show();
  // Rows given to a table already on screen, as the page does.
  ASSERT_TRUE(waitFor([&] { return table->isVisible() && table->viewport()->width() > 600; }));
  table->present({ProductSummary{.id = u"1"_s, .name = u"Arroz Flor 2 kg"_s},
                  ProductSummary{.id = u"2"_s, .name = u"Instalación"_s, .service = true}},
                 true);
  QCoreApplication::processEvents();
  const QList<QLabel*> badges = table->findChildren<QLabel*>(u"type"_s);
  ASSERT_EQ(badges.size(), 2);
  for (QLabel* badge : badges) {
    // The visible region is what remains after clipping by the parent widgets, so a badge cut by
    // its column would measure less than the width it asks for. The badge's text is printed on
    // failure to tell which one was cut.
    EXPECT_EQ(badge->visibleRegion().boundingRect().width(), badge->sizeHint().width()) << badge->text().toStdString();
  }
}

// Below 700 the narrow layout, on the desktop too: the shell is narrow there,
// and the desktop's search box and button would not fit its bar. The page's
// own bar stands in for the shell's.
TEST_F(ProductsPageTest, Below700TheNarrowLayoutShows) {
  // With the phone platform ruled out, the width alone must bring about the narrow layout.
  ProductPlatform::overrideForTesting(false);
  root->resize(420, 800);
  showPage();
  EXPECT_TRUE(page->isNarrow());
  ASSERT_TRUE(page->appBar());
  EXPECT_TRUE(page->appBar()->isVisible());
  EXPECT_EQ(page->content()->shownView(), u"mobile"_s);
  EXPECT_TRUE(AppMobileAppBar::showsOwnBar(page, 420));
  // 700 itself already counts as wide, so the own bar belongs to widths strictly below it.
  EXPECT_FALSE(AppMobileAppBar::showsOwnBar(page, 700));
  ProductsMobileView* mobile = page->content()->mobileView();
  EXPECT_EQ(mobile->tiles().size(), 25);
  EXPECT_EQ(mobile->pagination()->pageText(), u"1 / 3"_s);
  EXPECT_FALSE(mobile->pagination()->previousButton()->isEnabled());
  shoot(root.get(), u"page-narrow"_s);
  QTest::mouseClick(mobile->pagination()->nextButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return state().page == 1 && !state().isBusy(); }));
  EXPECT_EQ(mobile->pagination()->pageText(), u"2 / 3"_s);

  // A tile opens at a reveal of 0.45, and a tap on an open tile only closes it.
  ProductMobileTile* tile = mobile->tiles().front();
  QString opened;
  QObject::connect(page, &ProductsPage::productOpened, page, [&](const QString& id) { opened = id; });
  tile->beginDrag();
  // A drag to the left is negative. Moving by 0.45 of the panel's width gives a reveal of 0.45,
  // and letting go at speed 0 must then slide the tile fully open.
  tile->dragBy(-0.45 * ProductMobileTile::kActionsWidth);
  tile->settle(0);
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 1.0; }));
  tile->tap();
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 0.0; }));
  // The tap above closed the tile without opening the product, so the signal must not have been
  // sent yet.
  EXPECT_TRUE(opened.isEmpty());
  tile->beginDrag();
  tile->dragBy(-20);
  tile->settle(-300);  // a fast fling opens even a short drag
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 1.0; }));
  tile->tap();
  ASSERT_TRUE(waitFor([&] { return tile->reveal() == 0.0; }));
  // The tile is closed again by now, so this tap is the first that may open the product.
  tile->tap();
  EXPECT_FALSE(opened.isEmpty());

  // The blanks around the text must be trimmed, since the message below quotes “zzz” without them.
  runDetached(products()->search(u"  zzz  "_s));
  ASSERT_TRUE(waitFor([&] { return page->content()->shownView() == u"search-empty"_s; }));
  EXPECT_EQ(page->content()->emptyText()->text(), u"No existen productos que coincidan con “zzz”."_s);
  shoot(root.get(), u"page-narrow-search-empty"_s);

  // From 700 the desktop layout.
  root->resize(700, 800);
  ASSERT_TRUE(waitFor([&] { return !page->isNarrow(); }));
  // The search lives in the notifier, not in the layout, so it outlasts the resize. Until it is
  // cleared there are no rows for the desktop table.
  runDetached(products()->clearSearch());
  ASSERT_TRUE(waitFor([&] { return page->content()->shownView() == u"desktop"_s && !state().isBusy(); }));
}

// On a phone the picker is a bottom sheet: the sheet's own drag handle only,
// and its rows in the window's theme, also after the theme changes while it is open.
TEST_F(ProductsPageTest, OnAPhoneTheEstablishmentSheetHasOneHandleAndTheWindowsColours) {
  ProductPlatform::overrideForTesting(true);
  root->resize(420, 800);
  // Applied before the page exists, so the page is built first and joins a dark window afterwards.
  AppTheme::apply(root.get(), AppTheme::dark());
  showPage();
  page->showEstablishmentSelector();
  ProductEstablishmentMobileSelector* selector = nullptr;
  // Visible is not enough: the colour check below needs the branch's row, which is there once the
  // selector shows its rows.
  ASSERT_TRUE(waitFor([&] {
    selector = page->establishmentSelector();
    return selector && selector->isVisible() && selector->shownView() == u"rows"_s;
  }));
  int handles = 0;
  // Adds up the visibility flags, so a hidden handle does not count and a second visible one would
  // make the sum 2.
  for (QWidget* handle : root->findChildren<QWidget*>(u"AppBottomSheetHandle"_s)) handles += handle->isVisible();
  EXPECT_EQ(handles, 1);

  // The box behind an establishment's icon that is not the selected one.
  const auto iconBox = [&] {
    auto* branch = selector->findChild<QWidget*>(u"establishment-"_s + kBranch);
    auto* icon = branch ? branch->findChild<QLabel*>(u"icon"_s) : nullptr;
    // Samples near the left edge at half height, to read the box and not the drawing in its
    // middle. A missing widget gives an invalid colour, which equals no theme colour, so the
    // comparison fails instead of crashing.
    return icon ? icon->grab().toImage().pixelColor(3, icon->height() / 2) : QColor();
  };
  QCoreApplication::processEvents();
  EXPECT_EQ(iconBox(), AppTheme::dark().scheme.surfaceContainerHigh);
  // The product tiles behind the sheet, built before they joined the window, show its theme too.
  const auto tileBackground = [&] {
    QWidget* content = page->content()->mobileView()->tiles().front()->findChild<QWidget*>(u"ProductTileContent"_s);
    // Reads a pixel close to the top right corner, away from the tile's text, and gives an invalid
    // colour if the content is missing.
    return content ? content->grab().toImage().pixelColor(content->width() - 2, 2) : QColor();
  };
  EXPECT_EQ(tileBackground(), AppTheme::dark().pageBackground);
  shoot(root.get(), u"establishment-sheet-dark"_s);
  AppTheme::apply(root.get(), AppTheme::light());
  QCoreApplication::processEvents();
  EXPECT_EQ(iconBox(), AppTheme::light().scheme.surfaceContainerHigh);
  EXPECT_EQ(tileBackground(), AppTheme::light().pageBackground);
  shoot(root.get(), u"establishment-sheet-light"_s);
}

// The product's form and its delete confirmation as sheets on a phone: the
// sheet's own drag handle only.
TEST_F(ProductsPageTest, OnAPhoneTheFormAndDeleteSheetsHaveOneHandle) {
  ProductPlatform::overrideForTesting(true);
  root->resize(420, 800);
  root->show();
  const auto handles = [&] {
    int shown = 0;
    for (QWidget* handle : root->findChildren<QWidget*>(u"AppBottomSheetHandle"_s)) shown += handle->isVisible();
    return shown;
  };
  // Accepts any data without asking a server. It is passed because the presenter needs one, but
  // the sheet is closed without submitting.
  const ProductFormSubmit submit = [](ProductFormData) -> QCoro::Task<ProductFormSubmitResult> { co_return {}; };
  // The task ends when the sheet closes, so it is kept and awaited only after the close below;
  // awaiting it here would block the test.
  auto form = ProductFormPresenter::show(root.get(), {}, {}, {}, {}, submit);
  ProductForm* shownForm = nullptr;
  ASSERT_TRUE(waitFor([&] { return (shownForm = root->findChild<ProductForm*>()) && shownForm->isVisible(); }));
  shoot(root.get(), u"product-form-sheet"_s);
  EXPECT_EQ(handles(), 1);
  AppBottomSheet::close(shownForm);
  // Closing the sheet without submitting must still finish the task, with an empty result.
  EXPECT_EQ(awaitTask(std::move(form)), std::nullopt);

  const ProductDeleteAction remove = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  auto confirmation = ProductDeletePresenter::show(root.get(), remove, ProductSummary{});
  ProductDeleteConfirmation* shownConfirmation = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return (shownConfirmation = root->findChild<ProductDeleteConfirmation*>()) && shownConfirmation->isVisible();
  }));
  shoot(root.get(), u"product-delete-sheet"_s);
  EXPECT_EQ(handles(), 1);
  AppBottomSheet::close(shownConfirmation);
  // False says that nothing was deleted: the sheet was closed and the action never confirmed.
  EXPECT_FALSE(awaitTask(std::move(confirmation)));
}

TEST_F(ProductsPageTest, ACashierTileDoesNotSwipe) {
  signInAs(u"CASHIER"_s);
  ProductPlatform::overrideForTesting(true);
  root->resize(420, 800);
  showPage();
  EXPECT_EQ(page->narrowCreateButton(), nullptr);
  ProductMobileTile* tile = page->content()->mobileView()->tiles().front();
  // Without the right to edit or delete there is no panel behind the tile, so a drag has nothing
  // to uncover and the reveal must stay at 0.
  EXPECT_EQ(tile->actionsPanel(), nullptr);
  tile->beginDrag();
  tile->dragBy(-150);
  EXPECT_EQ(tile->reveal(), 0.0);
}

TEST(ProductDeleteConfirmationTest, ShowsTheRowAndRunsTheActionOnceAtATime) {
  // Blank text counts as missing: a code of two spaces is left out together with its separator,
  // leaving "Bebidas". With neither code nor category, the line names the kind instead, "Servicio"
  // or "Producto".
  const struct {
    QString code;
    QString category;
    bool service;
    QString line;
  } lines[] = {{u"P1"_s, u"Bebidas"_s, false, u"P1 · Bebidas"_s}, {u"  "_s, u"Bebidas"_s, false, u"Bebidas"_s},
               {u"P1"_s, QString(), false, u"P1"_s},               {QString(), u" "_s, true, u"Servicio"_s},
               {QString(), QString(), false, u"Producto"_s}};
  for (const auto& c : lines) {
    ProductSummary row;
    row.codeMain = c.code;
    row.categoryName = c.category;
    row.service = c.service;
    EXPECT_EQ(ProductDeleteConfirmation::secondaryLine(row), c.line);
  }

  int calls = 0;
  std::optional<QString> answer = u"No se puede."_s;
  // Stops the action halfway, after it has been counted, so the test can act while a deletion is
  // in progress and choose when it ends.
  WakeSignal gate;
  ProductDeleteAction action = [&calls, &answer, &gate]() -> QCoro::Task<std::optional<QString>> {
    ++calls;
    co_await gate.next();
    // Read only after the gate opens, so the test can set the outcome at any time before the wake.
    const std::optional<QString> copy = answer;
    co_return copy;
  };
  ProductDeleteConfirmation confirmation(ProductSummary{.id = u"1"_s, .name = u"Pan"_s}, action);
  // Optional, to tell a confirmation that has not closed from one that closed with false.
  std::optional<bool> closed;
  QObject::connect(&confirmation, &ProductDeleteConfirmation::closed, &confirmation, [&](bool d) { closed = d; });
  confirmation.resize(419, 400);
  confirmation.show();
  QCoreApplication::processEvents();
  // At a width of 419 the two buttons are stacked and at 520 they share a row, so the switch lies
  // between the two.
  EXPECT_FALSE(confirmation.actionsInRow());
  confirmation.resize(520, 400);
  QCoreApplication::processEvents();
  EXPECT_TRUE(confirmation.actionsInRow());
  confirmation.confirm();
  // Checked right after the call: `confirm` must run as far as the gate at once and lock both
  // buttons before any event is handled.
  EXPECT_TRUE(confirmation.isDeleting());
  EXPECT_FALSE(confirmation.deleteButton()->isEnabled());
  EXPECT_EQ(confirmation.deleteButton()->text(), u"Eliminando..."_s);
  EXPECT_FALSE(confirmation.cancelButton()->isEnabled());
  // Neither call may do anything while the deletion runs. The count stays at 1 and `closed` stays
  // empty, so the refusal that follows still has a dialog in which to show.
  confirmation.confirm();
  confirmation.cancel();
  gate.wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation.errorMessage().has_value(); }, 5000));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(*confirmation.errorMessage(), u"No se puede."_s);
  EXPECT_FALSE(closed.has_value());
  // An empty answer means success. This second attempt also shows that the refusal unlocked the
  // confirmation, and the count of 2 that it really ran again.
  answer.reset();
  confirmation.confirm();
  gate.wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 5000));
  EXPECT_TRUE(*closed);
  EXPECT_EQ(calls, 2);
}

class ProductsCompanyTest : public testing::ProductsFixture {};

// Signed in to the second company, none of the first's products shows: not
// the page already loaded, nor a new read of the establishment, nor one product.
TEST_F(ProductsCompanyTest, AnotherCompanySeesNoneOfTheFirstsProducts) {
  testing::CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  awaitTask(products()->load(kMain));
  ASSERT_FALSE(state().products.isEmpty());
  // Taken before the switch, since the list it comes from is emptied by it.
  const QString firsts = state().products.first().id;

  companies.toSecondCompany();
  // Checked before anything is loaded again, so the change of company itself must have cleared the
  // list.
  EXPECT_TRUE(state().products.isEmpty());
  // Asks for the first company's establishment by its id while signed in to the second: the reply
  // must bring no rows.
  awaitTask(products()->load(kMain));
  EXPECT_TRUE(state().products.isEmpty());
  // Any result but "ok" will do: the test asks that the read fails and leaves open with which
  // failure.
  EXPECT_NE(testing::failureOf(products()->getProduct(firsts)), "ok");
}

}  // namespace
}  // namespace tallora
