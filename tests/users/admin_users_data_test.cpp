/*
 * Exercises the users administration list from the notifier down to the requests it sends to a
 * sandbox server. Tests sign in an app session, often load the list, then call the notifier and
 * compare three things: the list state, the recorded requests, and the error handed back. Sandbox
 * data and one-time replies have to be in place before the refresh that reads them. Successful
 * writes that touch users or assignments are followed by a fresh read of both, so the request
 * order is part of what is checked. The last tests cover reading assignment choices from
 * differently shaped replies and keeping one company's users out of another's list.
 */
#include "core/network/network_providers.h"
#include "features/users/data/models/assignment_option.h"
#include "features/users/domain/entities/user_created_without_assignment.h"
#include "support/company_switch.h"
#include "users/users_fixture.h"

#include <QJsonDocument>

namespace tallora::testing {
namespace {

class AdminUsersDataTest : public UsersFixture {};

// Builds one row of the assignments reply. E-mail and point code are the parts that vary, since
// the join is keyed on the first and checked through the second.
QJsonObject assignment(const char* email, const char* pointCode) {
  return QJsonObject{{"email", email},         {"identification", "1712345678"}, {"emissionPointId", "ep-x"},
                     {"emissionPointCode", pointCode}, {"establishmentId", "est-x"}, {"establishmentCode", "001"}};
}

TEST_F(AdminUsersDataTest, AnyoneButAnOwnerOfACompanyGetsTheAccessErrorWithoutARequest) {
  struct Case {
    const char* role;
    const char* tenant;
  };
  // The third case has the right role but a blank company, so the role alone must not open the
  // list.
  for (const Case& c : {Case{"ACCOUNTANT", "tenant-1"}, Case{"CASHIER", "tenant-1"}, Case{"OWNER", "  "}}) {
    SCOPED_TRACE(c.role);
    signInAs(QString::fromLatin1(c.role), QString::fromLatin1(c.tenant));
    awaitTask(admin()->refresh());
    ASSERT_TRUE(list().hasError());
    EXPECT_EQ(userMessageOf(list().error()), AdminUsersNotifier::kNoAccess);
  }
  // Checked once after the loop, so it covers all three cases: access is decided before the
  // network is touched. It has to precede the owner's refresh below, which does send requests.
  EXPECT_EQ(sandbox->requests().size(), 0u);
  // The server's own words for an owner: "ROLE_PROPIETARIO" is one.
  signInAs(QStringLiteral(" role_propietario "));
  awaitTask(admin()->refresh());
  EXPECT_TRUE(list().hasValue()) << list().errorText().toStdString();
}

TEST_F(AdminUsersDataTest, ReadsEveryPageLeavesAdminsOutAndJoinsAssignmentsByLowerCasedEmail) {
  // With the seeded users and the four added below there are 137, more than one page of 100. User
  // 120 carries a padded, lower-case role to show that the admin check trims and ignores case.
  for (int n = 0; n < 130; ++n) {
    users->addUser(kTenant, user(qPrintable(QStringLiteral("bulk-%1").arg(n)),
                                 qPrintable(QStringLiteral("persona%1@andina.ec").arg(n)), "Persona", "Extra",
                                 n == 120 ? " admin " : "EMPLOYEE", "ACTIVE"));
  }
  users->addUser(kTenant, user("adm-1", "Admin@andina.ec", "Soporte", "", "Admin", "ACTIVE"));
  // The admin check compares the whole role: this one merely begins with "ADMIN" and stays in the
  // list.
  users->addUser(kTenant, user("adm-2", "adm2@andina.ec", "Gerencia", "", "ADMINISTRADOR", "ACTIVE"));
  // A sparse row: numeric id, no names, role or status, and a last login that is not a date. It
  // must be listed with defaults instead of failing the whole page.
  users->addUser(kTenant, QJsonObject{{"id", 42}, {"email", "sin.rol@andina.ec"}, {"lastLogin", "ayer"}});
  users->addUser(kTenant, QJsonObject{{"id", "u-9"}, {"email", "visto@andina.ec"}, {"lastLogin", "2024-03-05T13:07:00Z"}});
  // The first two rows are the same address in different case, so they collide once lower-cased.
  // The third has a leading space, which the join does not trim.
  users->replyOnce(QStringLiteral("GET /emission-points/assignments"),
                   sandbox::ok(QJsonArray{assignment("ana.caja@andina.ec", "001"), assignment("ANA.CAJA@ANDINA.EC", "002"),
                                          assignment(" conta@andina.ec", "003")}));
  signInAs(QStringLiteral("OWNER"));
  load();

  const auto pages = requestsTo(QStringLiteral("GET"), QStringLiteral("/users"));
  // 137 users at 100 a page make two requests, and reading stops after the short second page.
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0].query.toString(), "page=0&size=100");
  EXPECT_EQ(pages[1].query.toString(), "page=1&size=100");
  // 3 seeded + 130 + 4, minus the two ADMINs.
  EXPECT_EQ(list().value()->size(), 135);
  EXPECT_FALSE(listed(QStringLiteral("persona120@andina.ec")));
  EXPECT_FALSE(listed(QStringLiteral("Admin@andina.ec")));
  EXPECT_TRUE(listed(QStringLiteral("adm2@andina.ec")));
  EXPECT_TRUE(listed(QStringLiteral("persona129@andina.ec")));

  const AdminUser bare = *listed(QStringLiteral("sin.rol@andina.ec"));
  EXPECT_EQ(bare.id, "42");
  EXPECT_EQ(bare.role, "EMPLOYEE");
  EXPECT_EQ(bare.status, "PENDING_VERIFICATION");
  // The unparsable "ayer" becomes no last login, not an error.
  EXPECT_FALSE(bare.lastLogin);
  EXPECT_EQ(bare.fullName(), "");
  EXPECT_EQ(listed(QStringLiteral("visto@andina.ec"))->lastLogin,
            QDateTime(QDate(2024, 3, 5), QTime(13, 7), Qt::UTC));
  // The later of two assignments for one e-mail; a padded e-mail matches nobody.
  ASSERT_TRUE(listed(QStringLiteral("Ana.Caja@Andina.ec"))->assignment);
  // Point 001 is stored first under the lower-cased address, then 002 overwrites it.
  EXPECT_EQ(listed(QStringLiteral("Ana.Caja@Andina.ec"))->assignment->emissionPointCode, "002");
  EXPECT_FALSE(listed(QStringLiteral("conta@andina.ec"))->assignment);
}

// A completed sign-in (password, then the mailed code) is the user's last access.
TEST_F(AdminUsersDataTest, ASignInIsTheUsersLastAccess) {
  // The second of slack tolerates a sign-in time kept in whole seconds: 10:00:00.700 stored as
  // 10:00:00 is still later than 09:59:59.700.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  const auto client = container->read(apiClientProvider)->client();
  awaitTask(client->post(QStringLiteral("/auth/login"),
                         QJsonObject{{"email", "duena@andina.ec"}, {"password", "clave-dueña-1"}}));
  // Sent after the password step has finished, because the code read here belongs to that login.
  awaitTask(client->post(QStringLiteral("/auth/confirm-login"),
                         QJsonObject{{"idUser", "user-1"}, {"otpCode", signin->otpCode()}}));
  signInAs(QStringLiteral("OWNER"));
  load();
  const auto owner = listed(QStringLiteral("duena@andina.ec"));
  ASSERT_TRUE(owner && owner->lastLogin);
  EXPECT_GE(*owner->lastLogin, before);
  EXPECT_LE(*owner->lastLogin, QDateTime::currentDateTimeUtc());
  EXPECT_FALSE(listed(QStringLiteral("Ana.Caja@Andina.ec"))->lastLogin);  // never signed in
}

TEST_F(AdminUsersDataTest, AssignmentFailuresStillListTheUsers) {
  struct Case {
    const char* name;
    sandbox::SandboxResponse reply;
    bool anaAssigned;
  };
  // The 7 is the bad item. Reading stops there but keeps what came before it, so Ana gets her
  // point and the accountant after it does not.
  const QJsonArray brokenAfterAna{assignment("ana.caja@andina.ec", "002"), 7, assignment("conta@andina.ec", "003")};
  for (const Case& c : {Case{"500", sandbox::error(500, "BOOM", "Error interno"), false},
                        Case{"data not a list", sandbox::ok(QJsonObject{{"x", 1}}), false},
                        Case{"bad item midway", sandbox::ok(brokenAfterAna), true}}) {
    SCOPED_TRACE(c.name);
    // Set before the refresh, and used up by it, so each case sees its own reply.
    users->replyOnce(QStringLiteral("GET /emission-points/assignments"), c.reply);
    signInAs(QStringLiteral("OWNER"));
    awaitTask(admin()->refresh());
    ASSERT_TRUE(list().hasValue()) << list().errorText().toStdString();
    EXPECT_EQ(list().value()->size(), 3);
    EXPECT_EQ(listed(QStringLiteral("Ana.Caja@Andina.ec"))->assignment.has_value(), c.anaAssigned);
    EXPECT_FALSE(listed(QStringLiteral("conta@andina.ec"))->assignment);
  }
}

// A reply without rows counts as an empty list, while a reply of the wrong shape is an error, so a
// malformed answer is not shown as a company with no users.
TEST_F(AdminUsersDataTest, UsersReplyShapes) {
  struct Case {
    const char* name;
    QJsonValue body;
    bool fails;
  };
  const QList<Case> cases{{"data null", QJsonObject{{"data", QJsonValue::Null}}, false},
                          {"no content", QJsonObject{{"data", QJsonObject{{"last", true}}}}, false},
                          {"a list", QJsonArray{user("x", "x@x.ec", "X", "Y", "OWNER", "ACTIVE")}, true},
                          {"content not a list", QJsonObject{{"data", QJsonObject{{"content", "no"}}}}, true},
                          {"a row not an object", QJsonObject{{"data", QJsonObject{{"content", QJsonArray{1}}}}}, true}};
  signInAs(QStringLiteral("OWNER"));
  // Loads a good list first, so the failing cases also show that an error takes its place. It must
  // run before the one-time replies, or it would consume the first of them.
  load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The body may be an object or an array, and a JSON document has separate constructors for the
    // two. Going through a variant serializes either one.
    users->replyOnce(QStringLiteral("GET /users"), sandbox::SandboxResponse{200, QJsonDocument::fromVariant(c.body.toVariant()).toJson()});
    awaitTask(admin()->refresh());
    EXPECT_EQ(list().hasError(), c.fails);
    if (!c.fails) {
      EXPECT_TRUE(list().value()->isEmpty());
    }
  }
}

TEST_F(AdminUsersDataTest, CreatingACashierPostsAssignsAndReloads) {
  signInAs(QStringLiteral("OWNER"));
  load();
  // The text fields are padded on purpose. Names, e-mail and identification must arrive trimmed,
  // but the password must keep its spaces, as they may be part of it.
  awaitTask(admin()->create({.email = QStringLiteral("  luis.caja@andina.ec "), .password = QStringLiteral(" clave secreta "),
                             .firstName = QStringLiteral(" Luis "), .lastName = QStringLiteral("Paredes "),
                             .role = QStringLiteral("CASHIER"), .identification = QStringLiteral(" 1712345678 "),
                             .emissionPointId = QStringLiteral("ep-m1")}));
  // The user has to exist before a point can be assigned to it, and the reload comes last so that
  // it picks up both.
  EXPECT_EQ(sent(), (QStringList{"POST /users", "PUT /emission-points/assignments", "GET /users",
                                 "GET /emission-points/assignments"}));
  const QJsonObject created = lastBody(QStringLiteral("POST"), QStringLiteral("/users"));
  // The identification and the point are absent here: they travel in the assignment request alone.
  EXPECT_EQ(created, (QJsonObject{{"email", "luis.caja@andina.ec"}, {"password", " clave secreta "}, {"firstName", "Luis"},
                                  {"lastName", "Paredes"}, {"role", "CASHIER"}}));
  EXPECT_EQ(lastBody(QStringLiteral("PUT"), QStringLiteral("/emission-points/assignments")),
            (QJsonObject{{"email", "luis.caja@andina.ec"}, {"firstName", "Luis"}, {"lastName", "Paredes"},
                         {"identification", "1712345678"}, {"role", "CASHIER"}, {"emissionPointId", "ep-m1"}}));
  const auto luis = listed(QStringLiteral("luis.caja@andina.ec"));
  ASSERT_TRUE(luis && luis->assignment);
  EXPECT_EQ(luis->assignment->establishmentCode + u'-' + luis->assignment->emissionPointCode, "001-002");

  // Moves the start of what sent() reports, so the cashier's four requests do not count against
  // the next user.
  mark = sandbox->requests().size();
  awaitTask(admin()->create({.email = QStringLiteral("eva@andina.ec"), .password = QStringLiteral("clave-larga"),
                             .firstName = QStringLiteral("Eva"), .lastName = QStringLiteral("Cedeño"),
                             .role = QStringLiteral("ACCOUNTANT")}));
  // An accountant has no point, so no PUT goes out between the creation and the reload.
  EXPECT_EQ(sent(), (QStringList{"POST /users", "GET /users", "GET /emission-points/assignments"}));
}

// Creation takes two requests and the second can fail alone. Repeating the whole creation would
// post the same user again, so the exception carries the created user for a retry of the
// assignment.
TEST_F(AdminUsersDataTest, ACashierWhoseAssignmentFailsIsReportedCreatedAndOnlyTheAssignmentIsRetried) {
  signInAs(QStringLiteral("OWNER"));
  load();
  const NewAdminUser input{.email = QStringLiteral("luis@andina.ec"), .password = QStringLiteral("clave-larga"),
                           .firstName = QStringLiteral("Luis"), .lastName = QStringLiteral("Paredes"),
                           .role = QStringLiteral("CASHIER"), .identification = QStringLiteral("1712345678"),
                           .emissionPointId = QStringLiteral("ep-borrado")};
  std::optional<AdminUser> created;
  try {
    awaitTask(admin()->create(input));
    // Reached when no exception is thrown; without it a swallowed failure would show up merely as
    // a missing user below.
    ADD_FAILURE() << "the refused assignment was reported as a success";
  } catch (const UserCreatedWithoutAssignment& e) {
    EXPECT_EQ(e.message(), "El usuario fue creado, pero no se pudo asignar la caja: Punto de emisión no encontrado.");
    // Copied out because the exception is gone once the handler ends, and the retry needs this
    // user.
    created = e.user();
  }
  ASSERT_TRUE(created);
  // The list shows the new user, without a point.
  ASSERT_TRUE(listed(QStringLiteral("luis@andina.ec")));
  EXPECT_FALSE(listed(QStringLiteral("luis@andina.ec"))->assignment);

  mark = sandbox->requests().size();
  awaitTask(admin()->assignEmissionPoint(QStringLiteral("ep-m1"), QStringLiteral("1712345678"), *created));
  EXPECT_EQ(sent(), (QStringList{"PUT /emission-points/assignments", "GET /users", "GET /emission-points/assignments"}));
  // Unlike sent(), this count also includes requests made before the mark, so it proves the retry
  // did not post the user a second time.
  EXPECT_EQ(hits(QStringLiteral("POST /users")), 1);
  EXPECT_TRUE(listed(QStringLiteral("luis@andina.ec"))->assignment);
}

TEST_F(AdminUsersDataTest, StatusResetAndRemovalSendTheirRequestsWithEncodedValues) {
  // Each odd character breaks a request if left unencoded: the slash would split the path, the
  // question mark would start a query, and a plus in a query can be read as a space.
  users->addUser(kTenant, user("id con/barra?", "ana+caja@andina.ec", "Ana", "Plus", "CASHIER", "ACTIVE"));
  signInAs(QStringLiteral("OWNER"));
  load();
  const AdminUser ana = *listed(QStringLiteral("ana+caja@andina.ec"));
  // Gives the removal further down something to remove.
  awaitTask(admin()->assignEmissionPoint(QStringLiteral("ep-m1"), QStringLiteral(" 1712345678 "), ana));
  ASSERT_TRUE(listed(QStringLiteral("ana+caja@andina.ec"))->assignment);

  mark = sandbox->requests().size();
  awaitTask(admin()->changeStatus(ana, QStringLiteral("BLOCKED"), QStringLiteral("  ")));
  EXPECT_EQ(users->users(kTenant).back().value("status"), "BLOCKED");
  // The path is compared in decoded form. The blank reason is trimmed to an empty string and still
  // sent.
  EXPECT_EQ(requestsTo(QStringLiteral("PATCH"), QStringLiteral("/users/id con/barra?/status")).back().json(),
            (QJsonObject{{"status", "BLOCKED"}, {"reason", ""}}));
  EXPECT_EQ(listed(QStringLiteral("ana+caja@andina.ec"))->status, "BLOCKED");

  awaitTask(admin()->requestPasswordReset(ana));
  const auto reset = requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/forgot-password")).back();
  EXPECT_EQ(reset.query.queryItemValue("email", QUrl::FullyDecoded), "ana+caja@andina.ec");
  EXPECT_TRUE(reset.body.isEmpty());

  awaitTask(admin()->removeEmissionPoint(ana));
  const auto removal = requestsTo(QStringLiteral("DELETE"), QStringLiteral("/emission-points/assignments")).back();
  EXPECT_EQ(removal.query.queryItemValue("email", QUrl::FullyDecoded), "ana+caja@andina.ec");
  EXPECT_TRUE(removal.body.isEmpty());
  EXPECT_TRUE(users->assignments(kTenant).isEmpty());
  EXPECT_FALSE(listed(QStringLiteral("ana+caja@andina.ec"))->assignment);
  // The password reset changes nothing the list shows, so it is the one write here without a
  // reload after it.
  EXPECT_EQ(sent(), (QStringList{"PATCH /users/id con/barra?/status", "GET /users", "GET /emission-points/assignments",
                                 "POST /auth/forgot-password", "DELETE /emission-points/assignments", "GET /users",
                                 "GET /emission-points/assignments"}));
}

TEST_F(AdminUsersDataTest, ARefusedWriteReachesTheCallerAndKeepsTheList) {
  signInAs(QStringLiteral("OWNER"));
  load();
  const AdminUser ana = *listed(QStringLiteral("Ana.Caja@Andina.ec"));
  // The text joins error type, code, message, HTTP status and field errors, so this one comparison
  // shows that the server's details reach the caller intact.
  EXPECT_EQ(failureOf(admin()->changeStatus(ana, QStringLiteral("PAUSED"), {})).toStdString(),
            "HttpTransportError VALIDATION_ERROR | Datos inválidos | 400 | status=El estado no es válido.");
  EXPECT_TRUE(list().hasValue());
  // The single read is the initial load: a refused write does not trigger a reload.
  EXPECT_EQ(hits(QStringLiteral("GET /users")), 1);
}

TEST_F(AdminUsersDataTest, AnotherAccountNeverSeesTheListLoadedBeforeIt) {
  signInAs(QStringLiteral("OWNER"));
  load();
  // Same company, different user and role. No refresh is requested: the change of account alone
  // must make the list re-evaluate, which is why the next line waits for it.
  signInAs(QStringLiteral("ACCOUNTANT"), kTenant, QStringLiteral("u-3"));
  ASSERT_TRUE(waitFor([&] { return list().hasError(); }));
  EXPECT_FALSE(list().hasValue());
  EXPECT_EQ(userMessageOf(list().error()), AdminUsersNotifier::kNoAccess);
}

TEST_F(AdminUsersDataTest, TheSandboxRefusesEveryoneButTheOwner) {
  signin->addUser({QStringLiteral("u-3"), QStringLiteral("conta@andina.ec"), QStringLiteral("Pablo Salazar"),
                   QStringLiteral("ACCOUNTANT"), kTenant, QStringLiteral("x")});
  // The stored token names the accountant and is valid for an hour, so the refusal below is about
  // the role and not about expiry.
  awaitTask(storage->saveAccessToken(auth->issueAccessToken(QStringLiteral("u-3"), kTenant,
                                                            QDateTime::currentDateTimeUtc().addSecs(3600))));
  signInAs(QStringLiteral("OWNER"));  // the app thinks so; the server knows better
  awaitTask(admin()->refresh());
  ASSERT_TRUE(list().hasError());
  EXPECT_EQ(httpStatusOf(list().error()), 403);
  // The e-mail alone is enough, since removal identifies the assignment by it.
  AdminUser accountant;
  accountant.email = QStringLiteral("conta@andina.ec");
  EXPECT_EQ(failureOf(admin()->removeEmissionPoint(accountant)).toStdString(),
            "HttpTransportError FORBIDDEN | Solo el propietario puede administrar usuarios. | 403");
}

TEST(AssignmentOptionTest, ReadsTheFourShapesAndSkipsWhatIsNotAChoice) {
  // A numeric id becomes text, and a missing name falls back to the label passed in, giving "002 ·
  // Caja". The row without an id and the plain string are dropped, so four items yield two
  // options.
  const QJsonArray items{QJsonObject{{"id", "e1"}, {"code", "001"}, {"name", "Matriz"}},
                         QJsonObject{{"id", 7}, {"code", "002"}},
                         QJsonObject{{"code", "003"}, {"name", "Sin id"}},
                         "no es un objeto"};
  const QList<AssignmentOption> expected{{"e1", "001 · Matriz"}, {"7", "002 · Caja"}};
  for (const QJsonObject& body : {QJsonObject{{"data", items}}, QJsonObject{{"data", QJsonObject{{"content", items}}}},
                                  QJsonObject{{"data", QJsonObject{{"items", items}}}}, QJsonObject{{"content", items}}}) {
    EXPECT_EQ(AssignmentOption::listFrom(body, QStringLiteral("Caja")), expected) << QJsonDocument(body).toJson().constData();
  }
  // A bare array is not one of the accepted shapes, even with valid rows inside. It gives an empty
  // list, not an error.
  EXPECT_TRUE(AssignmentOption::listFrom(items, QStringLiteral("Caja")).isEmpty());
  EXPECT_TRUE(AssignmentOption::listFrom(QJsonObject{{"data", "x"}}, QStringLiteral("Caja")).isEmpty());
}

// The owner of the second company sees its own staff alone, not the list the
// first company's owner had open.
TEST_F(AdminUsersDataTest, AnotherCompanySeesNoneOfTheFirstsUsers) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), kTenant);
  load();
  ASSERT_TRUE(listed(QStringLiteral("Ana.Caja@Andina.ec")));

  companies.toSecondCompany();
  // Checked before the second load, so the first company's rows must be gone from the moment of
  // the switch, not just once new ones arrive.
  EXPECT_FALSE(listed(QStringLiteral("Ana.Caja@Andina.ec")));
  load();
  QStringList emails;
  // If the load failed, the empty fallback makes the comparison below fail cleanly instead of
  // reading a missing value.
  for (const AdminUser& row : list().value().value_or(QList<AdminUser>())) emails << row.email;
  EXPECT_EQ(emails, QStringList{QStringLiteral("demo.sierra@tallora.ec")});
}

}  // namespace
}  // namespace tallora::testing
