// Emission points: the page and item readers, the 204 reply, and the
// notifier's loading, creating (with the server's field errors) and updating
// against the sandbox.
#include "company_fixture.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "features/taxpayer/data/models/emission_point_model.h"
#include "features/taxpayer/presentation/notifiers/emission_points_notifier.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;
using testing::CompanyFixture;
using testing::awaitTask;

using testing::parse;

// Paging values are read leniently: a missing or unreadable one falls back to a default instead of
// failing the whole page. None of these bodies holds any items, so the content is empty
// throughout, also when it is null.
TEST(EmissionPointPageModel, ReadsCountsAndFlagsByItsOwnRules) {
  struct Case {
    const char* name;
    const char* json;
    int page, size, totalElements, totalPages;
    bool first, last;
  };
  // Size falls back to 20 when missing, zero or negative, while the other numbers fall back to 0,
  // as the text "x" does. The text "4" is read as 4, and 20.7 gives 20, not 21. A flag accepts
  // true or the text "true" in any case and with spaces around it; the number 1 and the text "no"
  // count as false.
  const Case cases[] = {
      {"size missing keeps 20", R"({"number":1,"totalPages":2})", 1, 20, 0, 2, false, false},
      {"size 0 keeps 20", R"({"size":0})", 0, 20, 0, 0, false, false},
      {"negative size keeps 20", R"({"size":"-5"})", 0, 20, 0, 0, false, false},
      {"size 20.7", R"({"size":20.7,"first":1})", 0, 20, 0, 0, false, false},
      {"texts", R"({"totalPages":"4","last":"  TRUE ","first":"no","totalElements":"x"})", 0, 20, 0, 4, false, true},
      {"content null", R"({"content":null,"size":5,"first":true,"last":true})", 0, 5, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EmissionPointPageModel page = EmissionPointPageModel::fromJson(parse(c.json));
    EXPECT_TRUE(page.content.isEmpty());
    EXPECT_EQ(page.page, c.page);
    EXPECT_EQ(page.size, c.size);
    EXPECT_EQ(page.totalElements, c.totalElements);
    EXPECT_EQ(page.totalPages, c.totalPages);
    EXPECT_EQ(page.first, c.first);
    EXPECT_EQ(page.last, c.last);
  }
}

// Items are read strictly, unlike the paging values. An absent or null key is reported as required
// and a blank one as empty, and the message names the first bad key: the second body lacks both
// "id" and "code", but only "id" is reported.
TEST(EmissionPointModel, RequiredKeysFailWithTheFirstMissingOrBlankOne) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A null message marks the body that goes to the page reader, where a FormatException with any
  // text will do. Its first item has only an id and its second is a number, so bad items make the
  // page fail rather than being skipped.
  const Case failures[] = {
      {R"({"id":"   ","establishmentId":"e","establishmentCode":"001","code":"001"})",
       "El campo \"id\" no puede estar vacío en el punto de emisión."},
      {R"({"establishmentId":"e","establishmentCode":"001"})", "El campo \"id\" es obligatorio en el punto de emisión."},
      {R"({"id":"p","establishmentId":null,"establishmentCode":"001","code":"001"})",
       "El campo \"establishmentId\" es obligatorio en el punto de emisión."},
      {R"({"id":"p","establishmentId":"e","establishmentCode":"001","code":""})",
       "El campo \"code\" no puede estar vacío en el punto de emisión."},
      {R"({"content":[{"id":"p"}, 4]})", nullptr},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.json);
    try {
      if (c.message) {
        EmissionPointModel::fromJson(parse(c.json));
      } else {
        EmissionPointPageModel::fromJson(parse(c.json));
      }
      // Reached only when the reader did not throw; without it a reader that accepts everything
      // would pass.
      ADD_FAILURE() << "no failure";
    } catch (const FormatException& e) {
      if (c.message) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
      }
    }
  }
  try {
    // Content of the wrong type is an error, whereas null content is read as an empty page.
    EmissionPointPageModel::fromJson(parse(R"({"content":"x"})"));
    ADD_FAILURE();
  } catch (const FormatException& e) {
    EXPECT_EQ(e.message(), "El campo \"content\" de puntos de emisión no tiene un formato válido.");
  }

  // The numeric code 1 becomes the text "1", and name and status are cleaned of their spaces.
  // Absent optional keys become empty texts, so with no establishment name its display name falls
  // back to the code "001".
  const EmissionPoint point =
      EmissionPointModel::fromJson(
          parse(R"({"id":"p","establishmentId":"e","establishmentCode":"001","code":1,"name":"  Caja 1 ","status":" online "})"))
          .toEntity();
  EXPECT_EQ(point.code, "1");
  EXPECT_EQ(point.name, "Caja 1");
  EXPECT_EQ(point.secInvoice, "");
  EXPECT_EQ(point.establishmentName, "");
  EXPECT_TRUE(point.isOnline());
  EXPECT_EQ(point.displayFullName(), "1 · Caja 1");
  EXPECT_EQ(point.establishmentDisplayName(), "001");
}

TEST(CreateEmissionPointRequest, TrimsEveryValueAndCapitalisesTheStatus) {
  // The values are positional, with the status third and the code fourth. Only one sequence is
  // given, so that the others can be seen to be sent as well.
  EmissionPointDraft draft{" est ", " Caja ", " online ", " 002 ", {{"secInvoice", " 000000010 "}}};
  const QJsonObject body = CreateEmissionPointRequest{draft}.toJson();
  EXPECT_EQ(body.value("status").toString(), "ONLINE");
  EXPECT_EQ(body.value("code").toString(), "002");
  EXPECT_EQ(body.value("secInvoice").toString(), "000000010");
  EXPECT_EQ(body.value("seqRetentionTest").toString(), "");
  // The number of keys does not depend on the draft: sequences it lacks, such as seqRetentionTest,
  // are still sent as empty texts.
  EXPECT_EQ(body.size(), 16);
  EXPECT_FALSE(body.contains("id"));
  EXPECT_FALSE(body.contains("establishmentCode"));
}

// Adds a notifier for the first establishment, over the fixture's own repository. It is not loaded
// here, so a test that needs the seeded points in its state has to call load itself.
class EmissionPointsTest : public CompanyFixture {
 protected:
  void SetUp() override {
    // Creates `points`, which the notifier takes on the next line.
    CompanyFixture::SetUp();
    notifier = std::make_unique<EmissionPointsNotifier>(SandboxCompany::kFirstEstablishmentId, points);
  }
  // The status and sequences carry spaces on purpose, so every creation or update also exercises
  // the trimming: " 000000001 " must reach the server as "000000001".
  static EmissionPointsNotifier::Values values(const QString& code, const QString& name = QStringLiteral("Caja 3")) {
    EmissionPointsNotifier::Values v{code, name, QStringLiteral(" online "), {}};
    for (const QString& key : emissionPointSequenceKeys()) v.sequences.append({key, QStringLiteral(" 000000001 ")});
    return v;
  }
  std::unique_ptr<EmissionPointsNotifier> notifier;
};

// The requested page and size come back unchanged, but the totals are 0 although the establishment
// has two seeded points. The totals of such a page therefore say nothing about how many points
// exist.
TEST_F(EmissionPointsTest, APagePastTheEndIsAnEmptyLastPage) {
  const EmissionPointResult result =
      awaitTask(points->getEmissionPointsByEstablishment(SandboxCompany::kFirstEstablishmentId, 3, 20));
  EXPECT_TRUE(result.emissionPoints.isEmpty());
  EXPECT_EQ(result.page, 3);
  EXPECT_EQ(result.size, 20);
  EXPECT_EQ(result.totalElements, 0);
  EXPECT_EQ(result.totalPages, 0);
  EXPECT_TRUE(result.first);
  EXPECT_TRUE(result.last);
}

TEST_F(EmissionPointsTest, AReplyWithoutSizeKeepsLoadingLaterPages) {
  const QString path = QStringLiteral("GET /emission-points/establishment/") + SandboxCompany::kFirstEstablishmentId;
  // Replaces one answer only: the refresh below gets the sandbox's own list again. This body
  // leaves out "size" on purpose.
  company->replyOnce(path, okReply(QJsonObject{{"content", QJsonArray{pointJson("p1")}},
                                               {"number", 0},
                                               {"totalElements", 1},
                                               {"totalPages", 1},
                                               {"first", true},
                                               {"last", true}}));
  awaitTask(notifier->load());
  // The reply gave no size, so this is the default of 20, and the state has to keep it for the
  // loads that follow.
  EXPECT_EQ(notifier->state().size, 20);
  awaitTask(notifier->refresh());
  EXPECT_FALSE(notifier->state().errorMessage.has_value());
  EXPECT_EQ(notifier->state().emissionPoints.size(), 2);  // the seeded two
}

TEST_F(EmissionPointsTest, LoadsOnceUnlessForcedAndReportsABlankKey) {
  awaitTask(notifier->load());
  ASSERT_EQ(notifier->state().emissionPoints.size(), 2);
  EXPECT_EQ(notifier->state().emissionPoints[0].code, "001");
  EXPECT_EQ(notifier->state().totalElements, 2);
  // The second load finds the data already there and sends nothing, so the hit count stays at 1
  // until refresh forces a request.
  awaitTask(notifier->load());
  const QString path = QStringLiteral("GET /emission-points/establishment/") + SandboxCompany::kFirstEstablishmentId;
  EXPECT_EQ(sandbox->hits(path), 1);
  awaitTask(notifier->refresh());
  EXPECT_EQ(sandbox->hits(path), 2);

  // A key of spaces counts as blank. Loading, creating and updating each report it in their own
  // error field, and the last two also return false.
  EmissionPointsNotifier blank(QStringLiteral("  "), points);
  awaitTask(blank.load());
  EXPECT_EQ(blank.state().errorMessage, "El identificador del establecimiento no es válido.");
  EXPECT_FALSE(awaitTask(blank.createEmissionPoint(values("009"))));
  EXPECT_EQ(blank.state().creationErrorMessage, "El identificador del establecimiento no es válido.");
  EXPECT_FALSE(awaitTask(blank.updateEmissionPoint(QStringLiteral("ep-0001"), values("009"))));
  EXPECT_EQ(blank.state().updateErrorMessage, "El identificador del establecimiento no es válido.");
}

TEST_F(EmissionPointsTest, ACreatedPointIsAppendedAndCounted) {
  awaitTask(notifier->load());
  ASSERT_TRUE(awaitTask(notifier->createEmissionPoint(values(" 003 "))));
  const auto& state = notifier->state();
  ASSERT_EQ(state.emissionPoints.size(), 3);
  EXPECT_EQ(state.emissionPoints.last().code, "003");
  EXPECT_EQ(state.emissionPoints.last().status, "ONLINE");
  EXPECT_EQ(state.totalElements, 3);
  EXPECT_FALSE(state.isCreating);
  // Checks the server's own list too, so a point added only to the local state would not pass.
  EXPECT_EQ(company->emissionPoints(SandboxCompany::kFirstEstablishmentId).size(), 3);
  // The creation is still the last request, so no reload of the list follows it.
  const QJsonObject sent = sandbox->requests().back().json();
  EXPECT_EQ(sent.value("code").toString(), "003");
  EXPECT_EQ(sent.value("secInvoiceTest").toString(), "000000001");
}

TEST_F(EmissionPointsTest, RefusalsBringTheServersFieldErrorsWhateverTheirStatus) {
  // An error reply (400) whose body lists the fields.
  auto taken = values("001");
  // The code 001 already belongs to a seeded point and the first sequence, secInvoice, now has ten
  // digits, so one reply refuses two fields. The notifier does not stop either value itself; both
  // messages come from the server.
  taken.sequences[0].second = QStringLiteral("1234567890");
  EXPECT_FALSE(awaitTask(notifier->createEmissionPoint(taken)));
  {
    const auto& state = notifier->state();
    EXPECT_EQ(state.creationErrorMessage, "Revisa los datos del punto de emisión.");
    EXPECT_EQ(state.fieldError("code"), "Ya existe un punto de emisión con el código 001.");
    EXPECT_EQ(state.fieldError("secInvoice"), "El secuencial debe tener entre 1 y 9 dígitos.");
    // The notifier was never loaded, so an empty list shows that the refused point was not added.
    EXPECT_TRUE(state.emissionPoints.isEmpty());
  }
  // Clears the named field only; the error of secInvoice stays for the steps below.
  notifier->clearFieldError(QStringLiteral("code"));
  EXPECT_EQ(notifier->state().fieldErrors.keys(), QStringList{"secInvoice"});

  // A 2xx reply that says "success": false.
  company->replyOnce(QStringLiteral("PUT /emission-points/ep-0001"),
                     okReply(QJsonValue::Null, false,
                             QJsonArray{QJsonObject{{"field", "secInvoice"}, {"message", "Secuencial en uso."}}}));
  EXPECT_FALSE(awaitTask(notifier->updateEmissionPoint(QStringLiteral("ep-0001"), values("001"))));
  // "Rechazado" is the message okReply writes when success is false. The new text for secInvoice
  // takes the place of the one left by the refused creation.
  EXPECT_EQ(notifier->state().updateErrorMessage, "Rechazado");
  EXPECT_EQ(notifier->state().fieldError("secInvoice"), "Secuencial en uso.");
  EXPECT_EQ(notifier->state().fieldErrors.size(), 1);
  EXPECT_FALSE(notifier->state().isUpdating);

  // Without field errors the server's message is the banner.
  sandbox->setFault(QStringLiteral("/emission-points"), sandbox::Fault::serverError);
  EXPECT_FALSE(awaitTask(notifier->createEmissionPoint(values("005"))));
  EXPECT_EQ(notifier->state().creationErrorMessage, "Error interno del servidor");
  // The secInvoice error of the refused update was still set before this call, so a new attempt
  // also drops the field errors of the previous one.
  EXPECT_FALSE(notifier->state().hasFieldErrors());
}

TEST_F(EmissionPointsTest, AnUpdateReplacesThePointInPlace) {
  awaitTask(notifier->load());
  // The spaces around the id must not reach the URL, as the request path checked below shows. The
  // point keeps its index, and neither the list nor the total grows.
  ASSERT_TRUE(awaitTask(notifier->updateEmissionPoint(QStringLiteral(" ep-0001 "), values("001", " Caja renovada "))));
  const auto& state = notifier->state();
  ASSERT_EQ(state.emissionPoints.size(), 2);
  EXPECT_EQ(state.emissionPoints[0].id, "ep-0001");
  EXPECT_EQ(state.emissionPoints[0].name, "Caja renovada");
  EXPECT_EQ(state.totalElements, 2);
  EXPECT_EQ(sandbox->requests().back().path, "/emission-points/ep-0001");
  // An id of spaces is refused with its own message, distinct from the one for a blank
  // establishment.
  EXPECT_FALSE(awaitTask(notifier->updateEmissionPoint(QStringLiteral("  "), values("001"))));
  EXPECT_EQ(notifier->state().updateErrorMessage, "El identificador del punto de emisión no es válido.");
}

TEST_F(EmissionPointsTest, ArgumentsAreCheckedBeforeAnyRequest) {
  // Establishment, name and code are all blank here, and the error has to be about the
  // establishment.
  EmissionPointDraft draft{" ", " ", "ONLINE", " ", {}};
  try {
    awaitTask(pointRemote->createEmissionPoint(CreateEmissionPointRequest{draft}));
    ADD_FAILURE();
  } catch (const ArgumentError& e) {
    EXPECT_TRUE(e.message().contains("establecimiento")) << e.message().toStdString();
  }
  draft.establishmentId = "e";
  draft.code = "001";
  // Establishment and code are now filled in, but the name is still a space and there are no
  // sequences, so the draft is still refused.
  EXPECT_THROW(awaitTask(pointRemote->createEmissionPoint(CreateEmissionPointRequest{draft})), ArgumentError);
  EXPECT_THROW(awaitTask(points->getEmissionPointsByEstablishment(QStringLiteral("e"), -1, 20)), ArgumentError);
  EXPECT_THROW(awaitTask(points->updateEmissionPoint(draft, QStringLiteral(" "))), ArgumentError);
  // Holds only because SetUp sends no request either: the token is issued by a direct call and the
  // notifier is not loaded.
  EXPECT_TRUE(sandbox->requests().empty());
}

}  // namespace
}  // namespace tallora
