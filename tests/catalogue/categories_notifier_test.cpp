/*
 * Drives CategoriesNotifier through the app's container against the sandbox server, checking its
 * state and the requests it sends. Loads replace the shown page, and mutations run one at a time
 * and are followed by a fresh read of the list when they succeed. Tests that need an operation
 * still in flight hold the sandbox's reply, wait until it is held, act, then release it and await
 * the first task. Request counts show which calls were turned away before reaching the network.
 */
#include "catalogue/catalogue_fixture.h"
#include "features/categories/presentation/providers/category_providers.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxCatalogue;
using testing::failureOf;
using testing::waitFor;

class CategoriesNotifierTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<CategoriesNotifier> notifier() { return container->read(categoriesProvider); }
  const CategoriesState& state() { return notifier()->state(); }
  static QString errorOf(const CategoriesState& state) {
    // Rethrows the stored exception inside a coroutine so that failureOf formats it exactly like a
    // thrown one, which lets tests compare the two texts. The co_return is needed: without it the
    // lambda would be a plain function and would throw before failureOf is entered.
    return state.error ? failureOf([](std::exception_ptr e) -> QCoro::Task<> {
      std::rethrow_exception(e);
      co_return;
    }(state.error))
                       : u"none"_s;
  }
};

TEST_F(CategoriesNotifierTest, LoadsAndPagesWithoutRepeatingWhatIsShown) {
  const auto categories = notifier();
  awaitTask(categories->loadCategories());
  EXPECT_EQ(state().categories.size(), 25);
  EXPECT_EQ(state().totalPages, 2);
  EXPECT_EQ(state().totalElements, SandboxCatalogue::kSeededCategories);
  EXPECT_EQ(requestsTo(u"GET"_s, u"/categories/list"_s).back().query.toString(), u"page=0&size=25"_s);

  awaitTask(categories->goToPage(0));  // shown already
  awaitTask(categories->goToPage(2));  // past the last page
  awaitTask(categories->goToPage(-1));
  // The count is still the one from the first load, so none of the three calls above sent a
  // request.
  EXPECT_EQ(hits(u"GET /categories/list"_s), 1);
  awaitTask(categories->goToPage(1));
  EXPECT_EQ(state().currentPage, 1);
  // With 25 rows on page 0, these 5 make up the 30 seeded categories.
  EXPECT_EQ(state().categories.size(), 5);

  // A load asked for while one runs is dropped, not queued.
  catalogue->holdReplies(u"GET /categories/list"_s);
  auto first = categories->loadCategories(0);
  // Waiting for the held reply proves the first load has reached the server before the second is
  // asked for.
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  awaitTask(categories->loadCategories(1));
  // The three are the first load, page 1 and the held one; the load of page 1 asked for meanwhile
  // added none.
  EXPECT_EQ(hits(u"GET /categories/list"_s), 3);
  catalogue->releaseHeldReplies();
  awaitTask(std::move(first));
  // Page 0 comes from the held load; had the dropped one been queued, page 1 would be shown.
  EXPECT_EQ(state().currentPage, 0);
  EXPECT_FALSE(state().isLoading);
}

TEST_F(CategoriesNotifierTest, APageWithoutAUsableSizeKeepsThePageSize) {
  const auto categories = notifier();
  const QJsonObject page{{"content", QJsonArray{QJsonObject{{"id", "c"}, {"name", "Única"}, {"img", "tag"}}}},
                         {"number", 0}, {"totalPages", 1}, {"totalElements", 1}};
  // Covers a size that is missing, zero, negative and sent as text; each must leave the notifier's
  // 25 in place without failing the load.
  for (const QJsonValue& size : {QJsonValue(QJsonValue::Undefined), QJsonValue(0), QJsonValue(-3), QJsonValue("20")}) {
    QJsonObject reply = page;
    if (!size.isUndefined()) reply.insert("size", size);
    // The prepared reply serves a single request, so each round sets its own and the load after
    // the loop gets the seeded catalogue.
    catalogue->replyOnce(u"GET /categories/list"_s, envelopeReply(reply));
    awaitTask(categories->loadCategories());
    EXPECT_EQ(state().pageSize, 25) << size.toVariant().toString().toStdString();
    EXPECT_EQ(state().categories.size(), 1);
    EXPECT_EQ(errorOf(state()), u"none"_s);
  }
  // The next load still goes out with a usable size.
  awaitTask(categories->loadCategories());
  EXPECT_EQ(errorOf(state()), u"none"_s);
  EXPECT_EQ(state().categories.size(), 25);
  EXPECT_EQ(requestsTo(u"GET"_s, u"/categories/list"_s).back().query.toString(), u"page=0&size=25"_s);
}

TEST_F(CategoriesNotifierTest, OneMutationAtATimeAndTheListIsReadAgainAfterEach) {
  const auto categories = notifier();
  awaitTask(categories->loadCategories());
  catalogue->holdReplies(u"POST /categories"_s);
  auto first = categories->createCategory(u"Helados"_s, u"food"_s);
  // The task runs up to its first suspension when called, so the flag is set before anything is
  // awaited.
  ASSERT_TRUE(state().isMutating);
  // The refused calls are compared with this copy: they must neither store an error nor clear the
  // running mutation's flag.
  const CategoriesState before = state();
  EXPECT_EQ(failureOf(categories->createCategory(u"Otra"_s, u"box"_s)),
            u"StateError Ya existe una operación de categorías en curso."_s);
  EXPECT_EQ(failureOf(categories->deleteCategory(u"c-1"_s)),
            u"StateError Ya existe una operación de categorías en curso."_s);
  EXPECT_EQ(state(), before);
  // Only once the POST has arrived does the count below show that the refused create sent none of
  // its own.
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies() == 1; }));
  EXPECT_EQ(hits(u"POST /categories"_s), 1);
  catalogue->releaseHeldReplies();
  const Category created = awaitTask(std::move(first));
  EXPECT_EQ(created.name, u"Helados"_s);
  EXPECT_FALSE(state().isMutating);
  EXPECT_EQ(hits(u"GET /categories/list"_s), 2);  // re-read, not patched
  EXPECT_EQ(state().totalElements, SandboxCatalogue::kSeededCategories + 1);
}

TEST_F(CategoriesNotifierTest, ARefusedMutationIsStoredAndRethrownInBothStyles) {
  const auto categories = notifier();
  awaitTask(categories->loadCategories());
  // The server may refuse with a 200 envelope or with an error status; the notifier has to treat
  // both alike. Only the start of the text is compared, since the status code at its end differs.
  for (const auto style : {SandboxCatalogue::RefusalStyle::envelope, SandboxCatalogue::RefusalStyle::errorStatus}) {
    catalogue->setRefusalStyle(style);
    const QString outcome = failureOf(categories->updateCategory(u"no-existe"_s, u"Nombre"_s, u"tag"_s));
    EXPECT_TRUE(outcome.startsWith(u"ApiException CATEGORY_NOT_FOUND | Categoría no encontrada"_s)) << outcome.toStdString();
    EXPECT_EQ(errorOf(state()), outcome);
    EXPECT_FALSE(state().isMutating);
    EXPECT_EQ(state().categories.size(), 25);
    // The refused update read nothing again; the next change of state drops the error.
    EXPECT_EQ(hits(u"GET /categories/list"_s), 1);
  }
  // A use case's own check is stored the same way.
  EXPECT_EQ(failureOf(categories->createCategory(u" "_s, u"tag"_s)),
            u"ArgumentError El nombre de la categoría es obligatorio."_s);
  EXPECT_EQ(errorOf(state()), u"ArgumentError El nombre de la categoría es obligatorio."_s);
  awaitTask(categories->loadCategories());
  EXPECT_EQ(errorOf(state()), u"none"_s);
}

TEST_F(CategoriesNotifierTest, DeletingTheLastRowOfAPageShowsThePageBefore) {
  const auto categories = notifier();
  // 26 categories: page 1 holds one row. Categories in use cannot go, so the
  // deleted ones are created here.
  catalogue->truncateCategories(24);
  // Each create reads the list again, so after the second one the notifier knows of two pages and
  // goToPage(1) is not turned away as past the end.
  const Category a = awaitTask(categories->createCategory(u"Temporal A"_s, u"tag"_s));
  const Category b = awaitTask(categories->createCategory(u"Temporal B"_s, u"tag"_s));
  awaitTask(categories->goToPage(1));
  ASSERT_EQ(state().currentPage, 1);
  ASSERT_EQ(state().categories, QList<Category>{b});
  awaitTask(categories->deleteCategory(b.id));
  // Removing b leaves 25 categories, exactly one page, so page 1 no longer exists and the notifier
  // has to step back.
  EXPECT_EQ(state().currentPage, 0);
  EXPECT_EQ(state().totalPages, 1);
  EXPECT_EQ(requestsTo(u"GET"_s, u"/categories/list"_s).back().query.toString(), u"page=0&size=25"_s);

  // One of several rows: the same page again.
  awaitTask(categories->deleteCategory(a.id));
  EXPECT_EQ(requestsTo(u"GET"_s, u"/categories/list"_s).back().query.toString(), u"page=0&size=25"_s);
  EXPECT_EQ(state().categories.size(), 24);
}

}  // namespace
}  // namespace tallora
