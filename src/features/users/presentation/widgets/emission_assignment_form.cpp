/*
 * Changes the establishment and emission point of a user who already exists. start() loads the
 * establishments behind a progress line, preselects one and goes on to its points; a new choice of
 * establishment reloads only the points. submit() locks the form and send() waits for the owner's
 * callback, then closes the form or shows the error. The coroutines reach the form through a
 * QPointer, since it may be destroyed while a request runs.
 */
#include "features/users/presentation/widgets/emission_assignment_form.h"

#include "core/async/detached.h"
#include "core/async/settle.h"
#include "core/network/user_message.h"
#include "features/users/data/repositories/admin_users_repository.h"
#include "features/users/presentation/widgets/user_identity.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/load_state_view.h"

#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tallora {
namespace {

// `preferred` when offered, else the first choice, else none.
std::optional<QString> choose(const QList<AssignmentOption>& options, const QString& preferred) {
  // The result is an offered id or nothing. With a and b on offer, a preferred b gives b, while a
  // preferred c gives a. An empty `preferred`, as for a user without an assignment, is never
  // matched and also leads to the first.
  for (const AssignmentOption& option : options) {
    if (!preferred.isEmpty() && option.id == preferred) return preferred;
  }
  if (options.isEmpty()) return std::nullopt;
  return options.first().id;
}

}  // namespace

EmissionAssignmentForm::EmissionAssignmentForm(std::shared_ptr<AdminUsersRepository> users, AdminUser user, Submit onSubmit,
                                               QWidget* parent)
    : UserFormFrame(MaterialIcons::pointOfSale, QStringLiteral("Punto de emisión"),
                    QStringLiteral("Asigna el establecimiento y la caja de trabajo."),
                    QStringLiteral("Guardar asignación"), 500, parent),
      users_(std::move(users)),
      user_(std::move(user)),
      onSubmit_(std::move(onSubmit)),
      progress_(new QWidget(this)),
      fields_(new QWidget(this)),
      identification_(new ProductFormField(QStringLiteral("Identificación del cajero"), MaterialIcons::fingerprint, fields_)),
      establishment_(new ProductFormDropdown(QStringLiteral("Establecimiento"), MaterialIcons::storefront, fields_)),
      point_(new ProductFormDropdown(QStringLiteral("Punto de emisión"), MaterialIcons::pointOfSale, fields_)) {
  setObjectName(QStringLiteral("EmissionAssignmentForm"));
  auto* tile = new QFrame(this);
  tile->setObjectName(QStringLiteral("AssignmentUserTile"));
  AppTheme::setThemedStyleSheet(tile, QStringLiteral("#AssignmentUserTile { background: @accentSoft; border-radius: 14px; }"));
  auto* tileRow = new QVBoxLayout(tile);
  tileRow->setContentsMargins(12, 10, 12, 10);
  tileRow->addWidget(new UserIdentity(user_, tile));
  // The tile sits outside fields_, so it stays visible while the establishments load.
  body()->addWidget(tile);

  auto* progressColumn = new QVBoxLayout(progress_);
  progressColumn->setContentsMargins(0, 40, 0, 40);
  QProgressBar* ring = LoadStateView::busyLine(progress_, 4);
  ring->setFixedWidth(120);
  progressColumn->addWidget(ring, 0, Qt::AlignHCenter);
  body()->addWidget(progress_);

  auto* fields = new QVBoxLayout(fields_);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);
  fields->addWidget(sectionTitle(QStringLiteral("DATOS DE ASIGNACIÓN"), fields_));
  identification_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  identification_->setInputFilter([](const QString& text) {
    QString digits;
    for (const QChar c : text) {
      // Takes up to 13 digits and skips other characters: "17-10" becomes "1710", and a fourteenth
      // digit is ignored.
      if (c.isDigit() && digits.size() < 13) digits += c;
    }
    return digits;
  });
  identification_->setText(user_.assignment ? user_.assignment->identification : QString());
  fields->addWidget(identification_);
  fields->addWidget(establishment_);
  fields->addWidget(point_);
  body()->addWidget(fields_);
  placeError(nullptr);
  connect(establishment_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    // An invalid value keeps the current establishment and its points.
    if (!value.isValid()) return;
    establishmentId_ = value.toString();
    runDetached(loadPoints(this, users_, *establishmentId_));
  });
  connect(point_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    if (value.isValid()) pointId_ = value.toString();
  });
  // The form starts in its loading state, with the fields hidden, before any request is made.
  setLoading(true);
}

// Must follow construction: only the reply to this request hides the progress line and shows the
// fields.
void EmissionAssignmentForm::start() { runDetached(loadEstablishments(this, users_)); }

// The flag and the two widgets change together here, so the progress line and the fields are not
// both shown.
void EmissionAssignmentForm::setLoading(bool loading) {
  loadingEstablishments_ = loading;
  progress_->setVisible(loading);
  fields_->setVisible(!loading);
}

QCoro::Task<> EmissionAssignmentForm::loadEstablishments(QPointer<EmissionAssignmentForm> self,
                                                         std::shared_ptr<AdminUsersRepository> users) {
  std::optional<QList<AssignmentOption>> options;
  const std::exception_ptr failure = co_await settle(users->establishments(), options);
  if (!self) co_return;
  // Done before the result is examined, so that a failure also ends the progress line. The fields
  // then appear without choices, and submit() does nothing while pointId_ is empty.
  self->setLoading(false);
  if (!options) {
    self->setError(userMessageOf(failure));
    co_return;
  }
  // Keeps the user's establishment if it is still offered; otherwise the first one is preselected,
  // and with an empty list no points are requested.
  self->establishmentId_ =
      choose(*options, self->user_.assignment ? self->user_.assignment->establishmentId : QString());
  self->establishment_->setItems(AssignmentOption::choices(*options), self->establishmentId_.value_or(QString()));
  if (self->establishmentId_) co_await loadPoints(self, users, *self->establishmentId_);
}

QCoro::Task<> EmissionAssignmentForm::loadPoints(QPointer<EmissionAssignmentForm> self,
                                                 std::shared_ptr<AdminUsersRepository> users, QString establishmentId) {
  if (!self) co_return;
  // Takes a new number for each load. When a second choice raises it from 1 to 2, the reply to
  // load 1 no longer matches and is dropped, whichever comes back first.
  const quint64 load = ++self->pointsLoad_;
  self->point_->setItems({}, {});
  self->point_->setEnabled(false);
  // Emptied before the wait, which also blocks submit() until the new points have arrived.
  self->pointId_.reset();
  std::optional<QList<AssignmentOption>> options;
  const std::exception_ptr failure = co_await settle(
      users->emissionPoints(establishmentId, QStringLiteral("Punto de emisión")), options);
  // A reply for an establishment chosen before the current one is dropped.
  if (!self || self->pointsLoad_ != load) co_return;
  self->point_->setEnabled(!self->saving_);
  if (!options) {
    self->setError(userMessageOf(failure));
    co_return;
  }
  // The assigned point is found when the list offers it. With P7 assigned, a list of P5 and P7
  // selects P7; after a switch to an establishment offering P1 and P2, P1 is selected.
  self->pointId_ = choose(*options, self->user_.assignment ? self->user_.assignment->emissionPointId : QString());
  self->point_->setItems(AssignmentOption::choices(*options), self->pointId_.value_or(QString()));
}

void EmissionAssignmentForm::submit() {
  // A missing pointId_ covers points still loading, a failed load and an empty list alike. The
  // establishment needs no check, as only the point and the identification are sent.
  if (saving_ || identification_->text().trimmed().isEmpty() || !pointId_) return;
  saving_ = true;
  setSaving(true);
  establishment_->setEnabled(false);
  point_->setEnabled(false);
  // Copies are passed, so later changes to the form do not alter a request under way.
  runDetached(send(this, onSubmit_, *pointId_, identification_->text()));
}

QCoro::Task<> EmissionAssignmentForm::send(QPointer<EmissionAssignmentForm> self, Submit onSubmit, QString pointId,
                                           QString identification) {
  // settle() hands back a failure as a value, so the unlocking below runs for both outcomes.
  const std::exception_ptr failure = co_await settle(onSubmit(pointId, identification));
  if (!self) co_return;
  self->saving_ = false;
  self->setSaving(false);
  self->establishment_->setEnabled(true);
  self->point_->setEnabled(true);
  if (!failure) {
    emit self->closeRequested();
    co_return;
  }
  // The form stays open with the chosen values, ready for another attempt.
  self->setError(userMessageOf(failure));
}

}  // namespace tallora
