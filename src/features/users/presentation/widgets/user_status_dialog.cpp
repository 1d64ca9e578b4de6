/*
 * Asks for a reason before a user's status changes and hands it back, without changing the user
 * itself. ask builds the panel, puts it in a dialog and suspends until that closes. The panel's
 * buttons only emit confirmed or cancelled, and ask turns these into an answer with accept, or
 * into reject.
 */
#include "features/users/presentation/widgets/user_status_dialog.h"

#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

UserStatusDialog::UserStatusDialog(const AdminUser& user, const QString& status, QWidget* parent)
    : QFrame(parent), reason_(new ProductFormField(QStringLiteral("Motivo"), 0, this)) {
  setObjectName(QStringLiteral("AppDialogPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(12);
  auto* title = new QLabel(status == QLatin1String("ACTIVE") ? QStringLiteral("Reactivar usuario")
                                                            : QStringLiteral("Cambiar estado"),
                           this);
  title->setObjectName(QStringLiteral("UserStatusTitle"));
  title->setProperty("textRole", "title");
  column->addWidget(title);
  // The status appears as it was passed in, for example "pasará al estado INACTIVE."
  auto* content = new QLabel(user.fullName() + QStringLiteral(" pasará al estado ") + status + u'.', this);
  content->setObjectName(QStringLiteral("UserStatusContent"));
  content->setWordWrap(true);
  column->addWidget(content);
  reason_->setObjectName(QStringLiteral("UserStatusReason"));
  reason_->setLines(1, 3);
  reason_->setHint(QStringLiteral("Describe brevemente la razón"));
  column->addWidget(reason_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setProperty("variant", "text");
  auto* confirm = new QPushButton(QStringLiteral("Confirmar"), this);
  confirm->setObjectName(QStringLiteral("UserStatusConfirm"));
  confirm->setProperty("variant", "filled");
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &UserStatusDialog::cancelled);
  // The reason is read at the click and passed on as the field gives it; an empty one is not
  // refused here.
  connect(confirm, &QPushButton::clicked, this, [this] { emit confirmed(reason_->text()); });
}

// user and status are taken by value, so they live in the coroutine's frame and a caller's
// temporaries need not outlast the wait.
QCoro::Task<std::optional<QString>> UserStatusDialog::ask(QWidget* context, AdminUser user, QString status) {
  auto* panel = new UserStatusDialog(user, status);
  auto* dialog = new BarrierDialog(OverlayHost::of(context), panel, true);
  dialog->setObjectName(QStringLiteral("UserStatusDialog"));
  dialog->setPanelSize(440);
  // Lives in the coroutine's frame through the wait below, which is why the lambda can hold it by
  // reference.
  std::optional<QString> answer;
  QObject::connect(panel, &UserStatusDialog::confirmed, dialog, [&answer, dialog](const QString& reason) {
    // Set before accept, because closing the dialog lets the coroutine go on and read it.
    answer = reason;
    dialog->accept();
  });
  QObject::connect(panel, &UserStatusDialog::cancelled, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
  // Confirming without a text returns an empty string, not nullopt, so a caller can tell it from a
  // cancel.
  co_return answer;
}

}  // namespace tallora
