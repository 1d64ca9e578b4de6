/*
 * Drives the categories screen as a user would, against a sandbox server: it opens the page,
 * clicks and types in its dialogs, then compares the widgets, the notifier's state and the
 * requests the sandbox received. Replies arrive later than the click that causes them, so results
 * are polled with waitFor before they are read. Special replies are queued before the action that
 * consumes them. Two tests need no server: they feed a CategoriesDesktopView by hand through
 * setData and watch its pager or its page signal.
 */
#include "catalogue/catalogue_screens_fixture.h"
#include "features/categories/presentation/pages/categories_page.h"
#include "features/categories/presentation/providers/category_providers.h"
#include "features/categories/presentation/views/categories_desktop_view.h"
#include "features/categories/presentation/widgets/categories_table.h"
#include "features/categories/presentation/widgets/category_delete_confirmation.h"
#include "features/categories/presentation/widgets/category_form.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/role_gated.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::waitFor;

class CategoryScreensTest : public testing::CatalogueScreensFixture {
 protected:
  std::shared_ptr<CategoriesNotifier> notifier() { return container->read(categoriesProvider); }
  // Goes through the notifier on each call, so a condition polled by waitFor sees the state as it
  // is at that moment.
  const CategoriesState& state() { return notifier()->state(); }

  // Shows a new page and waits until the first load has put the table on screen. A timeout is
  // reported with EXPECT_TRUE, because the ASSERT macros return without a value and cannot be used
  // in a function that returns one; the test then goes on with the page it has.
  CategoriesPage* openPage() {
    auto* page = showPage(new CategoriesPage);
    EXPECT_TRUE(waitFor([&] { return page->currentContent() == page->desktopView(); }));
    return page;
  }
  // Reads the names from the row widgets, not from the state, so a match proves that the table
  // itself was refreshed.
  QStringList rowNames(CategoriesPage* page) {
    QStringList names;
    for (CategoryTableRow* row : page->desktopView()->table()->rows()) names << row->category().name;
    return names;
  }
  // Takes the last toast found under the root, since earlier ones may still be there, and gives an
  // empty string when there is none. That makes it usable inside waitFor before any toast has
  // appeared.
  QString toast() {
    const auto toasts = root->findChildren<AppToastContent*>();
    return toasts.isEmpty() ? QString() : toasts.last()->message();
  }
  // The polled condition also stores the dialog it finds, so the pointer is still at hand after
  // the wait. On a timeout the result is null, which is why callers assert the form before using
  // it.
  CategoryForm* openForm() {
    BarrierDialog* open = nullptr;
    EXPECT_TRUE(waitFor([&] { return (open = dialog(u"CategoryFormDialog"_s)) != nullptr; }));
    return open ? open->findChild<CategoryForm*>() : nullptr;
  }
  // Works like openForm, for the delete dialog; here too a null result has to be caught by the
  // caller.
  CategoryDeleteConfirmation* openDelete() {
    BarrierDialog* open = nullptr;
    EXPECT_TRUE(waitFor([&] { return (open = dialog(u"CategoryDeleteDialog"_s)) != nullptr; }));
    return open ? open->findChild<CategoryDeleteConfirmation*>() : nullptr;
  }
};

TEST(CategoryPagination, SummaryAndPageButtons) {
  EXPECT_EQ(CategoriesDesktopView::elementsLabel(1), u"1 categoría"_s);
  EXPECT_EQ(CategoriesDesktopView::elementsLabel(0), u"0 categorías"_s);

  CategoriesDesktopView view;
  PagingBar& pager = *view.pagination();
  // Page numbers are zero-based in the data and one-based on screen: currentPage 1 of 2 reads
  // "Página 2 de 2". As the last page it leaves only the previous button enabled.
  view.setData({.currentPage = 1, .totalPages = 2, .totalElements = 26, .isFirstPage = false, .isLastPage = true});
  EXPECT_EQ(pager.summaryText(), u"26 categorías  ·  Página 2 de 2"_s);
  EXPECT_TRUE(pager.previousButton()->isEnabled());
  EXPECT_FALSE(pager.nextButton()->isEnabled());
  // The current page's button cannot be pressed; while loading none can.
  for (QWidget* item : pager.itemWidgets()) {
    // Page 2 is the current one, so of the two page buttons only "1" may be pressed. The cast
    // relies on the pager's items being push buttons.
    EXPECT_EQ(item->isEnabled(), static_cast<QPushButton*>(item)->text() == u"1"_s);
  }
  // Page 1 of 2 would normally allow going forward, so a disabled next button here can only come
  // from isLoading.
  view.setData({.currentPage = 0, .totalPages = 2, .totalElements = 26, .isLastPage = false, .isLoading = true});
  EXPECT_TRUE(pager.isShowingProgress());
  EXPECT_FALSE(pager.nextButton()->isEnabled());
  for (QWidget* item : pager.itemWidgets()) {
    EXPECT_FALSE(item->isEnabled());
  }
}

TEST(CategoriesDesktopViewKeys, PageWithTheKeysUnlessATextFieldHasTheFocus) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* view = new CategoriesDesktopView;
  auto* field = new QLineEdit;
  column->addWidget(field);
  column->addWidget(view);
  window.show();
  window.activateWindow();
  // Keyboard focus needs an active window; without this wait the setFocus calls below might not
  // take effect and the key checks would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QSignalSpy pages(view, &CategoriesDesktopView::pageChangeRequested);
  // Builds consistent page data from a zero-based page and a page count. The first and last flags
  // are derived: data(4, 5) is the last page because 4 >= 5 - 1, and data(0, 0) is both first and
  // last, so an empty list has nowhere to go.
  const auto data = [](int current, int total, bool enabled = true, bool loading = false) {
    CategoriesDesktopView::Data d;
    d.categories = {Category{u"c1"_s, u"Bebidas"_s, u"drink"_s}};
    d.currentPage = current;
    d.totalPages = total;
    d.totalElements = total * 25;
    d.isFirstPage = current <= 0;
    d.isLastPage = current >= total - 1;
    d.actionsEnabled = enabled;
    d.isLoading = loading;
    return d;
  };
  // From page 2 of 0 to 4, Left and PageUp ask for 1, Right and PageDown for 3, Home for 0 and End
  // for 4. Nothing is asked for when the key would leave the range or stay on the same page, when
  // actions are disabled, or while loading.
  const struct {
    CategoriesDesktopView::Data data;
    Qt::Key key;
    int expected;  // -1: no page change
  } cases[] = {
      {data(2, 5), Qt::Key_Left, 1},      {data(2, 5), Qt::Key_PageUp, 1},    {data(2, 5), Qt::Key_Right, 3},
      {data(2, 5), Qt::Key_PageDown, 3},  {data(2, 5), Qt::Key_Home, 0},      {data(2, 5), Qt::Key_End, 4},
      {data(0, 5), Qt::Key_Left, -1},     {data(0, 5), Qt::Key_Home, -1},     {data(4, 5), Qt::Key_Right, -1},
      {data(4, 5), Qt::Key_End, -1},      {data(2, 5, false), Qt::Key_Left, -1}, {data(2, 5, false), Qt::Key_End, -1},
      {data(2, 5, true, true), Qt::Key_Right, -1}, {data(0, 0), Qt::Key_End, -1},
  };
  for (const auto& c : cases) {
    view->setData(c.data);
    view->setFocus();
    // The spy collects signals across cases, so it is emptied to make the size below count this
    // key press only.
    pages.clear();
    QTest::keyClick(view, c.key);
    if (c.expected < 0) {
      EXPECT_TRUE(pages.isEmpty()) << c.key << " on " << c.data.currentPage;
    } else {
      // The assertion on the size has to stop the test here, as first() on an empty spy is not
      // allowed.
      ASSERT_EQ(pages.size(), 1) << c.key << " on " << c.data.currentPage;
      EXPECT_EQ(pages.first().first().toInt(), c.expected) << c.key;
    }
  }
  // Typing in a text field never turns the page.
  view->setData(data(2, 5));
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  pages.clear();
  // The keys are addressed to the view and not to the field, so the field cannot consume them
  // first; the view has to keep quiet because of where the focus is.
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
    QTest::keyClick(view, key);
  }
  EXPECT_TRUE(pages.isEmpty());
  // With actions disabled the rows take no hover and their menus are off.
  view->setData(data(2, 5, false));
  for (CategoryTableRow* row : view->table()->rows()) {
    EXPECT_FALSE(row->menuButton()->isEnabled());
  }
}

TEST_F(CategoryScreensTest, CreateEditAndDeleteACategoryFromThePage) {
  CategoriesPage* page = openPage();
  // The sandbox starts with 30 categories in pages of 25, which leaves 5 for the second page.
  EXPECT_EQ(rowNames(page).size(), 25);
  EXPECT_EQ(page->desktopView()->pagination()->summaryText(), u"30 categorías  ·  Página 1 de 2"_s);
  shoot(u"categories-light"_s);

  // Create from the title bar's button, the icon found by searching.
  auto* create = qobject_cast<QPushButton*>(page->titleBarAction()->content());
  ASSERT_TRUE(create);
  create->click();
  CategoryForm* form = openForm();
  ASSERT_TRUE(form);
  QTest::keyClicks(form->nameField()->lineEdit(), u"  Jugueteria  "_s);
  QTest::keyClicks(form->iconSelector()->searchField(), u"regalo"_s);
  // Searching "regalo" leaves a single tile, so clicking the first one can only choose gift. The
  // size is asserted before first() is used.
  const auto tiles = form->iconSelector()->grid()->tiles();
  ASSERT_EQ(tiles.size(), 1);
  QTest::mouseClick(tiles.first(), Qt::LeftButton);
  EXPECT_EQ(form->selectedIconKey(), u"gift"_s);
  EXPECT_EQ(form->iconSelector()->previewSubtitle(), u"gift"_s);
  shoot(u"category-form"_s);
  form->submitButton()->click();
  // The dialog closing is not enough: the list must also have finished loading before the state is
  // used again.
  ASSERT_TRUE(waitFor([&] { return dialog(u"CategoryFormDialog"_s) == nullptr && !state().isLoading; }));
  const auto posted = requestsTo(u"POST"_s, u"/categories"_s);
  ASSERT_EQ(posted.size(), 1);
  // The name was typed with two spaces on either side; what is sent has to be trimmed.
  EXPECT_EQ(posted.first().json().value(u"name"_s).toString(), u"Jugueteria"_s);
  EXPECT_TRUE(waitFor([&] { return toast() == u"Jugueteria creada correctamente."_s; })) << toast().toStdString();
  // Emitting the view's signal stands for a press on the pager and asks for the second page, index
  // 1, where the new category is expected to show up.
  page->desktopView()->pageChangeRequested(1);
  ASSERT_TRUE(waitFor([&] { return rowNames(page).contains(u"Jugueteria"_s); }));

  // Edit it from its row.
  Category created;
  // The category is copied out of its row because its id is needed twice later: in the path of the
  // PUT request and for the deletion at the end.
  for (CategoryTableRow* row : page->desktopView()->table()->rows()) {
    if (row->category().name == u"Jugueteria"_s) created = row->category();
  }
  page->desktopView()->editCategory(created);
  form = openForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->selectedIconKey(), u"gift"_s);
  // The field opens with the saved name, so it is selected first and the typing replaces it
  // instead of adding to it.
  form->nameField()->lineEdit()->selectAll();
  QTest::keyClicks(form->nameField()->lineEdit(), u"Juguetes y mas"_s);
  QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return);  // the done key saves
  ASSERT_TRUE(waitFor([&] { return rowNames(page).contains(u"Juguetes y mas"_s); }));
  const auto updated = requestsTo(u"PUT"_s, u"/categories/"_s + created.id);
  ASSERT_EQ(updated.size(), 1);
  EXPECT_EQ(updated.first().json().value(u"img"_s).toString(), u"gift"_s);  // Enter kept the icon
  EXPECT_TRUE(waitFor([&] { return toast() == u"Juguetes y mas actualizada correctamente."_s; })) << toast().toStdString();

  // A category with products (the school bag's) is refused: the server's message, the dialog stays.
  const auto inUse = std::find_if(state().categories.cbegin(), state().categories.cend(),
                                  [](const Category& category) { return category.name == u"Librería"_s; });
  // Guards the dereference of the iterator below: if the loaded categories did not include this
  // name, it would point past the end.
  ASSERT_NE(inUse, state().categories.cend());
  page->desktopView()->deleteCategory(*inUse);
  CategoryDeleteConfirmation* confirmation = openDelete();
  ASSERT_TRUE(confirmation);
  confirmation->deleteButton()->click();
  // A refused deletion is recognised by its message, not by the dialog closing; the dialog stays
  // open until it is cancelled, and it must be gone before the next one is looked up by the same
  // name.
  ASSERT_TRUE(waitFor([&] { return !confirmation->errorMessage().isEmpty(); }));
  EXPECT_EQ(confirmation->errorMessage(), u"La categoría tiene productos asociados."_s);
  EXPECT_TRUE(dialog(u"CategoryDeleteDialog"_s));
  shoot(u"category-delete-refused"_s);
  confirmation->cancelButton()->click();
  ASSERT_TRUE(waitFor([&] { return dialog(u"CategoryDeleteDialog"_s) == nullptr; }));

  // The new one goes.
  created.name = u"Juguetes y mas"_s;
  // The copy was taken before the edit, so its name was brought up to date first; the toast below
  // is expected to carry the new name.
  page->desktopView()->deleteCategory(created);
  confirmation = openDelete();
  ASSERT_TRUE(confirmation);
  confirmation->deleteButton()->click();
  ASSERT_TRUE(waitFor([&] { return dialog(u"CategoryDeleteDialog"_s) == nullptr && !state().isLoading; }));
  EXPECT_FALSE(rowNames(page).contains(u"Juguetes y mas"_s));
  // 30 at the start, one created and one deleted.
  EXPECT_EQ(state().totalElements, 30);
  EXPECT_TRUE(waitFor([&] { return toast() == u"Juguetes y mas eliminada correctamente."_s; })) << toast().toStdString();
}

TEST_F(CategoryScreensTest, TheFormChecksBothFieldsAndShowsTheServersFieldErrors) {
  CategoriesPage* page = openPage();
  page->createCategory();
  CategoryForm* form = openForm();
  ASSERT_TRUE(form);
  // Submitting the untouched form reports both fields at once, and the check happens before any
  // request: no POST has been counted.
  form->submit();
  EXPECT_EQ(form->nameField()->shownMessage(), u"El nombre de la categoría es obligatorio."_s);
  EXPECT_EQ(form->iconSelector()->errorText(), u"Debes seleccionar un icono."_s);
  EXPECT_EQ(hits(u"POST /categories"_s), 0);

  // A search without matches, then the clear button brings all 21 back.
  QTest::keyClicks(form->iconSelector()->searchField(), u"zzz"_s);
  EXPECT_TRUE(form->iconSelector()->grid()->isShowingEmpty());
  // The clear button is reached as the last of the search field's actions, so an action added
  // after it would break this step.
  form->iconSelector()->searchField()->actions().last()->trigger();
  EXPECT_EQ(form->iconSelector()->grid()->tiles().size(), 21);

  // A name the server already has: its message under the name, no banner.
  QTest::keyClicks(form->nameField()->lineEdit(), u"bebidas"_s);
  // Any icon would do: it satisfies the icon check, so the submit reaches the server and the
  // duplicate name is what gets refused. The index needs the full grid that clearing the search
  // has just restored.
  QTest::mouseClick(form->iconSelector()->grid()->tiles().at(3), Qt::LeftButton);
  EXPECT_TRUE(form->iconSelector()->errorText().isEmpty());
  form->submit();
  // The message was empty after valid typing, so its return marks the arrival of the server's
  // reply.
  ASSERT_TRUE(waitFor([&] { return !form->nameField()->shownMessage().isEmpty(); }));
  EXPECT_EQ(form->nameField()->shownMessage(), u"Ya existe una categoría con ese nombre."_s);
  EXPECT_EQ(form->formError(), QString());
  EXPECT_TRUE(dialog(u"CategoryFormDialog"_s));
  // Typing clears it.
  QTest::keyClicks(form->nameField()->lineEdit(), u"x"_s);
  EXPECT_EQ(form->nameField()->shownMessage(), QString());

  // A refusal without field errors goes to the banner, also in the envelope style.
  catalogue->setRefusalStyle(sandbox::SandboxCatalogue::RefusalStyle::envelope);
  catalogue->replyOnce(u"POST /categories"_s,
                       catalogue->refusal(409, u"LIMIT"_s, u"Se alcanzó el límite de categorías."_s));
  // The form is still open with a name and an icon, so this submit passes the local checks and
  // takes the queued 409.
  form->submit();
  ASSERT_TRUE(waitFor([&] { return !form->formError().isEmpty(); }));
  EXPECT_EQ(form->formError(), u"Se alcanzó el límite de categorías."_s);

  // Typing stops at 100 characters; a longer saved name opens whole.
  form->nameField()->lineEdit()->clear();
  // 105 key presses leave 100 characters; the excess is dropped while typing, without waiting for
  // a submit.
  QTest::keyClicks(form->nameField()->lineEdit(), QString(105, u'a'));
  EXPECT_EQ(form->nameField()->text().size(), 100);
  // The typing limit must not cut a name that is already stored: 120 characters stay 120, and the
  // length is reported on submit instead. The stored key " GIFT " is matched after trimming and
  // lower-casing.
  CategoryForm longName(notifier(), Category{u"c"_s, QString(120, u'b'), u" GIFT "_s});
  EXPECT_EQ(longName.nameField()->text().size(), 120);
  EXPECT_EQ(longName.selectedIconKey(), u"gift"_s);
  longName.submit();
  EXPECT_EQ(longName.nameField()->shownMessage(), u"El nombre no puede superar los 100 caracteres."_s);
  // A stored key the catalogue does not know leaves the form without a selection. It does not take
  // over the tag icon that resolveOption would give, so the user has to choose.
  CategoryForm unknownIcon(notifier(), Category{u"c"_s, u"Otra"_s, u"rocket"_s});
  EXPECT_EQ(unknownIcon.iconSelector()->previewTitle(), u"Selecciona un icono"_s);
  EXPECT_EQ(unknownIcon.iconSelector()->previewSubtitle(), u"Ningún icono seleccionado"_s);
}

// Enter saves from the name and does nothing in the icon search; it never
// chooses an icon, so a form without one says so and sends nothing.
TEST_F(CategoryScreensTest, EnterSavesTheFormAndNeverPicksAnIcon) {
  CategoriesPage* page = openPage();
  page->createCategory();
  CategoryForm* form = openForm();
  ASSERT_TRUE(form);
  QTest::keyClicks(form->nameField()->lineEdit(), u"Bazar"_s);
  // The search field goes first and the name field second: the icon error checked after the loop
  // is the one produced by saving from the name. Return and Enter are separate keys in Qt, the
  // main one and the keypad's, so both are sent.
  for (QWidget* field : {static_cast<QWidget*>(form->iconSelector()->searchField()),
                         static_cast<QWidget*>(form->nameField()->lineEdit())}) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(form->selectedIconKey(), QString()) << field->objectName().toStdString();
    EXPECT_EQ(form->iconSelector()->previewTitle(), u"Selecciona un icono"_s);
  }
  EXPECT_EQ(form->iconSelector()->errorText(), u"Debes seleccionar un icono."_s);
  EXPECT_TRUE(dialog(u"CategoryFormDialog"_s));
  EXPECT_EQ(hits(u"POST /categories"_s), 0);

  // With an icon chosen, Enter saves that icon and no other.
  QTest::keyClicks(form->iconSelector()->searchField(), u"regalo"_s);
  // The search narrows the grid to gift, so the first tile is the intended one; the saved img
  // below confirms that Enter did not replace it.
  QTest::mouseClick(form->iconSelector()->grid()->tiles().first(), Qt::LeftButton);
  QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return dialog(u"CategoryFormDialog"_s) == nullptr; }));
  const auto posted = requestsTo(u"POST"_s, u"/categories"_s);
  ASSERT_EQ(posted.size(), 1);
  EXPECT_EQ(posted.first().json().value(u"img"_s).toString(), u"gift"_s);
}

TEST_F(CategoryScreensTest, AFailedFirstLoadShowsTheErrorViewAndItsRetryLoads) {
  // Only the first request gets the error; the retry is answered normally, which makes two hits in
  // total.
  catalogue->replyOnce(u"GET /categories/list"_s,
                       sandbox::error(500, u"DOWN"_s, u"Servicio no disponible"_s));
  auto* page = showPage(new CategoriesPage);
  // The error view replaces the table, so openPage, which waits for the table, cannot be used
  // here.
  ASSERT_TRUE(waitFor([&] { return page->currentContent() == page->errorView(); }));
  EXPECT_EQ(page->errorText(), u"Servicio no disponible"_s);
  shoot(u"categories-error"_s);
  page->errorView()->findChild<QPushButton*>(u"CategoryRetry"_s)->click();
  ASSERT_TRUE(waitFor([&] { return page->currentContent() == page->desktopView(); }));
  EXPECT_EQ(hits(u"GET /categories/list"_s), 2);
}

TEST_F(CategoryScreensTest, ACashierSeesTheListWithoutActions) {
  signInAs(u"CAJERO"_s);
  // With no categories the page shows its empty view, where a create button could stand besides
  // the one in the title bar. For this role neither may exist. The sign-in and the emptying both
  // come before the page is built, so its first load already sees them.
  catalogue->truncateCategories(0);
  auto* page = showPage(new CategoriesPage);
  ASSERT_TRUE(waitFor([&] { return page->currentContent() == page->emptyView(); }));
  EXPECT_FALSE(page->emptyView()->findChild<QPushButton*>(u"CategoryEmptyCreate"_s));
  EXPECT_FALSE(page->titleBarAction()->content());
}

TEST_F(CategoryScreensTest, BelowSevenHundredThePageHasItsOwnHeader) {
  // 699 is the widest size that still gets the page's own header; the resize to 700 further down
  // must hide it. The root is made before the page because the page is shown inside it.
  makeRoot(AppTheme::dark(), {699, 760});
  CategoriesPage* page = openPage();
  ASSERT_TRUE(page->appBar()->isVisible());
  EXPECT_EQ(page->appBar()->findChild<QLabel*>(u"AppBarTitle"_s)->text(), u"Categorías"_s);
  EXPECT_EQ(page->appBar()->findChild<QLabel*>(u"AppBarSubtitle"_s)->text(), u"Organización de productos"_s);
  EXPECT_TRUE(page->desktopView()->isVisible());  // the table at every width
  shoot(u"categories-narrow-dark"_s);
  root->resize(700, 760);
  // Lets the pending resize and layout events run before visibility is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->appBar()->isVisible());
  root->resize(1280, 800);
  shoot(u"categories-dark"_s);
  page->desktopView()->deleteCategory(state().categories.at(1));
  ASSERT_TRUE(dialog(u"CategoryDeleteDialog"_s) || waitFor([&] { return dialog(u"CategoryDeleteDialog"_s); }));
  shoot(u"category-delete-dark"_s);
  dialog(u"CategoryDeleteDialog"_s)->findChild<CategoryDeleteConfirmation*>()->cancelButton()->click();
  ASSERT_TRUE(waitFor([&] { return !dialog(u"CategoryDeleteDialog"_s); }));
  page->createCategory();
  ASSERT_TRUE(openForm());
  shoot(u"category-form-dark"_s);
}

}  // namespace
}  // namespace tallora
