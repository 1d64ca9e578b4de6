/*
 * Drives the users administration page through simulated typing, clicks and emitted signals, then
 * checks what it shows and which requests it sends. Screen tests sign in first, then build a
 * window with open(), which puts a fresh page in `root` and waits for its list or refusal. Menu
 * actions and create buttons are entered through page->act() and page->openCreate(), and form()
 * waits for the resulting dialog. Request counters prove both that something was sent and that
 * nothing was. A second group of tests calls AdminUserRules directly, without a window, for menu
 * entries, badge kinds and the last access text.
 */
#include "features/users/application/admin_user_rules.h"
#include "features/users/presentation/pages/admin_users_page.h"
#include "features/users/presentation/views/users_desktop_view.h"
#include "features/users/presentation/widgets/create_user_form.h"
#include "features/users/presentation/widgets/emission_assignment_form.h"
#include "features/users/presentation/widgets/user_actions_button.h"
#include "features/users/presentation/widgets/user_badge.h"
#include "features/users/presentation/widgets/user_card.h"
#include "features/users/presentation/widgets/user_status_dialog.h"
#include "features/users/presentation/widgets/user_table_row.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "support/screen_root.h"
#include "support/screenshots.h"
#include "users/users_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace tallora::testing {
namespace {

// Holds the one window a test has open, and the helpers that act on it. Pages and forms are raw
// pointers owned by the widget tree under `root`, so they die with it.
class AdminUsersScreensTest : public UsersFixture {
 protected:
  void TearDown() override {
    // The window was built with the fixture's container, so it goes before the fixture takes its
    // own parts down.
    root.reset();
    UsersFixture::TearDown();
  }

  // The page in a window of `size`, once its list is shown (or refused).
  AdminUsersPage* open(QSize size, const AppThemeData& theme = AppTheme::light()) {
    // Assigning here destroys the window of an earlier open(). A page pointer from that call
    // dangles afterwards, so finish checking one size before opening the next.
    root = screenRoot(container.get(), size, theme);
    auto* page = new AdminUsersPage;
    root->layout()->addWidget(page);
    root->show();
    // A missing content widget counts as still loading. The refusal ends the wait too, since its
    // object name is not "UsersLoading". On a timeout the test is marked failed but the page is
    // still returned.
    EXPECT_TRUE(waitFor([&] { return page->currentContent() && page->currentContent()->objectName() != "UsersLoading"; }));
    return page;
  }
  QString footer(AdminUsersPage* page) { return page->desktopView()->footer()->text(); }
  // Counts rows through their action buttons, in the whole window rather than in the table alone.
  int rows() { return int(root->findChildren<UserActionsButton*>().size()); }
  void search(AdminUsersPage* page, const QString& text) {
    DesktopTableSearchField* field = page->desktopView()->searchField();
    field->setText(text);
    // Emits the field's signal by hand, so the filter runs before this returns and the footer can
    // be read on the next line without a wait.
    emit field->changed(text);
  }
  template <class Form>
  Form* form() {
    // Polls because a dialog may appear some event loop turns after it is asked for. The first
    // match under `root` wins, so a previous form of the same type must be gone before the next is
    // opened. On a timeout this returns null.
    Form* found = nullptr;
    EXPECT_TRUE(waitFor([&] { return (found = root->findChild<Form*>()) != nullptr; }));
    return found;
  }
  static void type(ProductFormField* field, const QString& text) {
    // Real key events pass through the line edit's validator and length limit, which setText()
    // would partly bypass. An empty text just leaves the field blank.
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
  }
  static void choose(ProductFormDropdown* dropdown, int index) {
    // QComboBox emits activated() for a person's choice and not for setCurrentIndex(), so the
    // signal is sent by hand after the index is in place.
    dropdown->comboBox()->setCurrentIndex(index);
    emit dropdown->comboBox()->activated(index);
  }

  // The window as a person sees it: the page and any dialog over it.
  void shoot(const QString& name) {
    // Lets pending layout and paint work finish before the picture is taken.
    QCoreApplication::processEvents();
    // Without a folder no picture is made, but the steps around each shoot() call still run as a
    // test.
    if (shotsFolder().isEmpty()) return;
    QImage image = root->grab().toImage();
    QPainter painter(&image);
    for (QDialog* dialog : root->findChildren<QDialog*>()) {
      // A dialog is a window of its own and is missing from root->grab(), so it is painted on top.
      // Both positions are in screen coordinates: a window at (100, 50) with a dialog at (400,
      // 200) gets it drawn at (300, 150).
      if (dialog->isVisible()) painter.drawPixmap(dialog->geometry().topLeft() - root->geometry().topLeft(), dialog->grab());
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    saveShot(image, name);
  }

  std::unique_ptr<QWidget> root;
};

// Pins both sides of the layout switch: 760 pixels gives the table, 759 gives cards. The page's
// own create button shows in the narrow layout alone.
TEST_F(AdminUsersScreensTest, ATableFrom760PixelsAndCardsBelow) {
  signInAs(QStringLiteral("OWNER"));
  AdminUsersPage* wide = open(QSize(760, 700));
  EXPECT_TRUE(wide->desktopView());
  EXPECT_EQ(footer(wide), "3 de 3 usuarios");
  EXPECT_FALSE(wide->createButton()->isVisible());

  // This destroys the wide window, yet the list stays with the container, which is why the request
  // count below is still one.
  AdminUsersPage* narrow = open(QSize(759, 700));
  EXPECT_FALSE(narrow->desktopView());
  EXPECT_EQ(root->findChildren<UserCard*>().size(), 3);
  EXPECT_TRUE(narrow->createButton()->isVisible());
  // The list is loaded once and kept for the second visit.
  EXPECT_EQ(hits(QStringLiteral("GET /users")), 1);
  // Narrow, the bar reloads it.
  ASSERT_TRUE(narrow->narrowRefreshButton()->isVisible());
  QTest::mouseClick(narrow->narrowRefreshButton(), Qt::LeftButton);
  // The click returns before the request arrives, hence the wait. The count goes from 1 to 2.
  EXPECT_TRUE(waitFor([&] { return hits(QStringLiteral("GET /users")) == 2; }));
}

// Every row's cells start under their captions, whatever a row holds (a
// longer badge, no actions for the signed-in user), and no badge is cut.
TEST_F(AdminUsersScreensTest, TheRowsCellsStayUnderTheirCaptionsAndNoBadgeIsCut) {
  // Adds a fourth user whose status has a long badge, which is the case likeliest to push columns
  // aside or be cut.
  users->addUser(kTenant, user("u-4", "luz@andina.ec", "Luz", "Vera", "CASHIER", "PENDING_VERIFICATION"));
  signInAs(QStringLiteral("OWNER"));
  for (const int width : {1366, 1000}) {
    AdminUsersPage* page = open(QSize(width, 800));
    // The caption line is a UserTableRow as well. The two are told apart by object name, so the
    // list of rows below leaves the header out.
    auto* header = page->desktopView()->findChild<UserTableRow*>("UserTableHeader");
    ASSERT_TRUE(header);
    const QList<UserTableRow*> rows = page->desktopView()->findChildren<UserTableRow*>("UserTableRow");
    ASSERT_EQ(rows.size(), 4);
    for (UserTableRow* row : rows) {
      for (int column = 0; column < 5; ++column) {
        // Each position is relative to its own row widget, so equal left edges mean aligned
        // columns as long as header and rows start at the same x.
        EXPECT_EQ(row->layout()->itemAt(column)->geometry().left(), header->layout()->itemAt(column)->geometry().left())
            << width << " px, column " << column;
      }
    }
    for (UserBadge* badge : page->desktopView()->findChildren<UserBadge*>()) {
      // visibleRegion() is clipped by the parents, while sizeHint() is the width the badge wants.
      // A badge wanting 120 pixels but showing 100 fails here.
      EXPECT_EQ(badge->visibleRegion().boundingRect().width(), badge->sizeHint().width())
          << width << " px, " << badge->text().toStdString();
    }
  }
}

TEST_F(AdminUsersScreensTest, AnAccountantSeesTheRefusalAndSendsNothing) {
  signInAs(QStringLiteral("ACCOUNTANT"), kTenant, QStringLiteral("u-3"));
  // One size on each side of the 760 pixel switch, so the refusal is checked in both layouts.
  for (const QSize size : {QSize(1200, 700), QSize(500, 700)}) {
    AdminUsersPage* page = open(size);
    EXPECT_EQ(page->currentContent()->findChild<QLabel*>("LoadStateTitle")->text(), "Acceso restringido");
    EXPECT_FALSE(page->createButton()->isVisible());
  }
  // Checked after both visits: the page decides on the refusal from the session's role, before
  // asking the server for anything.
  EXPECT_EQ(sent(), QStringList());
}

TEST_F(AdminUsersScreensTest, SearchMatchesCodesNamesAndPointsAndTheFooterCounts) {
  users->addUser(kTenant, user("u-4", "cajero.luis@andina.ec", "Luis", "Cajero", "ACCOUNTANT", "ACTIVE"));
  signInAs(QStringLiteral("OWNER"));
  // The list must be loaded first, because listed() is dereferenced straight away to get the user
  // for the assignment.
  load();
  // Gives Ana a point of the branch, so that searching "002" has an establishment code to find.
  awaitTask(admin()->assignEmissionPoint(QStringLiteral("ep-b1"), QStringLiteral("1712345678"),
                                         *listed(QStringLiteral("Ana.Caja@Andina.ec"))));
  AdminUsersPage* page = open(QSize(1200, 700));
  struct Case {
    const char* query;
    const char* footer;
  };
  // Role and status are matched by code, without regard to case or outer spaces: "  CaShIeR "
  // finds Ana as "cashier" does. "Cajero" finds Luis by his own data and not Ana by her role's
  // label. The total stays at 4 whatever the filter leaves.
  for (const Case& c : {Case{"cashier", "1 de 4 usuarios"}, Case{"  CaShIeR ", "1 de 4 usuarios"},
                        Case{"Cajero", "1 de 4 usuarios"},  // the label matches only a name holding it
                        Case{"002", "1 de 4 usuarios"},     // the branch's establishment code
                        Case{"blocked", "1 de 4 usuarios"}, Case{"ANDINA.EC", "4 de 4 usuarios"},
                        Case{"nadie", "0 de 4 usuarios"}}) {
    SCOPED_TRACE(c.query);
    search(page, QString::fromUtf8(c.query));
    EXPECT_EQ(footer(page), c.footer);
  }
  // Relies on "nadie" being the last query of the loop, which leaves the table empty and its
  // notice showing.
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(page->desktopView()->findChild<QLabel*>("LoadStateTitle")->isVisible());
  search(page, QStringLiteral("cajero"));
  EXPECT_EQ(page->desktopView()->findChild<QLabel*>("UserIdentityName")->text(), "Luis Cajero");
}

// Walks through the table, the dialogs and the cards in each theme, taking a picture at each stop.
// The waits and footer checks hold even when no pictures are saved.
TEST_F(AdminUsersScreensTest, InBothThemes) {
  users->addUser(kTenant, QJsonObject{{"id", "u-5"}, {"email", "marta.caja@andina.ec"}, {"firstName", "Marta"},
                                      {"lastName", "Zambrano"}, {"role", "CASHIER"}, {"status", "PENDING_VERIFICATION"},
                                      {"lastLogin", "2026-01-12T14:30:00Z"}});
  signInAs(QStringLiteral("OWNER"));
  load();
  awaitTask(admin()->assignEmissionPoint(QStringLiteral("ep-m1"), QStringLiteral("1712345678"),
                                         *listed(QStringLiteral("Ana.Caja@Andina.ec"))));
  // Holds pointers to the themes, so the pairs do not copy them.
  for (const auto& [theme, suffix] : {std::pair{&AppTheme::light(), "light"}, std::pair{&AppTheme::dark(), "dark"}}) {
    const QString tail = QStringLiteral("_") + QString::fromLatin1(suffix);
    // The title bar's actions stand in a row above the page, as the shell shows them.
    root = screenRoot(container.get(), QSize(1200, 720), *theme);
    auto* bar = new QWidget;
    auto* actions = new QHBoxLayout(bar);
    actions->addStretch(1);
    root->layout()->addWidget(bar);
    auto* page = new AdminUsersPage;
    root->layout()->addWidget(page);
    root->show();
    ASSERT_TRUE(waitFor([&] { return page->desktopView() != nullptr; }));
    for (QWidget* action : {static_cast<QWidget*>(page->desktopView()->searchField()),
                            page->desktopView()->findChild<QWidget*>("UsersRefreshButton"),
                            page->desktopView()->findChild<QWidget*>("UsersCreateButton")}) {
      // addWidget() gives the widget a new parent, which hides it in Qt, so it has to be shown
      // again. The search field is still reached through desktopView()->searchField() afterwards.
      actions->addWidget(action);
      action->show();
    }
    search(page, QStringLiteral("caja"));
    // "caja" is in the addresses of Ana and Marta, hence 2 of the 4 users.
    EXPECT_EQ(footer(page), "2 de 4 usuarios");
    shoot(QStringLiteral("users_table_search") + tail);
    // Clears the filter so the following pictures show the full table behind the dialogs.
    search(page, QString());

    page->act(*listed(QStringLiteral("Ana.Caja@Andina.ec")), QStringLiteral("BLOCKED"));
    auto* status = form<UserStatusDialog>();
    status->reasonField()->setText(QStringLiteral("Faltante de caja"));
    shoot(QStringLiteral("users_status_dialog") + tail);
    emit status->cancelled();
    // Closing may finish in a later event loop turn. Going on before the dialog is gone would put
    // it in the next picture.
    ASSERT_TRUE(waitFor([&] { return !root->findChild<UserStatusDialog*>(); }));

    page->act(*listed(QStringLiteral("Ana.Caja@Andina.ec")), QStringLiteral("ASSIGN_EMISSION_POINT"));
    auto* assign = form<EmissionAssignmentForm>();
    // A valid value means the points have arrived; before that the picture would show an empty
    // choice.
    ASSERT_TRUE(waitFor([&] { return assign->emissionPoint()->value().isValid(); }));
    shoot(QStringLiteral("users_assignment_form") + tail);
    emit assign->closeRequested();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<EmissionAssignmentForm*>(); }));

    page->openCreate();
    auto* create = form<CreateUserForm>();
    ASSERT_TRUE(waitFor([&] { return create->emissionPoint()->value().isValid(); }));
    type(create->firstName(), QStringLiteral("Luis"));
    // Nine digits on purpose: the submit below is then refused with a message, and the form stays
    // open for its picture.
    type(create->identification(), QStringLiteral("171234567"));
    type(create->lastName(), QStringLiteral("Paredes"));
    type(create->email(), QStringLiteral("luis@andina.ec"));
    type(create->password(), QStringLiteral("clave-larga"));
    QTest::mouseClick(create->submitButton(), Qt::LeftButton);
    shoot(QStringLiteral("users_create_form") + tail);
    emit create->closeRequested();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<CreateUserForm*>(); }));

    // 420 is under 760, so the same page swaps its table for cards without being opened again.
    root->resize(420, 820);
    ASSERT_TRUE(waitFor([&] { return !root->findChildren<UserCard*>().isEmpty(); }));
    shoot(QStringLiteral("users_cards") + tail);
    page->openCreate();
    // The earlier form has been destroyed, so the pointer must be taken anew.
    create = form<CreateUserForm>();
    ASSERT_TRUE(waitFor([&] { return create->emissionPoint()->value().isValid(); }));
    shoot(QStringLiteral("users_create_sheet") + tail);
    emit create->closeRequested();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<CreateUserForm*>(); }));
  }
}

// Compares the whole menu as one joined string, so a missing, extra or reordered entry fails. An
// owner's row has no entries, and neither has a row seen by an accountant.
TEST(AdminUserRulesTest, MenuEntriesByRoleAssignmentAndStatus) {
  const auto user = [](const char* role, const char* status, bool assigned) {
    AdminUser u;
    u.role = QString::fromLatin1(role);
    u.status = QString::fromLatin1(status);
    // An empty assignment is enough: the entries depend on whether one is present, not on its
    // contents.
    if (assigned) u.assignment = UserEmissionAssignment{};
    return u;
  };
  const auto labels = [](const AdminUser& u, const char* viewer = "OWNER") {
    QStringList out;
    for (const auto& action : AdminUserRules::actions(u, QString::fromLatin1(viewer))) out << action.label;
    return out.join(u'|');
  };
  EXPECT_EQ(labels(user("OWNER", "ACTIVE", true)), "");
  EXPECT_EQ(labels(user("CASHIER", "ACTIVE", true), "ACCOUNTANT"), "");
  EXPECT_EQ(labels(user("ACCOUNTANT", "ACTIVE", false)), "Restablecer contraseña|Bloquear|Deshabilitar");
  // An accountant is offered no point to assign, but one already held can still be withdrawn. Any
  // status other than ACTIVE gives "Reactivar" in place of the block and disable entries.
  EXPECT_EQ(labels(user("ACCOUNTANT", "BLOCKED", true)), "Retirar asignación|Restablecer contraseña|Reactivar");
  EXPECT_EQ(labels(user("CASHIER", "PENDING_VERIFICATION", false)),
            "Asignar punto de emisión|Restablecer contraseña|Reactivar");
  EXPECT_EQ(labels(user("EMPLOYEE", "ACTIVE", true)),
            "Cambiar punto de emisión|Retirar asignación|Restablecer contraseña|Bloquear|Deshabilitar");
  // "cashier" is not taken for CASHIER, so the assign entry is missing, and "active" is not
  // ACTIVE, so the user is offered reactivation.
  EXPECT_EQ(labels(user("cashier", "active", false)), "Restablecer contraseña|Reactivar");  // exact codes only
}

// Role kinds ignore case ("Cashier" is a cashier) while status kinds do not ("active" is
// inactive). Codes without a kind of their own fall to `other` or `inactive`.
TEST(AdminUserRulesTest, BadgeKindsOfRolesAndStatuses) {
  using Role = AdminUserRules::RoleKind;
  using Status = AdminUserRules::StatusKind;
  const std::pair<const char*, Role> roles[] = {
      {"OWNER", Role::owner}, {"accountant", Role::accountant}, {"Cashier", Role::cashier}, {"EMPLOYEE", Role::other}};
  for (const auto& [code, kind] : roles) EXPECT_EQ(AdminUserRules::roleKind(QString::fromLatin1(code)), kind) << code;
  const std::pair<const char*, Status> statuses[] = {{"ACTIVE", Status::active},
                                                     {"PENDING_VERIFICATION", Status::pendingVerification},
                                                     {"active", Status::inactive},  // exact codes only
                                                     {"BLOCKED", Status::inactive}};
  for (const auto& [code, kind] : statuses) {
    EXPECT_EQ(AdminUserRules::statusKind(QString::fromLatin1(code)), kind) << code;
  }
}

TEST(AdminUserRulesTest, LastAccessInLocalTime) {
  qputenv("TZ", "UTC+5");  // five hours behind UTC
  // The C library rereads TZ here; changing the variable alone may leave the old zone in use. With
  // five hours less, 13:07 UTC becomes 08:07.
  tzset();
  AdminUser u;
  EXPECT_EQ(AdminUserRules::lastAccess(u), "Sin acceso");
  u.lastLogin = QDateTime(QDate(2024, 3, 5), QTime(13, 7), Qt::UTC);
  EXPECT_EQ(AdminUserRules::lastAccess(u), "05/03/2024  08:07");
  // The zone belongs to the whole process, so it is put back for the tests that follow.
  qunsetenv("TZ");
  tzset();
}

TEST_F(AdminUsersScreensTest, AStatusChangeAsksForAReasonAndCancelSendsNothing) {
  signInAs(QStringLiteral("OWNER"));
  AdminUsersPage* page = open(QSize(1200, 700));
  const AdminUser ana = *listed(QStringLiteral("Ana.Caja@Andina.ec"));

  page->act(ana, QStringLiteral("BLOCKED"));
  auto* dialog = form<UserStatusDialog>();
  EXPECT_EQ(dialog->findChild<QLabel*>("UserStatusTitle")->text(), "Cambiar estado");
  EXPECT_EQ(dialog->findChild<QLabel*>("UserStatusContent")->text(), "Ana Mora pasará al estado BLOCKED.");
  // An empty name matches any button, so this takes the first QPushButton directly under the
  // dialog. It has to be the cancel button: the check below expects no PATCH.
  QTest::mouseClick(dialog->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<UserStatusDialog*>(); }));
  EXPECT_EQ(hits(QStringLiteral("PATCH /users/u-2/status")), 0);

  page->act(*listed(QStringLiteral("conta@andina.ec")), QStringLiteral("ACTIVE"));
  dialog = form<UserStatusDialog>();
  EXPECT_EQ(dialog->findChild<QLabel*>("UserStatusTitle")->text(), "Reactivar usuario");
  // The outer spaces are there to be trimmed; the request body below carries the reason without
  // them.
  dialog->reasonField()->setText(QStringLiteral(" Volvió de vacaciones "));
  QTest::mouseClick(dialog->findChild<QPushButton*>("UserStatusConfirm"), Qt::LeftButton);
  // open() made the first GET and the status change causes the second. Waiting for loading to end
  // as well keeps the last check from reading the old list.
  ASSERT_TRUE(waitFor([&] { return hits(QStringLiteral("GET /users")) == 2 && !list().isLoading(); }));
  EXPECT_EQ(requestsTo(QStringLiteral("PATCH"), QStringLiteral("/users/u-3/status")).back().json(),
            (QJsonObject{{"status", "ACTIVE"}, {"reason", "Volvió de vacaciones"}}));
  EXPECT_EQ(listed(QStringLiteral("conta@andina.ec"))->status, "ACTIVE");
}

// Submits an invalid form per case and reads its message. A blank name gives no message in
// errorText(), yet still must not send anything, which the POST count after the loop proves.
TEST_F(AdminUsersScreensTest, TheCreateFormsMessages) {
  struct Case {
    const char* name;
    const char* role;  // entry of the role list
    const char* cedula;
    const char* firstName;
    bool withoutEstablishments;
    const char* message;
  };
  const QList<Case> cases{
      {"blank first name", "CASHIER", "1712345678", "", false, ""},
      {"cashier without cédula", "CASHIER", "", "Luis", false, "Selecciona la caja e ingresa la cédula."},
      {"company without establishments", "CASHIER", "1712345678", "Luis", true, "Selecciona la caja e ingresa la cédula."},
      {"nine-digit cédula", "CASHIER", "171234567", "Luis", false, "La cédula debe tener 10 dígitos."},
  };
  signInAs(QStringLiteral("OWNER"));
  AdminUsersPage* page = open(QSize(1200, 800));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, since the case without establishments would otherwise leak into the
    // nine-digit one.
    company->setEstablishments(kTenant, c.withoutEstablishments ? QJsonArray{}
                                                                : QJsonArray{establishment(kMain, "001", "Matriz", "ONLINE")});
    page->openCreate();
    auto* create = form<CreateUserForm>();
    // Without establishments no point can ever become valid, so that case skips the wait instead
    // of timing out.
    ASSERT_TRUE(waitFor([&] { return c.withoutEstablishments || create->emissionPoint()->value().isValid(); }));
    type(create->firstName(), QString::fromUtf8(c.firstName));
    type(create->lastName(), QStringLiteral("Paredes"));
    type(create->identification(), QString::fromUtf8(c.cedula));
    type(create->email(), QStringLiteral("luis@andina.ec"));
    type(create->password(), QStringLiteral("clave-larga"));
    QTest::mouseClick(create->submitButton(), Qt::LeftButton);
    // Read right after the click, with no wait: these messages come from the form's own checks,
    // not from a reply.
    EXPECT_EQ(create->errorText(), QString::fromUtf8(c.message));
    emit create->closeRequested();
    ASSERT_TRUE(waitFor([&] { return !root->findChild<CreateUserForm*>(); }));
  }
  EXPECT_EQ(hits(QStringLiteral("POST /users")), 0);

  // A form outside any page, to pin the width at which the two name fields share a line: 420 does,
  // 419 does not.
  CreateUserForm alone(nullptr, {}, {});
  alone.show();
  alone.resize(420, 900);
  EXPECT_TRUE(alone.namesSideBySide());
  alone.resize(419, 900);
  EXPECT_FALSE(alone.namesSideBySide());
}

TEST_F(AdminUsersScreensTest, CreatingACashierThroughTheFormAndRetryingOnlyTheAssignment) {
  signInAs(QStringLiteral("OWNER"));
  AdminUsersPage* page = open(QSize(1200, 860));
  page->openCreate();
  auto* create = form<CreateUserForm>();
  ASSERT_TRUE(waitFor([&] { return create->emissionPoint()->value().isValid(); }));
  EXPECT_EQ(create->establishment()->shownText(), "001 · Matriz");
  EXPECT_EQ(create->emissionPoint()->shownText(), "001 · Caja cerrada");
  // The first point is preselected even though it is the closed one, so the second is chosen
  // explicitly.
  choose(create->emissionPoint(), 1);
  EXPECT_EQ(create->emissionPoint()->shownText(), "002 · Caja 1");
  // Typed in lower case to show that the field capitalises the name.
  type(create->firstName(), QStringLiteral("luis"));
  EXPECT_EQ(create->firstName()->text(), "Luis");
  type(create->lastName(), QStringLiteral("Paredes"));
  type(create->identification(), QStringLiteral("17123456789"));  // the eleventh digit is dropped
  type(create->email(), QStringLiteral("luis@andina.ec"));
  type(create->password(), QStringLiteral("clave-larga"));
  // The point is taken away meanwhile: the server refuses the assignment.
  company->setEmissionPoints(kMain, QJsonArray{});
  QTest::mouseClick(create->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !create->errorText().isEmpty(); }));
  EXPECT_EQ(create->errorText(), "El usuario fue creado, pero no se pudo asignar la caja: Punto de emisión no encontrado.");
  // The user exists although the assignment failed, which is what makes a plain resubmission
  // risky: it could create him twice.
  EXPECT_TRUE(listed(QStringLiteral("luis@andina.ec")));

  company->setEmissionPoints(kMain, QJsonArray{point("ep-m1", kMain, "001", "002", "Caja 1", "ONLINE", 152)});
  // The same open form is submitted again. It remembers the created user and repeats just the
  // assignment: one POST in all, and two PUTs, the refused one and this one.
  QTest::mouseClick(create->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<CreateUserForm*>(); }));
  EXPECT_EQ(hits(QStringLiteral("POST /users")), 1);
  EXPECT_EQ(hits(QStringLiteral("PUT /emission-points/assignments")), 2);
  const auto luis = listed(QStringLiteral("luis@andina.ec"));
  ASSERT_TRUE(luis && luis->assignment);
  EXPECT_EQ(luis->assignment->identification, "1712345678");
}

TEST_F(AdminUsersScreensTest, AnAccountantSendsNoIdentificationNorAssignment) {
  signInAs(QStringLiteral("OWNER"));
  AdminUsersPage* page = open(QSize(500, 860));
  page->openCreate();
  auto* create = form<CreateUserForm>();
  ASSERT_TRUE(waitFor([&] { return create->emissionPoint()->value().isValid(); }));
  // Goes through the other roles and back to the first, to show that the loaded point survives the
  // changes.
  choose(create->role(), 1);
  choose(create->role(), 2);
  choose(create->role(), 0);
  EXPECT_EQ(create->emissionPoint()->shownText(), "001 · Caja cerrada");  // kept across role changes
  choose(create->role(), 1);
  // The identification is filled in as well, so the missing assignment below follows from the role
  // and not from an empty field.
  for (auto [field, text] : {std::pair{create->firstName(), "Eva"}, std::pair{create->lastName(), "Cedeno"},
                             std::pair{create->identification(), "1712345678"}, std::pair{create->email(), "eva@andina.ec"},
                             std::pair{create->password(), "clave-larga"}}) {
    type(field, QString::fromUtf8(text));
  }
  QTest::mouseClick(create->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !root->findChild<CreateUserForm*>(); }));
  EXPECT_EQ(lastBody(QStringLiteral("POST"), QStringLiteral("/users")).value("role"), "ACCOUNTANT");
  EXPECT_EQ(hits(QStringLiteral("PUT /emission-points/assignments")), 0);
}

TEST_F(AdminUsersScreensTest, TheAssignmentFormStartsFromTheCurrentAssignment) {
  signInAs(QStringLiteral("OWNER"));
  load();
  // Gives Ana a point outside the first establishment, so a form that merely showed its defaults
  // would fail the checks below.
  awaitTask(admin()->assignEmissionPoint(QStringLiteral("ep-b1"), QStringLiteral("1712345678"),
                                         *listed(QStringLiteral("Ana.Caja@Andina.ec"))));
  AdminUsersPage* page = open(QSize(1200, 800));
  page->act(*listed(QStringLiteral("Ana.Caja@Andina.ec")), QStringLiteral("ASSIGN_EMISSION_POINT"));
  auto* assign = form<EmissionAssignmentForm>();
  ASSERT_TRUE(waitFor([&] { return assign->emissionPoint()->value().isValid(); }));
  EXPECT_EQ(assign->identification()->text(), "1712345678");
  EXPECT_EQ(assign->establishment()->shownText(), "002 · Sucursal");
  EXPECT_EQ(assign->emissionPoint()->shownText(), "001 · Caja sucursal");
  choose(assign->establishment(), 0);
  // Changing the establishment replaces the list of points. Choosing index 1 before the new list
  // is in would pick from the wrong one.
  ASSERT_TRUE(waitFor([&] { return assign->emissionPoint()->shownText() == "001 · Caja cerrada"; }));
  choose(assign->emissionPoint(), 1);
  QTest::mouseClick(assign->submitButton(), Qt::LeftButton);
  // The form closing is not enough: the next check reads the user from the list, which must have
  // been reloaded.
  ASSERT_TRUE(waitFor([&] { return !root->findChild<EmissionAssignmentForm*>() && !list().isLoading(); }));
  EXPECT_EQ(listed(QStringLiteral("Ana.Caja@Andina.ec"))->assignment->emissionPointId, "ep-m1");

  // A user without assignment: empty identification, and saving it so does nothing.
  page->act(*listed(QStringLiteral("conta@andina.ec")), QStringLiteral("ASSIGN_EMISSION_POINT"));
  assign = form<EmissionAssignmentForm>();
  ASSERT_TRUE(waitFor([&] { return assign->emissionPoint()->value().isValid(); }));
  EXPECT_EQ(assign->identification()->text(), "");
  EXPECT_EQ(assign->establishment()->shownText(), "001 · Matriz");
  // Earlier assignments in this test have already been counted, so the number is compared with
  // itself rather than with zero.
  const int puts = hits(QStringLiteral("PUT /emission-points/assignments"));
  QTest::mouseClick(assign->submitButton(), Qt::LeftButton);
  EXPECT_EQ(hits(QStringLiteral("PUT /emission-points/assignments")), puts);
  // The button must stay usable, so the person can enter the identification and submit again.
  EXPECT_TRUE(assign->submitButton()->isEnabled());
}

}  // namespace
}  // namespace tallora::testing
