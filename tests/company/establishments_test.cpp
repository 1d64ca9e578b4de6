// The establishments list: the tolerant page reader, the derived names, and
// the notifier's selection, merging and failures against the sandbox.
#include "company_fixture.h"
#include "features/taxpayer/data/models/establishment_model.h"
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;
using testing::CompanyFixture;
using testing::awaitTask;

using testing::parse;

// One row of the table below: json is the body to read and the other fields are what the page must
// hold after toEntity(). count is the number of establishments kept, and it need not agree with
// totalElements, since a body may carry entries without any total.
struct PageCase {
  const char* name;
  const char* json;
  int number, size, totalElements, totalPages;
  bool first, last;
  int count;
};

TEST(EstablishmentPageModel, ReadsMissingAndMistypedKeysLeniently) {
  // Absent keys give page 0, size 20, totals of 0 and both flags true. Numbers are cut toward zero
  // (1.9 gives 1, -2.7 gives -2), and text is trimmed and parsed, hexadecimal included ("0x1F"
  // gives 31), while "abc" falls back to the default 20. A flag is read from the words true and
  // false, whatever their case or padding, so "yes" and the number 0 both leave the default true.
  const PageCase cases[] = {
      {"empty object", "{}", 0, 20, 0, 0, true, true, 0},
      {"size missing", R"({"number":2,"totalElements":41,"totalPages":3,"first":false,"last":false})", 2, 20, 41, 3,
       false, false, 0},
      {"last as FALSE text", R"({"last":"FALSE","first":" true "})", 0, 20, 0, 0, true, false, 0},
      {"number 1.9", R"({"number":1.9,"size":-2.7})", 1, -2, 0, 0, true, true, 0},
      {"totalPages as padded text", R"({"totalPages":" 3 ","totalElements":"0x1F","size":"abc"})", 0, 20, 31, 3, true,
       true, 0},
      {"unknown flag words", R"({"first":"yes","last":0})", 0, 20, 0, 0, true, true, 0},
      {"content not a list", R"({"content":{"id":"a"},"size":5})", 0, 5, 0, 0, true, true, 0},
      {"non-objects skipped", R"({"content":[{"id":"a"},3,"x",null,{"id":"b"}]})", 0, 20, 0, 0, true, true, 2},
  };
  for (const PageCase& c : cases) {
    // The expectations are shared by all rows, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    const EstablishmentResult page = EstablishmentPageModel::fromJson(parse(c.json)).toEntity();
    EXPECT_EQ(page.page, c.number);
    EXPECT_EQ(page.size, c.size);
    EXPECT_EQ(page.totalElements, c.totalElements);
    EXPECT_EQ(page.totalPages, c.totalPages);
    EXPECT_EQ(page.first, c.first);
    EXPECT_EQ(page.last, c.last);
    EXPECT_EQ(page.establishments.size(), c.count);
  }
  // The count alone would not show which entries were kept: here "a" and "b" close up over the 3
  // between them and stay in order.
  const auto kept = EstablishmentPageModel::fromJson(parse(R"({"content":[{"id":"a"},3,{"id":"b"}]})")).toEntity();
  EXPECT_EQ(kept.establishments[0].id, "a");
  EXPECT_EQ(kept.establishments[1].id, "b");
}

TEST(Establishment, NamesCodesAndStatusFromTrimmedFields) {
  const auto read = [](const char* json) { return EstablishmentModel::fromJson(parse(json)).toEntity(); };
  // A numeric id becomes the text "7". The blank tradeName is trimmed to nothing and so counts as
  // absent, which is why displayName() falls back to the name.
  const Establishment blanksTradeName = read(R"({"id":7,"code":" 001 ","name":" Matriz ","tradeName":"   "})");
  EXPECT_EQ(blanksTradeName.id, "7");
  EXPECT_FALSE(blanksTradeName.tradeName.has_value());
  EXPECT_EQ(blanksTradeName.displayName(), "Matriz");
  EXPECT_EQ(blanksTradeName.displayCode(), "Establecimiento 001");
  // The last step of the fallback: with no trade name and a blank name, the display name is the
  // display code.
  EXPECT_EQ(read(R"({"code":"002","name":"  "})").displayName(), "Establecimiento 002");
  EXPECT_EQ(read(R"({"name":"N","tradeName":" Comercial "})").displayName(), "Comercial");
  // A blank code leaves the bare word, without a trailing space.
  EXPECT_EQ(read(R"({"code":"   "})").displayCode(), "Establecimiento");
  // Padding around the status is ignored, and a missing status counts as not online.
  EXPECT_TRUE(read(R"({"status":"  online "})").isOnline());
  EXPECT_FALSE(read(R"({"status":"OFFLINE"})").isOnline());
  EXPECT_FALSE(read(R"({})").isOnline());
}

class EstablishmentsNotifierTest : public CompanyFixture {
 protected:
  // The base set-up goes first because the notifier is built from a member of the fixture.
  void SetUp() override {
    CompanyFixture::SetUp();
    notifier = std::make_unique<EstablishmentsNotifier>(establishments);
  }
  // Replaces the demo company's list in the sandbox only. The notifier goes on showing its old
  // list until the next load() or refresh().
  void serve(const QStringList& ids) {
    QJsonArray list;
    for (const QString& id : ids) list.append(establishment(id));
    company->setEstablishments(SandboxTaxpayers::kDemoTenantId, list);
  }
  // The ids in the order the state holds them, so comparing with the served list checks the order
  // too.
  QStringList listed() const {
    QStringList ids;
    for (const Establishment& item : notifier->state().establishments) ids << item.id;
    return ids;
  }
  std::unique_ptr<EstablishmentsNotifier> notifier;
};

TEST_F(EstablishmentsNotifierTest, SelectionSurvivesARefreshOnlyWhileListed) {
  serve({"A", "B", "C"});
  awaitTask(notifier->load());
  EXPECT_EQ(notifier->state().selectedEstablishmentId, "A");  // the first, when nothing was selected

  struct Case {
    QStringList served;
    QString expected;
  };
  // With B and C served, the selected A is gone and the selection moves to the first entry, B.
  // With C and A served, A is kept although it is now second, so the selection is matched by id
  // and not by position.
  for (const Case& c : {Case{{"B", "C"}, "B"}, Case{{"C", "A"}, "A"}}) {
    // The id is trimmed before it is looked up. The first round's refresh moves the selection to
    // B, so each round picks A itself rather than rely on what the round before left.
    notifier->selectEstablishment(QStringLiteral(" A "));
    ASSERT_EQ(notifier->state().selectedEstablishmentId, "A");
    serve(c.served);
    awaitTask(notifier->refresh());
    EXPECT_EQ(listed(), c.served);
    EXPECT_EQ(notifier->state().selectedEstablishmentId, c.expected) << c.served.join(',').toStdString();
    // Puts A back on the list for the next round, since an id that is not listed cannot be
    // selected.
    serve({"A", "B", "C"});
    awaitTask(notifier->load());
  }
  // An unlisted id and a null one are both ignored: neither changes nor clears the selection.
  notifier->selectEstablishment(QStringLiteral("unknown"));
  notifier->selectEstablishment(QString());
  EXPECT_EQ(notifier->state().selectedEstablishmentId, "A");
}

TEST_F(EstablishmentsNotifierTest, LoadMoreReplacesADuplicateInPlaceAndAppendsTheRest) {
  // 22 entries: the second page repeats "e00" under a new name and adds one.
  QJsonArray list;
  // The ids are padded to two digits, "e00" to "e19", and these twenty fill the first page
  // exactly.
  for (int i = 0; i < 20; ++i) list.append(establishment(QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'))));
  list.append(establishment(QStringLiteral("e00"), QStringLiteral("Renombrado")));
  list.append(establishment(QStringLiteral("e20")));
  company->setEstablishments(SandboxTaxpayers::kDemoTenantId, list);

  awaitTask(notifier->load());
  // 22 entries at 20 a page make 2 pages, so the first is not the last one. loadMore() depends on
  // this, as it asks for nothing once the last page is loaded.
  ASSERT_EQ(notifier->state().totalPages, 2);
  ASSERT_FALSE(notifier->state().last);
  // Drops the request made by load(), so that the counts below belong to loadMore() alone.
  sandbox->resetHits();
  awaitTask(notifier->loadMore());
  EXPECT_EQ(sandbox->hits("GET /establishments"), 1);
  const auto& state = notifier->state();
  // 20 loaded plus 2 received, less the one that repeats "e00", makes 21.
  ASSERT_EQ(state.establishments.size(), 21);
  // The repeated entry brings its new name but keeps the old place at the top, so a list on screen
  // does not jump.
  EXPECT_EQ(state.establishments.first().id, "e00");
  EXPECT_EQ(state.establishments.first().name, "Renombrado");
  EXPECT_EQ(state.establishments.last().id, "e20");
  // Pages count from 0, so 1 is the second page.
  EXPECT_EQ(state.page, 1);
  EXPECT_TRUE(state.last);

  awaitTask(notifier->loadMore());  // the last page is loaded: nothing more to ask
  EXPECT_EQ(sandbox->hits("GET /establishments"), 1);
}

TEST_F(EstablishmentsNotifierTest, AContentThatIsNotAListEmptiesTheListAndClearsTheSelection) {
  awaitTask(notifier->load());
  ASSERT_TRUE(notifier->state().selectedEstablishmentId.has_value());
  ASSERT_EQ(notifier->state().establishments.size(), 20);  // the seeded first page
  EXPECT_EQ(notifier->state().totalPages, 2);
  // A content of the wrong type inside a valid object is read as an empty page, not as an error.
  // The selected id is then no longer listed, and the selection goes with it.
  company->replyOnce(QStringLiteral("GET /establishments"),
                     okReply(QJsonObject{{"content", "nada"}, {"totalPages", 0}}));
  awaitTask(notifier->refresh());
  EXPECT_TRUE(notifier->state().establishments.isEmpty());
  EXPECT_FALSE(notifier->state().selectedEstablishmentId.has_value());
  EXPECT_FALSE(notifier->state().selectedEstablishment().has_value());
}

TEST_F(EstablishmentsNotifierTest, AFailureKeepsTheListUntilTheNextOperationClearsIt) {
  awaitTask(notifier->load());
  const QStringList before = listed();
  // Only a listed id can be selected, so this one has to be on the loaded page.
  notifier->selectEstablishment(SandboxCompany::kOfflineEstablishmentId);
  sandbox->setFault(QStringLiteral("/establishments"), sandbox::Fault::serverError);
  awaitTask(notifier->refresh());
  EXPECT_EQ(listed(), before);
  EXPECT_EQ(notifier->state().selectedEstablishmentId, SandboxCompany::kOfflineEstablishmentId);
  ASSERT_TRUE(notifier->state().hasError());
  // The server's own words, never the failure's technical form.
  EXPECT_EQ(notifier->state().errorMessage, "Error interno del servidor");
  // The failing path has to lower this flag too, or the screen would show a refresh that never
  // ends.
  EXPECT_FALSE(notifier->state().isRefreshing);
  // Choosing an entry is not an operation in this sense: the error stays until the next load.
  notifier->selectEstablishment(before.first());
  EXPECT_TRUE(notifier->state().hasError());

  sandbox->clearFaults();
  // Status 200, but the body is a list where an object is expected. Unlike a wrong content key,
  // this is reported as a format error.
  company->replyOnce(QStringLiteral("GET /establishments"), sandbox::SandboxResponse{200, "[1,2]"});
  awaitTask(notifier->load());
  EXPECT_EQ(*notifier->state().errorMessage,
            "La respuesta de establecimientos no tiene un formato válido.");
  // The prepared reply was used up by the load before, so this one gets the sandbox's normal
  // answer and clears the error.
  awaitTask(notifier->load());
  EXPECT_FALSE(notifier->state().hasError());
}

TEST_F(EstablishmentsNotifierTest, ASecondLoadWhileTheFirstRunsSendsNoRequest) {
  // Both loads start before either is awaited, so the second finds the first still running. It is
  // also awaited first, to show that it finishes by itself.
  auto first = notifier->load();
  auto second = notifier->load();
  awaitTask(std::move(second));
  awaitTask(std::move(first));
  EXPECT_EQ(sandbox->hits("GET /establishments"), 1);
}

TEST_F(EstablishmentsNotifierTest, RefusesANegativePageOrAnEmptySizeBeforeAnyRequest) {
  // The remote source is called directly, without the notifier. Page 0 is valid and -1 is not,
  // while a size must be at least 1; the zero hits show that the check comes before the request.
  EXPECT_THROW(awaitTask(establishmentRemote->getEstablishments(-1, 20)), ArgumentError);
  EXPECT_THROW(awaitTask(establishmentRemote->getEstablishments(0, 0)), ArgumentError);
  EXPECT_EQ(sandbox->hits("GET /establishments"), 0);
}

}  // namespace
}  // namespace tallora
