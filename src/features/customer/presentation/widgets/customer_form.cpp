/*
 * Builds a form that creates or edits a customer and opens it as a bottom sheet or a modal dialog.
 * The widgets hold the typed text, while progress and error messages live in the shared notifier:
 * user actions call it, its `changed` signal runs render(), and render() copies the state back
 * into the widgets. Lookups and saves run as detached static coroutines that hold the form through
 * a QPointer, so it may be deleted while they wait. Saving and cancelling both end in close(),
 * whose `finished` signal the presenter turns into the result its caller awaits.
 */
#include "features/customer/presentation/widgets/customer_form.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/customer/domain/entities/customer_identification_rule.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/form/form_error_reveal.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

using namespace customer_identification;

// Types whose number is typed with digits only. Passports and foreign identifications are left out
// because they may contain letters.
bool numericType(CustomerIdentificationType type) {
  return type == CustomerIdentificationType::ruc || type == CustomerIdentificationType::nationalId ||
         type == CustomerIdentificationType::finalConsumer;
}

// The switch has no default, so a compiler that checks switches can point out a newly added type
// without a hint. The empty string after it covers a value outside the enumerators.
QString hintOf(CustomerIdentificationType type) {
  switch (type) {
    case CustomerIdentificationType::ruc: return QStringLiteral("Ej. 1790012345001");
    case CustomerIdentificationType::nationalId: return QStringLiteral("Ej. 1712345678");
    case CustomerIdentificationType::passport: return QStringLiteral("Número de pasaporte");
    case CustomerIdentificationType::finalConsumer: return QStringLiteral("9999999999999");
    case CustomerIdentificationType::foreignIdentification: return QStringLiteral("Identificación del exterior");
  }
  return QString();
}

// Builds a hidden card with a fixed title and hands its message label back through `text`, which
// must not be null. The card and label belong to the widget tree; render() later fills the label
// and shows the card.
QFrame* errorCard(const QString& title, QLabel** text, QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setProperty("errorCard", true);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), card);
  icon->setFont(MaterialIcons::font(20));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  auto* heading = new QLabel(title, card);
  setTextStyle(heading, TextStyle::caption, TextWeight::semibold);
  *text = new QLabel(card);
  (*text)->setWordWrap(true);
  column->addWidget(heading);
  column->addWidget(*text);
  row->addLayout(column, 1);
  card->setVisible(false);
  return card;
}

}  // namespace

// Trims before checking, so a text of spaces alone counts as empty.
std::optional<QString> CustomerForm::requiredError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Este campo es obligatorio.");
  return std::nullopt;
}

std::optional<QString> CustomerForm::emailError(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return QStringLiteral("El correo electrónico es obligatorio.");
  static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@([^@\\s]+)$"));
  const QRegularExpressionMatch match = shape.match(text);
  const QString domain = match.hasMatch() ? match.captured(1) : QString();
  const qsizetype dot = domain.indexOf(u'.', 1);
  if (domain.isEmpty() || dot < 1 || dot >= domain.size() - 1) {
    // A full stop with something before and after it, anywhere in the domain.
    bool found = false;
    for (qsizetype i = 1; i + 1 < domain.size(); ++i) found = found || domain[i] == u'.';
    if (!found) return QStringLiteral("Ingresa un correo electrónico válido.");
  }
  return std::nullopt;
}

CustomerForm::CustomerForm(std::shared_ptr<CustomersNotifier> customers, std::optional<Customer> customer,
                           std::optional<QString> initialIdentification,
                           std::optional<CustomerIdentificationType> initialIdentificationType, QWidget* parent)
    : QWidget(parent), customers_(std::move(customers)), customer_(std::move(customer)) {
  setObjectName(QStringLiteral("CustomerForm"));
  const bool editing = customer_.has_value();
  // The edited customer's own type wins, then the caller's suggestion, then the national ID. A
  // customer whose type is not recognised falls through to the same two defaults.
  type_ = (customer_ ? customer_->identificationType() : std::nullopt)
              .value_or(initialIdentificationType.value_or(CustomerIdentificationType::nationalId));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  // Header.
  auto* header = new QHBoxLayout;
  auto* badge = new QLabel(MaterialIcons::glyph(editing ? MaterialIcons::editNote : MaterialIcons::personAdd), this);
  badge->setProperty("textRole", "iconTile");
  badge->setFont(MaterialIcons::font(24));
  badge->setFixedSize(48, 48);
  badge->setAlignment(Qt::AlignCenter);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title = new QLabel(editing ? QStringLiteral("Editar cliente") : QStringLiteral("Nuevo cliente"), this);
  title->setObjectName(QStringLiteral("CustomerFormTitle"));
  title->setProperty("textRole", "title");
  auto* subtitle = new QLabel(editing ? QStringLiteral("Actualiza la información del cliente.")
                                      : QStringLiteral("Registra la información del nuevo cliente."),
                              this);
  subtitle->setProperty("textRole", "muted");
  // Over two lines on a phone's width rather than cut.
  subtitle->setWordWrap(true);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  closeButton_ = new QToolButton(this);
  closeButton_->setProperty("variant", "icon");
  closeButton_->setToolTip(QStringLiteral("Cerrar"));
  closeButton_->setText(MaterialIcons::glyph(MaterialIcons::close));
  closeButton_->setFont(MaterialIcons::font(20));
  header->addWidget(badge);
  header->addSpacing(12);
  header->addLayout(titles, 1);
  header->addWidget(closeButton_, 0, Qt::AlignTop);
  column->addLayout(header);

  // Type and identification.
  typeField_ = new ProductFormDropdown(QStringLiteral("Tipo de identificación"), this);
  QList<std::pair<QVariant, QString>> types;
  const bool offerFinalConsumer = customer_ && customer_->isFinalConsumer();
  for (const CustomerIdentificationType type : all()) {
    // The final consumer type is offered only when the edited customer already is the final
    // consumer, so no other customer can be turned into it here.
    if (type == CustomerIdentificationType::finalConsumer && !offerFinalConsumer) continue;
    types.append({static_cast<int>(type), label(type)});
  }
  typeField_->setItems(types, static_cast<int>(type_));
  identification_ = new ProductFormField(QStringLiteral("Identificación"), MaterialIcons::badge, this);
  lookupButton_ = new QPushButton(QStringLiteral("SRI"), this);
  lookupButton_->setObjectName(QStringLiteral("SriLookupButton"));
  lookupButton_->setProperty("variant", "tonal");
  lookupButton_->setToolTip(QStringLiteral("Consultar información en el SRI"));
  identityRow_ = new QWidget(this);
  auto* identityLayout = new QGridLayout(identityRow_);
  identityLayout->setContentsMargins(0, 0, 0, 0);
  identityLayout->setHorizontalSpacing(12);
  auto* identificationArea = new QWidget(identityRow_);
  auto* areaRow = new QHBoxLayout(identificationArea);
  areaRow->setContentsMargins(0, 0, 0, 0);
  areaRow->addWidget(identification_, 1);
  areaRow->addWidget(lookupButton_, 0, Qt::AlignBottom);
  lookupButton_->setMinimumHeight(44);
  identityLayout->addWidget(typeField_, 0, 0, Qt::AlignTop);
  // relayout() finds the second block of this row and of the contact row with itemAt(1), so each
  // grid must hold exactly two items, added in this order. The field and its lookup button share
  // one widget for that reason.
  identityLayout->addWidget(identificationArea, 0, 1, Qt::AlignTop);
  column->addWidget(identityRow_);

  sriError_ = errorCard(QStringLiteral("No se pudo consultar el SRI"), &sriErrorText_, this);
  sriError_->setObjectName(QStringLiteral("SriLookupError"));
  column->addWidget(sriError_);

  name_ = new ProductFormField(QStringLiteral("Nombre / Razón social"), MaterialIcons::person, this);
  name_->setHint(QStringLiteral("Nombre completo o razón social"));
  name_->lineEdit()->setMaxLength(kNameMaxLength);
  address_ = new ProductFormField(QStringLiteral("Dirección"), MaterialIcons::locationOn, this);
  address_->setHint(QStringLiteral("Dirección principal del cliente"));
  column->addWidget(name_);
  column->addWidget(address_);

  email_ = new ProductFormField(QStringLiteral("Correo electrónico"), MaterialIcons::mail, this);
  email_->setHint(QStringLiteral("cliente@correo.com"));
  phone_ = new ProductFormField(QStringLiteral("Teléfono"), MaterialIcons::phone, this);
  phone_->setHint(QStringLiteral("Ej. 0987654321"));
  phone_->lineEdit()->setMaxLength(20);
  contactRow_ = new QWidget(this);
  auto* contactLayout = new QGridLayout(contactRow_);
  contactLayout->setContentsMargins(0, 0, 0, 0);
  contactLayout->setHorizontalSpacing(12);
  contactLayout->addWidget(email_, 0, 0, Qt::AlignTop);
  contactLayout->addWidget(phone_, 0, 1, Qt::AlignTop);
  column->addWidget(contactRow_);

  saveError_ = errorCard(QStringLiteral("No se pudo guardar"), &saveErrorText_, this);
  saveError_->setObjectName(QStringLiteral("CustomerSaveError"));
  column->addWidget(saveError_);

  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("CustomerFormDivider"));
  divider->setFixedHeight(1);
  column->addWidget(divider);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setProperty("variant", "text");
  primary_ = new QPushButton(this);
  primary_->setObjectName(QStringLiteral("CustomerFormPrimary"));
  primary_->setProperty("variant", "filled");
  actionsRow_ = new QWidget(this);
  column->addWidget(actionsRow_);
  column->addStretch(1);

  // The keys are the ones render() looks up in the notifier's field errors, so they must match the
  // names used there. The type dropdown is another class and is handled separately under "typeId".
  fields_ = {{QStringLiteral("identification"), identification_},
             {QStringLiteral("name"), name_},
             {QStringLiteral("address"), address_},
             {QStringLiteral("email"), email_},
             {QStringLiteral("phone"), phone_}};
  for (const auto& [key, field] : fields_) field->setObjectName(QStringLiteral("field-") + key);
  typeField_->setObjectName(QStringLiteral("field-typeId"));

  // The fields are filled before the signals are connected below, so prefilling cannot run this
  // form's change handlers and clear shared state.
  identification_->setText(customer_ ? customer_->identification : initialIdentification.value_or(QString()).trimmed());
  if (customer_) {
    name_->setText(customer_->name);
    address_->setText(customer_->address);
    email_->setText(customer_->email);
    phone_->setText(customer_->phone);
  }
  // Reads type_ when the check runs, not when it is installed, so a change of type needs no new
  // validator.
  identification_->setValidator([this](const QString& text) { return customerIdentificationError(customer_identification::code(type_), text); });
  name_->setValidator(&CustomerForm::requiredError);
  address_->setValidator(&CustomerForm::requiredError);
  email_->setValidator(&CustomerForm::emailError);
  phone_->setValidator(&CustomerForm::requiredError);
  configureIdentification();

  // Editing a field drops the server's message for it, since that message was about the old text.
  // The key is copied into the lambda because `key` only refers to an element of the list.
  for (const auto& [key, field] : fields_) {
    connect(field, &ProductFormField::changed, this, [this, key = key] { customers_->clearFieldError(key); });
  }
  connect(identification_, &ProductFormField::changed, this, &CustomerForm::onIdentificationChanged);
  connect(typeField_, &ProductFormDropdown::chosen, this,
          [this](const QVariant& value) { onTypeChosen(static_cast<CustomerIdentificationType>(value.toInt())); });
  connect(lookupButton_, &QPushButton::clicked, this, &CustomerForm::lookupSri);
  connect(primary_, &QPushButton::clicked, this, &CustomerForm::submit);
  connect(phone_, &ProductFormField::submitted, this, [this] {
    if (!isSaving()) submit();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { close(std::nullopt); });
  connect(closeButton_, &QToolButton::clicked, this, [this] { close(std::nullopt); });
  // The notifier is shared and can outlive the form; naming the form as receiver ends the
  // connection when the form is destroyed.
  connect(customers_.get(), &StateNotifierBase::changed, this, &CustomerForm::render);

  // Messages of an earlier form do not show in this one.
  QTimer::singleShot(0, this, [this] {
    customers_->clearMutationErrors();
    customers_->clearSriLookup();
  });
  // Needed even before the first resize: the actions row has no layout until relayout() gives it
  // one.
  relayout();
  render();
}

// Reads the shared state, so a save started elsewhere through the same notifier locks this form
// too.
bool CustomerForm::isSaving() const { return customers_->state().isCreating || customers_->state().isUpdating; }

// Adapts the identification field to type_, so it must run after each change of type_. QLineEdit
// cuts text beyond a new maximum: a 20-character passport number keeps its first 13 characters
// when the type becomes RUC.
void CustomerForm::configureIdentification() {
  const bool ruc = type_ == CustomerIdentificationType::ruc;
  identification_->setLabel(ruc ? QStringLiteral("RUC") : QStringLiteral("Identificación"));
  identification_->setHint(hintOf(type_));
  QLineEdit* edit = identification_->lineEdit();
  edit->setMaxLength(ruc ? 13 : 20);
  if (numericType(type_)) {
    // QLineEdit applies this validator to typing, not to text set by code, so the full check stays
    // with the validator installed in the constructor. The edit is its parent and frees it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  } else {
    edit->setValidator(nullptr);
  }
  lookupButton_->setVisible(ruc);
}

void CustomerForm::onTypeChosen(CustomerIdentificationType type) {
  // Also ends the call that can come back from applySriLookup(), which sets type_ before it moves
  // the dropdown.
  if (type == type_) return;
  type_ = type;
  configureIdentification();
  customers_->clearSriLookup();
  customers_->clearFieldError(QStringLiteral("typeId"));
  customers_->clearFieldError(QStringLiteral("identification"));
  render();
}

void CustomerForm::onIdentificationChanged() {
  customers_->clearFieldError(QStringLiteral("identification"));
  // A lookup result or error belongs to the number it was asked for, so it is dropped as soon as
  // the number changes. The render() that follows also re-evaluates whether the lookup button is
  // enabled.
  if (type_ == CustomerIdentificationType::ruc) customers_->clearSriLookup();
  render();
}

// Copies the notifier's state into the widgets without touching the typed text, so it can run at
// any time and any number of times.
void CustomerForm::render() {
  const CustomersState& state = customers_->state();
  const bool saving = isSaving();
  const bool lookingUp = state.isLookingUpSri;
  for (const auto& [key, field] : fields_) {
    field->setEnabled(!saving);
    field->setErrorText(state.fieldErrors.contains(key) ? std::optional<QString>(state.fieldErrors.value(key))
                                                        : std::nullopt);
  }
  typeField_->setEnabled(!saving);
  typeField_->setErrorText(state.fieldErrors.contains(QStringLiteral("typeId"))
                               ? std::optional<QString>(state.fieldErrors.value(QStringLiteral("typeId")))
                               : std::nullopt);
  // Uses the same 13-digit check as lookupSri(), on the trimmed text: "1790012345001" enables the
  // button, while 12 digits leave it disabled. A running lookup or save disables it as well.
  lookupButton_->setEnabled(!saving && !lookingUp && isIdentificationDigits(identification_->text().trimmed(), 13));
  lookupButton_->setText(lookingUp ? QStringLiteral("Consultando") : QStringLiteral("SRI"));
  lookupButton_->setToolTip(lookingUp ? QStringLiteral("Consultando información del SRI")
                                      : QStringLiteral("Consultar información en el SRI"));
  // The lookup error shows only while the type is RUC, and a blank message counts as no error, so
  // an empty card never appears.
  const bool sriFailed =
      type_ == CustomerIdentificationType::ruc && state.sriLookupError && !state.sriLookupError->trimmed().isEmpty();
  sriError_->setVisible(sriFailed);
  sriErrorText_->setText(sriFailed ? *state.sriLookupError : QString());
  const bool saveFailed = state.mutationError && !state.mutationError->trimmed().isEmpty();
  saveError_->setVisible(saveFailed);
  saveErrorText_->setText(saveFailed ? *state.mutationError : QString());
  primary_->setText(saving ? QStringLiteral("Guardando...")
                           : customer_ ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear cliente"));
  primary_->setEnabled(!saving);
  cancel_->setEnabled(!saving);
  closeButton_->setEnabled(!saving);
}

void CustomerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

// Side by side from 560 wide; the actions in one row from 420.
void CustomerForm::relayout() {
  // Taking the second block out and adding it again puts it back at index 1, so this can be
  // repeated on each resize.
  const bool wide = width() >= 560;
  for (QWidget* row : {identityRow_, contactRow_}) {
    auto* grid = static_cast<QGridLayout*>(row->layout());
    QWidget* second = grid->itemAt(1)->widget();
    grid->removeWidget(second);
    grid->addWidget(second, wide ? 0 : 1, wide ? 1 : 0, Qt::AlignTop);
    // Gives the identification more room than its type. In a form 620 wide, 560 remain after
    // margins and spacing, split at about 224 to 336 if the minimum sizes allow it; the contact
    // row is split evenly.
    grid->setColumnStretch(0, wide ? (row == identityRow_ ? 4 : 1) : 1);
    grid->setColumnStretch(1, wide ? (row == identityRow_ ? 6 : 1) : 0);
    grid->setVerticalSpacing(wide ? 0 : 16);
  }
  // A widget accepts a new layout only once the old one is gone. Deleting a layout leaves its
  // buttons alive, and on the first call there is none, which delete accepts.
  delete actionsRow_->layout();
  // A width of 0 means no size has been given yet and is treated as wide. In the narrow stack the
  // main button comes first, above the cancel button.
  if (width() >= 420 || width() == 0) {
    auto* row = new QHBoxLayout(actionsRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(primary_);
  } else {
    auto* stack = new QVBoxLayout(actionsRow_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(primary_);
    stack->addWidget(cancel_);
  }
}

bool CustomerForm::validate() {
  bool valid = true;
  // field->validate() stands before the && so that it runs even after an earlier failure; the
  // other way round, later fields would not show their messages.
  for (const auto& [key, field] : fields_) valid = field->validate() && valid;
  return valid;
}

void CustomerForm::lookupSri() {
  const QString ruc = identification_->text().trimmed();
  // With an incomplete number nothing is sent; the form's checks run instead and let the fields
  // show what is wrong.
  if (!isIdentificationDigits(ruc, 13)) {
    validate();
    return;
  }
  runDetached(runLookup(this, customers_, ruc));
}

// Static, with its arguments held by value: the coroutine keeps the notifier alive during the wait
// and notices through `self` that the form is gone.
QCoro::Task<> CustomerForm::runLookup(QPointer<CustomerForm> self, std::shared_ptr<CustomersNotifier> customers,
                                      QString ruc) {
  const std::optional<SriTaxpayerLookup> found = co_await customers->lookupSriTaxpayer(ruc);
  // A form can be closed but not yet deleted, so both are checked. When nothing is found the
  // fields stay as they are, and an error reaches the form through render().
  if (!self || self->closed_ || !found) co_return;
  self->applySriLookup(*found);
}

void CustomerForm::applySriLookup(const SriTaxpayerLookup& lookup) {
  if (type_ != CustomerIdentificationType::ruc) {
    // Set before the dropdown moves, so that onTypeChosen() sees no change if the dropdown reports
    // the new index.
    type_ = CustomerIdentificationType::ruc;
    typeField_->comboBox()->setCurrentIndex(typeField_->comboBox()->findData(static_cast<int>(type_)));
    configureIdentification();
  }
  identification_->setText(lookup.ruc);
  name_->setText(lookup.businessName);
  const std::optional<QString> address = lookup.suggestedAddress();
  // The typed address is replaced only when the lookup suggests one that is not blank, whereas
  // number and name are always overwritten.
  if (address && !address->trimmed().isEmpty()) address_->setText(address->trimmed());
  for (const char* key : {"typeId", "identification", "name", "address"}) {
    customers_->clearFieldError(QString::fromLatin1(key));
  }
  render();
}

void CustomerForm::submit() {
  // Keeps a second click or Enter from starting another save while one is running.
  if (isSaving()) return;
  if (!validate()) {
    FormErrorReveal::revealFirstError(this);
    return;
  }
  // Filled by position, as is the update data in runSave(), so a change in the order of either
  // struct's fields must be repeated here.
  const CustomerCreateData data{name_->text().trimmed(),    code(type_),           identification_->text().trimmed(),
                                address_->text().trimmed(), email_->text().trimmed(), phone_->text().trimmed()};
  runDetached(runSave(this, customers_, customer_, data));
}

// Updates when `edited` holds a customer, whose id is carried over, and creates otherwise. Without
// a saved customer it returns and leaves the form open, with the typed text kept for another try.
QCoro::Task<> CustomerForm::runSave(QPointer<CustomerForm> self, std::shared_ptr<CustomersNotifier> customers,
                                    std::optional<Customer> edited, CustomerCreateData data) {
  std::optional<Customer> saved;
  if (edited) {
    const CustomerUpdateData update{edited->id,   data.name,  data.typeId, data.identification,
                                    data.address, data.email, data.phone};
    saved = co_await customers->updateCustomer(*edited, update);
  } else {
    saved = co_await customers->createCustomer(data);
  }
  if (!self || !saved) co_return;
  self->close(saved);
}

void CustomerForm::close(const std::optional<Customer>& saved) {
  if (closed_) return;
  // Set before the signal, so a receiver that leads back into close() cannot make it emit twice.
  closed_ = true;
  emit finished(saved);
}

QCoro::Task<std::optional<Customer>> CustomerFormPresenter::show(
    QWidget* context, std::optional<Customer> customer, std::optional<QString> initialIdentification,
    std::optional<CustomerIdentificationType> initialIdentificationType) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  // Without a provider container there is no notifier to work on, so nothing opens and the caller
  // gets none.
  if (!container) co_return std::nullopt;
  if (initialIdentification && initialIdentification->trimmed().isEmpty()) initialIdentification.reset();
  if (initialIdentification) initialIdentification = initialIdentification->trimmed();
  const auto customers = container->read(customersProvider);
  QWidget* host = OverlayHost::of(context);
  if (host->width() < Breakpoints::kNarrowPage) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* form = new CustomerForm(customers, customer, initialIdentification, initialIdentificationType);
      QObject::connect(form, &CustomerForm::finished, form, [form](const std::optional<Customer>& saved) {
        AppBottomSheet::close(form, saved ? QVariant::fromValue(*saved) : QVariant());
      });
      return form;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // Closing without saving passes an empty QVariant, which does not convert to a customer and so
    // becomes none.
    if (result.canConvert<Customer>() && result.isValid()) co_return result.value<Customer>();
    co_return std::nullopt;
  }

  // A modal panel over a dark barrier; a tap outside does nothing.
  auto* background = new AssistantBackground(0.9);
  QScrollArea* scroll = AssistantBackground::addScrollArea(background);
  auto* form = new CustomerForm(customers, customer, initialIdentification, initialIdentificationType);
  scroll->setWidget(form);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("CustomerFormDialog"));
  // As tall as the form asks for, up to what the window gives: a short form
  // leaves no empty band under its buttons.
  dialog->setPanelSizer([form](QSize room) {
    constexpr int kWidth = 620;
    // Wrapped labels make the height depend on the width, so the form is asked for its height at
    // 620. If it wants 650, a room 900 high allows 792 and it gets 650; a room 600 high limits it
    // to 528, and the form scrolls.
    const int wanted = form->hasHeightForWidth() ? form->heightForWidth(kWidth) : form->sizeHint().height();
    return QSize(kWidth, std::min({wanted, int(room.height() * 0.88), 700}));
  });
  const auto answer = co_await firstAnswerOf(dialog, form, &CustomerForm::finished);
  co_return answer;
}

}  // namespace tallora
