/*
 * Collects a new user's data and sends it through the callbacks given by the owner. start() loads
 * the establishments and then the points of the first one; picking another establishment loads its
 * points again. submit() checks the input, locks the form and hands copies to send(), which
 * unlocks it and then closes it or shows the error. The coroutines are static and hold the form
 * through a QPointer, tested before they touch it after a request, because the widget may be gone
 * by then.
 */
#include "features/users/presentation/widgets/create_user_form.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/users/data/repositories/admin_users_repository.h"
#include "features/users/domain/entities/user_created_without_assignment.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace tallora {
namespace {

// Form width in pixels from which both names share a row: at 420 they sit side by side, at 419
// they are stacked.
constexpr int kNamesSideBySide = 420;

// Skips whatever is not a digit and ignores digits past `max`: "17-1003 40659" with a `max` of 10
// gives "1710034065", losing the eleventh digit.
QString digitsOnly(const QString& text, int max) {
  QString digits;
  for (const QChar c : text) {
    if (c.isDigit() && digits.size() < max) digits += c;
  }
  return digits;
}

}  // namespace

CreateUserForm::CreateUserForm(std::shared_ptr<AdminUsersRepository> users, Create create, Assign assign, QWidget* parent)
    : UserFormFrame(MaterialIcons::personAdd, QStringLiteral("Agregar usuario"),
                    QStringLiteral("Configura su identidad, acceso y rol en la empresa."),
                    QStringLiteral("Crear usuario"), 520, parent),
      users_(std::move(users)),
      create_(std::move(create)),
      assign_(std::move(assign)),
      firstName_(new ProductFormField(QStringLiteral("Nombre"), MaterialIcons::person, this)),
      lastName_(new ProductFormField(QStringLiteral("Apellido"), MaterialIcons::badge, this)),
      identification_(new ProductFormField(QStringLiteral("Cédula"), MaterialIcons::fingerprint, this)),
      email_(new ProductFormField(QStringLiteral("Correo electrónico"), 0xe0e6 /* alternate_email */, this)),
      password_(new ProductFormField(QStringLiteral("Contraseña temporal"), MaterialIcons::lock, this)),
      role_(new ProductFormDropdown(QStringLiteral("Rol"), MaterialIcons::adminPanelSettings, this)),
      cashierSection_(new QWidget(this)),
      establishment_(new ProductFormDropdown(QStringLiteral("Establecimiento"), MaterialIcons::storefront, cashierSection_)),
      point_(new ProductFormDropdown(QStringLiteral("Caja / punto de emisión"), MaterialIcons::pointOfSale, cashierSection_)),
      names_(new QWidget(this)) {
  setObjectName(QStringLiteral("CreateUserForm"));
  body()->addWidget(sectionTitle(QStringLiteral("INFORMACIÓN PERSONAL"), this));
  auto* names = new QBoxLayout(QBoxLayout::LeftToRight, names_);
  names->setContentsMargins(0, 0, 0, 0);
  names->setSpacing(12);
  names->addWidget(firstName_);
  names->addWidget(lastName_);
  body()->addWidget(names_);
  for (ProductFormField* name : {firstName_, lastName_}) {
    name->setInputFilter([](const QString& text) {
      QString words = text;
      for (qsizetype i = 0; i < words.size(); ++i) {
        // Raises only the first letter of a word and leaves the rest as typed: "ana maría" becomes
        // "Ana María". The replacement is one character for one, so the length stays the same.
        if (i == 0 || words[i - 1].isSpace()) words[i] = words[i].toUpper();
      }
      return words;
    });
  }
  identification_->setHint(QStringLiteral("Ej. 1710034065"));
  identification_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  identification_->setInputFilter([](const QString& text) { return digitsOnly(text, 10); });
  body()->addWidget(identification_);

  body()->addWidget(sectionTitle(QStringLiteral("CREDENCIALES Y PERMISOS"), this));
  email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  body()->addWidget(email_);
  password_->lineEdit()->setEchoMode(QLineEdit::Password);
  password_->setHelperText(QStringLiteral("El usuario podrá restablecerla desde el acceso."));
  body()->addWidget(password_);
  // Each pair is the code kept in roleCode_ and sent with the user, then its label. roleCode_
  // starts as CASHIER, so that entry is the one selected at first.
  role_->setItems({{QStringLiteral("CASHIER"), QStringLiteral("Cajero")},
                   {QStringLiteral("ACCOUNTANT"), QStringLiteral("Contador")},
                   {QStringLiteral("OWNER"), QStringLiteral("Owner")}},
                  roleCode_);
  body()->addWidget(role_);
  connect(role_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    if (value.isValid()) roleCode_ = value.toString();
    showRole();
  });

  auto* cashier = new QVBoxLayout(cashierSection_);
  cashier->setContentsMargins(0, 0, 0, 0);
  cashier->setSpacing(12);
  cashier->addWidget(sectionTitle(QStringLiteral("CAJA Y PUNTO DE EMISIÓN"), cashierSection_));
  cashier->addWidget(establishment_);
  cashier->addWidget(point_);
  body()->addWidget(cashierSection_);
  // Both stay disabled until their lists arrive, as there is nothing to choose from before that.
  establishment_->setEnabled(false);
  point_->setEnabled(false);
  connect(establishment_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    // An invalid value keeps the current establishment and spares its points a reload.
    if (!value.isValid()) return;
    establishmentId_ = value.toString();
    runDetached(loadPoints(this, users_, *establishmentId_));
  });
  connect(point_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    if (value.isValid()) pointId_ = value.toString();
  });
  // No role has been chosen yet, so the cashier section and the error box must be matched to the
  // starting role here.
  showRole();
}

// The constructor sends no request: without this call pointId_ stays empty and a cashier cannot be
// submitted.
void CreateUserForm::start() { runDetached(loadEstablishments(this, users_)); }

bool CreateUserForm::namesSideBySide() const {
  return static_cast<QBoxLayout*>(names_->layout())->direction() == QBoxLayout::LeftToRight;
}

void CreateUserForm::resizeEvent(QResizeEvent* event) {
  UserFormFrame::resizeEvent(event);
  // The cast holds because the constructor gives names_ a QBoxLayout. Turning that layout keeps
  // the same two fields, so typed text survives a resize.
  static_cast<QBoxLayout*>(names_->layout())
      ->setDirection(width() >= kNamesSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool CreateUserForm::isCashier() const { return roleCode_ == QLatin1String("CASHIER"); }

void CreateUserForm::showRole() {
  // Hiding the section leaves establishmentId_ and pointId_ as they are, so going to another role
  // and back needs no new request.
  cashierSection_->setVisible(isCashier());
  // The error box sits below the emission point for a cashier, below the role otherwise.
  placeError(isCashier() ? cashierSection_ : role_);
}

// `users` is a shared copy, which keeps the repository alive until the reply even when the form is
// destroyed first.
QCoro::Task<> CreateUserForm::loadEstablishments(QPointer<CreateUserForm> self, std::shared_ptr<AdminUsersRepository> users) {
  std::optional<QList<AssignmentOption>> options;
  const std::exception_ptr failure = co_await settle(users->establishments(), options);
  if (!self) co_return;
  // `options` is filled only on success, so its being empty is the sign of failure. An empty list
  // is still a success: no id is set and no points are requested.
  if (!options) {
    self->setError(userMessageOf(failure));
    co_return;
  }
  if (!options->isEmpty()) self->establishmentId_ = options->first().id;
  self->establishment_->setItems(AssignmentOption::choices(*options), self->establishmentId_.value_or(QString()));
  // A user with another role can be submitted while this list is loading; enabling the field then
  // would unlock it in the middle of the save.
  self->establishment_->setEnabled(!self->saving_);
  if (self->establishmentId_) co_await loadPoints(self, users, *self->establishmentId_);
}

QCoro::Task<> CreateUserForm::loadPoints(QPointer<CreateUserForm> self, std::shared_ptr<AdminUsersRepository> users,
                                         QString establishmentId) {
  if (!self) co_return;
  // Numbers each load so that only the latest may fill the list. If A starts load 1 and B then
  // starts load 2, A's late reply finds pointsLoad_ at 2 and stops.
  const quint64 load = ++self->pointsLoad_;
  self->point_->setItems({}, {});
  self->point_->setEnabled(false);
  // Cleared before the wait, so a cashier cannot be submitted with a point of the previous
  // establishment while the new points load.
  self->pointId_.reset();
  std::optional<QList<AssignmentOption>> options;
  const std::exception_ptr failure =
      co_await settle(users->emissionPoints(establishmentId, QStringLiteral("Caja")), options);
  // A reply for an establishment chosen before the current one is dropped.
  if (!self || self->pointsLoad_ != load) co_return;
  if (!options) {
    self->setError(userMessageOf(failure));
    co_return;
  }
  if (!options->isEmpty()) self->pointId_ = options->first().id;
  self->point_->setItems(AssignmentOption::choices(*options), self->pointId_.value_or(QString()));
  self->point_->setEnabled(!self->saving_);
}

void CreateUserForm::submit() {
  if (saving_) return;
  for (ProductFormField* field : {email_, password_, firstName_, lastName_}) {
    // A blank or all-space value in one of these four fields ends the attempt before anything is
    // locked or sent.
    if (field->text().trimmed().isEmpty()) return;
  }
  NewAdminUser input{email_->text(), password_->text(), firstName_->text(), lastName_->text(), roleCode_, {}, {}};
  // Only a cashier carries an identification and a point; for other roles both stay empty, even if
  // a cédula was typed.
  if (isCashier()) {
    const QString cedula = identification_->text().trimmed();
    if (cedula.isEmpty() || !pointId_) {
      setError(QStringLiteral("Selecciona la caja e ingresa la cédula."));
      return;
    }
    // The input filter already cuts typed text at ten digits, so this stops shorter ones, such as
    // the nine of "171003406".
    if (cedula.size() != 10) {
      setError(QStringLiteral("La cédula debe tener 10 dígitos."));
      return;
    }
    input.identification = identification_->text();
    input.emissionPointId = pointId_;
  }
  // Set before the request starts, so a second submit() returns at its first line and a list
  // arriving meanwhile leaves its dropdown disabled.
  saving_ = true;
  setSaving(true);
  role_->setEnabled(false);
  establishment_->setEnabled(false);
  point_->setEnabled(false);
  runDetached(send(this, create_, assign_, std::move(input), created_));
}

// Takes its arguments by value because it runs on after submit() has returned; the callbacks stay
// usable even if the form is destroyed during the wait.
QCoro::Task<> CreateUserForm::send(QPointer<CreateUserForm> self, Create create, Assign assign, NewAdminUser input,
                                   std::optional<AdminUser> created) {
  std::exception_ptr failure;
  // `created` is empty on a first attempt and set after a failed assignment. submit() has checked
  // the point and the cédula for a cashier, so the fallbacks below are not reached from there.
  if (created && input.role == QLatin1String("CASHIER")) {
    // Created already: only the assignment is left to do.
    const QString pointId = input.emissionPointId.value_or(QString());
    const QString identification = input.identification.value_or(QString());
    failure = co_await settle(assign(pointId, identification, *created));
  } else {
    failure = co_await settle(create(input));
  }
  if (!self) co_return;
  self->saving_ = false;
  self->setSaving(false);
  // The role stays locked on a retry, since created_ is already set by the earlier attempt; the
  // catch below handles the attempt that sets it.
  self->role_->setEnabled(!self->created_);
  self->establishment_->setEnabled(true);
  self->point_->setEnabled(true);
  if (!failure) {
    emit self->closeRequested();
    co_return;
  }
  // An exception_ptr does not show its type, so it is thrown again to pick out the one failure
  // that still created a user. Other failures leave created_ as it was, and the next attempt
  // repeats the same request.
  try {
    std::rethrow_exception(failure);
  } catch (const UserCreatedWithoutAssignment& e) {
    self->created_ = e.user();
    // The user exists: who it is and its role can no longer change here.
    for (ProductFormField* field : {self->email_, self->password_, self->firstName_, self->lastName_}) {
      field->lineEdit()->setReadOnly(true);
    }
    self->role_->setEnabled(false);
  } catch (...) {
  }
  // Reached by both kinds of failure, so the message appears and the form stays open for another
  // try.
  self->setError(userMessageOf(failure));
}

}  // namespace tallora
