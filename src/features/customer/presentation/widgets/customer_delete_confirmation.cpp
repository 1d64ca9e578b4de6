/*
 * Asks for confirmation before a customer is deleted, in a bottom sheet when the host is narrow
 * and in a dialog otherwise. CustomerDeletePresenter::show() builds the confirmation widget, ties
 * its deleted and cancelled signals to closing the container, and yields true after a deletion and
 * nullopt in the other cases. The widget starts the deletion through the shared notifier and takes
 * its buttons and error text from the notifier's state. A failed attempt emits no signal, so the
 * widget stays open for another try.
 */
#include "features/customer/presentation/widgets/customer_delete_confirmation.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// `role` names a dynamic property that is set to true for the style sheet to select the box by.
// `label` receives the message label when the caller wants to change the text later; null is
// allowed for a fixed text.
QFrame* messageBox(char16_t glyph, ColorRole colour, const QString& text, const char* role, QLabel** label,
                   QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setProperty(role, true);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  auto* icon = new QLabel(MaterialIcons::glyph(glyph), box);
  icon->setFont(MaterialIcons::font(20));
  // Its own sheet: the error box's rule for its labels would outrank a colour by role.
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1;").arg(roleName(colour)));
  auto* message = new QLabel(text, box);
  message->setWordWrap(true);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(message, 1);
  if (label) *label = message;
  return box;
}

}  // namespace

// Both arguments are moved into members, so the body has to read customer_ and customers_, never
// the parameters.
CustomerDeleteConfirmation::CustomerDeleteConfirmation(std::shared_ptr<CustomersNotifier> customers, Customer customer,
                                                       CustomerDeleteConfirmationPresentation presentation,
                                                       QWidget* parent)
    : QWidget(parent), customers_(std::move(customers)), customer_(std::move(customer)) {
  setObjectName(QStringLiteral("CustomerDeleteConfirmation"));
  const bool dialog = presentation == CustomerDeleteConfirmationPresentation::dialog;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(dialog ? 24 : 20, dialog ? 24 : 8, dialog ? 24 : 20, dialog ? 24 : 20);
  column->setSpacing(14);

  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::deleteOutline), this);
  icon->setFont(MaterialIcons::font(24));
  icon->setFixedSize(48, 48);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: @error; background: @errorContainer; border-radius: 14px;"));
  column->addWidget(icon, 0, Qt::AlignLeft);
  auto* title = new QLabel(QStringLiteral("Eliminar cliente"), this);
  setTextStyle(title, TextStyle::amount);
  column->addWidget(title);
  auto* text = new QLabel(QStringLiteral("Esta acción eliminará el cliente seleccionado y no se puede deshacer."), this);
  text->setProperty("textRole", "muted");
  text->setWordWrap(true);
  column->addWidget(text);

  auto* card = new QFrame(this);
  card->setProperty("outlinedBox", true);
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(14, 12, 14, 12);
  cardRow->setSpacing(12);
  auto* person = new QLabel(MaterialIcons::glyph(MaterialIcons::personOutline), card);
  person->setFont(MaterialIcons::font(24));
  auto* lines = new QVBoxLayout;
  auto* name = new QLabel(customer_.name, card);
  name->setObjectName(QStringLiteral("DeleteCustomerName"));
  name->setWordWrap(true);
  setTextStyle(name, TextStyle::caption, TextWeight::semibold);
  // Without a known type the general word takes the label's place, so the number never stands
  // alone.
  const auto type = customer_.identificationType();
  auto* identification =
      new QLabel((type ? customer_identification::label(*type) : QStringLiteral("Identificación")) +
                     QStringLiteral(" · ") + customer_.identification,
                 card);
  identification->setObjectName(QStringLiteral("DeleteCustomerIdentification"));
  identification->setProperty("textRole", "muted");
  lines->addWidget(name);
  lines->addWidget(identification);
  cardRow->addWidget(person, 0, Qt::AlignTop);
  cardRow->addLayout(lines, 1);
  column->addWidget(card);

  if (customer_.isFinalConsumer()) {
    column->addWidget(messageBox(MaterialIcons::warningAmber, ColorRole::warning,
                                 QStringLiteral("Consumidor Final es un cliente protegido y no puede eliminarse."),
                                 "warningCard", nullptr, this));
  }
  // The error box is always built, with an empty text; render() shows or hides it and fills it
  // through errorText_.
  error_ = messageBox(MaterialIcons::error, ColorRole::error, QString(), "errorCard", &errorText_, this);
  error_->setObjectName(QStringLiteral("DeleteError"));
  column->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setProperty("variant", "text");
  // Created without text or icon, since render() sets both depending on whether a deletion is
  // running.
  delete_ = new QPushButton(this);
  delete_->setObjectName(QStringLiteral("DeleteCustomerButton"));
  delete_->setProperty("variant", "danger");
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  column->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, &CustomerDeleteConfirmation::cancelled);
  connect(delete_, &QPushButton::clicked, this, &CustomerDeleteConfirmation::confirm);
  connect(customers_.get(), &StateNotifierBase::changed, this, &CustomerDeleteConfirmation::render);
  // Has to come last: render() uses the error box and both buttons without testing them. The call
  // also picks up a state the notifier already had before this widget was listening.
  render();
}

// Derives everything from the notifier's state and keeps none of its own, so it can run at any
// time and in any order. While a deletion runs both buttons are disabled. An error made up of
// blanks counts as none.
void CustomerDeleteConfirmation::render() {
  const CustomersState& state = customers_->state();
  const bool deleting = state.isDeleting;
  const bool failed = state.mutationError && !state.mutationError->trimmed().isEmpty();
  error_->setVisible(failed);
  // The optional is dereferenced only when `failed` has shown that it holds a value.
  errorText_->setText(failed ? *state.mutationError : QString());
  cancel_->setEnabled(!deleting);
  delete_->setEnabled(!deleting && !customer_.isFinalConsumer());
  delete_->setText(deleting ? QStringLiteral("Eliminando...") : QStringLiteral("Eliminar"));
  delete_->setIcon(deleting ? QIcon() : MaterialIcons::icon(MaterialIcons::deleteOutline, ColorRole::onAccent));
}

// Repeats the conditions that disable the button, so a call that does not come from a click can
// neither delete the final consumer nor start a second deletion.
void CustomerDeleteConfirmation::confirm() {
  if (customer_.isFinalConsumer() || customers_->state().isDeleting) return;
  runDetached(runDelete(this, customers_, customer_.id));
}

// Static, with its own copies of the notifier pointer and the id, because the widget may be gone
// before the deletion ends. In that case the QPointer is null and no signal is emitted.
QCoro::Task<> CustomerDeleteConfirmation::runDelete(QPointer<CustomerDeleteConfirmation> self,
                                                    std::shared_ptr<CustomersNotifier> customers, QString id) {
  const bool done = co_await customers->deleteCustomer(id);
  if (self && done) emit self->deleted();
}

// Gives nullopt without showing anything for the final consumer, for a null context and when no
// provider container is found. The customer is taken by value because the coroutine outlives the
// call that started it.
QCoro::Task<std::optional<bool>> CustomerDeletePresenter::show(QWidget* context, Customer customer) {
  if (customer.isFinalConsumer()) co_return std::nullopt;
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return std::nullopt;
  const auto customers = container->read(customersProvider);
  QWidget* host = OverlayHost::of(context);
  // The width of the overlay host decides, not that of `context`, and it is read once: resizing
  // later does not turn a sheet into a dialog.
  if (host->width() < Breakpoints::kNarrowPage) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* confirmation =
          new CustomerDeleteConfirmation(customers, customer, CustomerDeleteConfirmationPresentation::bottomSheet);
      // Closing with true is what makes the awaited result count as a deletion. Cancelling closes
      // without a value, which toBool() reads as false, and so ends in nullopt.
      QObject::connect(confirmation, &CustomerDeleteConfirmation::deleted, confirmation,
                       [confirmation] { AppBottomSheet::close(confirmation, true); });
      QObject::connect(confirmation, &CustomerDeleteConfirmation::cancelled, confirmation,
                       [confirmation] { AppBottomSheet::close(confirmation); });
      return confirmation;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    if (result.toBool()) co_return true;
    co_return std::nullopt;
  }
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* confirmation = new CustomerDeleteConfirmation(customers, customer, CustomerDeleteConfirmationPresentation::dialog);
  inner->addWidget(confirmation);
  // A tap outside dismisses it, even while the deletion runs; the deletion
  // still completes in the notifier.
  auto* dialog = new BarrierDialog(host, panel, true);
  dialog->setObjectName(QStringLiteral("CustomerDeleteDialog"));
  dialog->setPanelSize(480);
  std::optional<bool> outcome;
  // `outcome` is captured by reference, which works because it lives in the coroutine's frame
  // while openUntilClosed() is awaited below. It is set before accept(), so the value is in place
  // when the coroutine goes on.
  QObject::connect(confirmation, &CustomerDeleteConfirmation::deleted, dialog, [&, dialog] {
    outcome = true;
    dialog->accept();
  });
  // Rejecting leaves `outcome` empty, the same result as a dismissal by a tap outside.
  QObject::connect(confirmation, &CustomerDeleteConfirmation::cancelled, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
