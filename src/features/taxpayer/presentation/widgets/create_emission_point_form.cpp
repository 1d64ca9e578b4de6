/*
 * Shows the form that creates or edits an emission point, as a dialog on wide windows and as a
 * bottom sheet on narrow ones, and reports whether it was saved. Submitting checks the fields
 * locally, then awaits the notifier of the establishment. While that runs, the notifier's state
 * comes back through follow, which locks the inputs and shows server errors. The form closes
 * through its success callback, so a failed save leaves it open with the user's input. Both the
 * dialog and the form can be destroyed during an await, hence the guarded pointers.
 */
#include "features/taxpayer/presentation/widgets/create_emission_point_form.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/card_rows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoroSignal>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>

namespace tallora {
namespace {

// The key ties together the input, the value sent to the notifier and the server's error for that
// field.
struct SequenceField {
  QString label;
  QString key;
};

// The keys mix "sec" and "seq" and must be kept letter for letter. The form looks up an input for
// each key in emissionPointSequenceKeys() without a null check, so every key listed there needs an
// entry here or in the tests list.
const QList<SequenceField> kProduction{
    {QStringLiteral("Factura"), QStringLiteral("secInvoice")},
    {QStringLiteral("Liquidación"), QStringLiteral("seqLiquidation")},
    {QStringLiteral("Nota de crédito"), QStringLiteral("seqCredit")},
    {QStringLiteral("Nota de débito"), QStringLiteral("secDebit")},
    {QStringLiteral("Guía de remisión"), QStringLiteral("seqRemition")},
    {QStringLiteral("Retención"), QStringLiteral("seqRetention")},
};
// Labels repeat those of production, but the keys must differ, because one map holds the inputs of
// both lists.
const QList<SequenceField> kTests{
    {QStringLiteral("Factura"), QStringLiteral("secInvoiceTest")},
    {QStringLiteral("Liquidación"), QStringLiteral("seqLiquidationTest")},
    {QStringLiteral("Nota de crédito"), QStringLiteral("seqCreditTest")},
    {QStringLiteral("Nota de débito"), QStringLiteral("secDebitTest")},
    {QStringLiteral("Guía de remisión"), QStringLiteral("seqRemitionTest")},
    {QStringLiteral("Retención"), QStringLiteral("seqRetentionTest")},
};

// Returns a box without a parent; the caller's layout adopts it. The fields also come in without
// parents and become children of the box, which then owns them. A blank description adds no line.
QWidget* formSection(const QString& title, const QString& description, const QList<QWidget*>& fields) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("EmissionPointFormSection"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(textLabel(title, {TextStyle::emphasis, TextWeight::bold}, box));
  if (!description.trimmed().isEmpty()) {
    QLabel* line = textLabel(description, {TextStyle::caption, {}, CardColors::grey}, box);
    line->setWordWrap(true);
    column->addWidget(line);
  }
  for (QWidget* field : fields) {
    field->setParent(box);
    column->addWidget(field);
  }
  return box;
}

// The @ names are filled in from the theme before use. The invalid selector depends on the
// property set in refreshError, and the # selectors on the object names given to the buttons.
const QString kFormSheet = QStringLiteral(
    "QLineEdit { border: 1px solid @outline; border-radius: 8px; padding: 7px 9px; background: @surface; }"
    "QLineEdit:focus { border: 2px solid @accent; }"
    "QLineEdit[invalid=\"true\"] { border: 1.5px solid @error; }"
    "QComboBox { border: 1px solid @outline; border-radius: 8px; padding: 6px 9px; background: @surface; }"
    "QPushButton#SubmitEmissionPoint { background: @accent; color: @onAccent; border: none; border-radius: 10px;"
    "  padding: 10px 18px; font-weight: 600; }"
    "QPushButton#SubmitEmissionPoint:disabled { background: @onSurfaceDisabled; }"
    "QPushButton#CancelEmissionPoint { border: 1px solid @outline; border-radius: 10px; padding: 10px 18px; background: transparent; }");

}  // namespace

// ---- Field ----

EmissionPointFormField::EmissionPointFormField(const QString& label, const QString& hint, int maxLength,
                                               bool digitsOnly, Validator validator, QWidget* parent)
    : QWidget(parent), validator_(std::move(validator)) {
  setObjectName(QStringLiteral("EmissionPointFormField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  column->addWidget(textLabel(label, {TextStyle::note, TextWeight::semibold}, this));
  input_ = new QLineEdit(this);
  input_->setPlaceholderText(hint);
  // Zero means no length limit, as the name field uses.
  if (maxLength > 0) input_->setMaxLength(maxLength);
  if (digitsOnly) {
    // Blocks other characters while typing but accepts empty text; the required and exact-length
    // rules are left to the field's validator function.
    input_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), input_));
    input_->setInputMethodHints(Qt::ImhDigitsOnly);
  }
  column->addWidget(input_);
  error_ = textLabel(QString(), {TextStyle::caption, TextWeight::medium, CardColors::red}, this);
  error_->setObjectName(QStringLiteral("FieldError"));
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(error_);
  // textEdited fires for the user's typing and not for setText, so filling in initial values
  // neither shows messages nor reports an edit.
  connect(input_, &QLineEdit::textEdited, this, [this] {
    validate();
    emit edited();
  });
}

// isHidden reflects the label's own flag, so the message can be read even before the form is on
// screen.
QString EmissionPointFormField::errorText() const { return error_->isVisible() || !error_->isHidden() ? error_->text() : QString(); }

// Only the local rule decides the result. A server error still on display does not make the field
// invalid, so the user can submit the same value again.
bool EmissionPointFormField::validate() {
  validation_ = validator_ ? validator_(input_->text()) : std::nullopt;
  refreshError();
  return !validation_;
}

// Kept apart from the local result, so that validating does not erase it.
void EmissionPointFormField::setServerError(const std::optional<QString>& error) {
  serverError_ = error;
  refreshError();
}

void EmissionPointFormField::refreshError() {
  // The local message wins; the server's shows again once the local rule passes, unless it has
  // been cleared by then.
  const std::optional<QString> shown = validation_ ? validation_ : serverError_;
  error_->setText(shown.value_or(QString()));
  error_->setVisible(shown.has_value());
  input_->setProperty("invalid", shown.has_value());
  // Qt does not re-evaluate property selectors when a dynamic property changes; without this pair
  // the red border would not follow the error.
  input_->style()->unpolish(input_);
  input_->style()->polish(input_);
}

// ---- Form ----

std::optional<QString> CreateEmissionPointForm::_requiredValidator(const QString& value) {
  if (value.trimmed().isEmpty()) return QStringLiteral("Este campo es obligatorio.");
  return std::nullopt;
}

std::optional<QString> CreateEmissionPointForm::_threeDigitValidator(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Este campo es obligatorio.");
  // The count includes leading zeros: "001" passes, "1" does not.
  if (!QRegularExpression(QStringLiteral("^\\d{3}$")).match(trimmed).hasMatch()) {
    return QStringLiteral("Debe contener exactamente 3 dígitos.");
  }
  return std::nullopt;
}

std::optional<QString> CreateEmissionPointForm::_sequenceValidator(const QString& value) {
  const QString trimmed = value.trimmed();
  // The order picks the message: empty first, then non-digits, then length. "0000000001" has ten
  // digits and is refused, although its value is 1.
  if (trimmed.isEmpty()) return QStringLiteral("Este campo es obligatorio.");
  if (!QRegularExpression(QStringLiteral("^\\d+$")).match(trimmed).hasMatch()) return QStringLiteral("Solo se permiten números.");
  if (trimmed.size() > 9) return QStringLiteral("Debe contener máximo 9 dígitos.");
  return std::nullopt;
}

CreateEmissionPointForm::CreateEmissionPointForm(QString establishmentId, std::optional<EmissionPoint> emissionPoint,
                                                 std::function<void()> onSuccess, std::function<void()> onCancel,
                                                 QWidget* parent)
    : QWidget(parent),
      establishmentId_(std::move(establishmentId)),
      emissionPoint_(std::move(emissionPoint)),
      onSuccess_(std::move(onSuccess)),
      onCancel_(std::move(onCancel)) {
  setObjectName(QStringLiteral("CreateEmissionPointForm"));
  setStyleSheet(AppTheme::resolveStyleSheet(kFormSheet, AppTheme::themeOf(this)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 20);
  column->setSpacing(18);

  banner_ = textLabel(QString(), {TextStyle::note, TextWeight::medium, CardColors::red}, this);
  banner_->setObjectName(QStringLiteral("FormErrorBanner"));
  banner_->setWordWrap(true);
  AppTheme::setThemedStyleSheet(banner_, QStringLiteral("background: @refusedSoft; color: @refused; border-radius: 10px; padding: 10px;"));
  banner_->hide();
  column->addWidget(banner_);

  // Registers each input twice: by key, for lookups and server errors, and in creation order, so
  // that _submit can find the first invalid one. Fields must therefore be made in the order they
  // appear on screen. They have no parent until formSection adopts them.
  const auto makeField = [this](const QString& key, const QString& label, const QString& hint, int maxLength,
                                bool digits, EmissionPointFormField::Validator validator) {
    auto* field = new EmissionPointFormField(label, hint, maxLength, digits, std::move(validator));
    field->setProperty("key", key);
    fields_.insert(key, field);
    ordered_.append(field);
    // Editing a field drops the server's complaint about it from the shared state. The container
    // is looked up at that moment, and with none in reach nothing is cleared.
    connect(field, &EmissionPointFormField::edited, this, [this, key] {
      if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
        container->read(emissionPointsProvider(establishmentId_))->clearFieldError(key);
      }
    });
    return field;
  };
  auto* name = makeField(QStringLiteral("name"), QStringLiteral("Nombre"), QStringLiteral("Ej. Caja 1"), 0, false, _requiredValidator);
  auto* code = makeField(QStringLiteral("code"), QStringLiteral("Código"), QStringLiteral("001"), 3, true, _threeDigitValidator);
  auto* statusField = new QWidget;
  auto* statusColumn = new QVBoxLayout(statusField);
  statusColumn->setContentsMargins(0, 0, 0, 0);
  statusColumn->setSpacing(3);
  statusColumn->addWidget(textLabel(QStringLiteral("Estado"), {TextStyle::note, TextWeight::semibold}, statusField));
  status_ = new QComboBox(statusField);
  status_->setObjectName(QStringLiteral("StatusBox"));
  // The second argument is the stored code; the first is what the user sees.
  status_->addItem(QStringLiteral("Online"), QStringLiteral("ONLINE"));
  status_->addItem(QStringLiteral("Offline"), QStringLiteral("OFFLINE"));
  statusColumn->addWidget(status_);
  column->addWidget(formSection(QStringLiteral("Información general"),
                                QStringLiteral("Define la identificación y estado del punto de emisión."),
                                {name, code, statusField}));

  QList<QWidget*> production;
  for (const SequenceField& entry : kProduction) {
    production << makeField(entry.key, entry.label, QStringLiteral("000000001"), 9, true, _sequenceValidator);
  }
  QList<QWidget*> tests;
  for (const SequenceField& entry : kTests) {
    tests << makeField(entry.key, entry.label, QStringLiteral("000000001"), 9, true, _sequenceValidator);
  }
  // Both sections have stretch 1 and so share the width equally. resizeEvent later turns this same
  // layout and finds the separator by its object name.
  sequences_ = new QWidget(this);
  auto* sequenceLayout = new QBoxLayout(QBoxLayout::LeftToRight, sequences_);
  sequenceLayout->setContentsMargins(0, 0, 0, 0);
  sequenceLayout->setSpacing(20);
  sequenceLayout->addWidget(formSection(QStringLiteral("Secuenciales de producción"),
                                        QStringLiteral("Valores iniciales utilizados para los comprobantes emitidos en producción."),
                                        production),
                            1);
  auto* separator = new QFrame(sequences_);
  separator->setObjectName(QStringLiteral("SequenceSeparator"));
  separator->setFixedWidth(1);
  AppTheme::setThemedStyleSheet(separator, QStringLiteral("background: @divider;"));
  sequenceLayout->addWidget(separator);
  sequenceLayout->addWidget(formSection(QStringLiteral("Secuenciales de pruebas"),
                                        QStringLiteral("Valores utilizados cuando el ambiente se encuentra en pruebas."), tests),
                            1);
  column->addWidget(sequences_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setObjectName(QStringLiteral("CancelEmissionPoint"));
  submit_ = new QPushButton(editing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear punto de emisión"), this);
  submit_->setObjectName(QStringLiteral("SubmitEmissionPoint"));
  buttons->addWidget(cancel_);
  buttons->addWidget(submit_);
  column->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onCancel_) onCancel_();
  });
  // A slot cannot await, so the coroutine runs detached and has to cope with the form going away.
  connect(submit_, &QPushButton::clicked, this, [this] { runDetached(_submit()); });

  // Initial values.
  if (editing()) {
    name->input()->setText(emissionPoint_->name);
    code->input()->setText(emissionPoint_->code);
    statusValue_ = emissionPoint_->status.trimmed().toUpper();
    for (const QString& key : emissionPointSequenceKeys()) fields_.value(key)->input()->setText(emissionPointSequence(*emissionPoint_, key));
  } else {
    statusValue_ = QStringLiteral("ONLINE");
    // A new point starts every sequence, production and tests, at "001"; the nine-digit text is
    // just the placeholder.
    for (const QString& key : emissionPointSequenceKeys()) fields_.value(key)->input()->setText(QStringLiteral("001"));
  }
  // A status outside the two entries stays as it is until the user picks one.
  const int index = status_->findData(statusValue_);
  // findData gives -1 for an unknown status, which leaves the box blank while statusValue_ keeps
  // the original for saving.
  status_->setCurrentIndex(index);
  // activated reports the user's picks only, so setting the index from code never overwrites
  // statusValue_.
  connect(status_, &QComboBox::activated, this, [this](int chosen) {
    statusValue_ = status_->itemData(chosen).toString();
    if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
      container->read(emissionPointsProvider(establishmentId_))->clearFieldError(QStringLiteral("status"));
    }
  });
}

void CreateEmissionPointForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown many times, and this keeps it to one subscription. It waits for the
  // first show because the container is looked up from the widget, which may not be in its final
  // place during construction. If none is found, the next show tries again.
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscriptions_.push_back(container->listenState(
      emissionPointsProvider(establishmentId_), [this](const EmissionPointsState& state) { follow(state); }, true));
}

void CreateEmissionPointForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  auto* layout = static_cast<QBoxLayout*>(sequences_->layout());
  // From 600 pixels the sections sit side by side, and at 599 they stack. The separator is a
  // vertical line, so it is hidden when they stack.
  const bool wide = width() >= 600;
  layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  sequences_->findChild<QFrame*>(QStringLiteral("SequenceSeparator"))->setVisible(wide);
}

// Climbs to the nearest enclosing scroll area and leaves 24 pixels above or below the widget.
// Without a scroll area it does nothing.
void CreateEmissionPointForm::reveal(QWidget* widget) {
  for (QWidget* current = parentWidget(); current; current = current->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(current)) {
      scroll->ensureWidgetVisible(widget, 0, 24);
      return;
    }
  }
}

// Applies a state from the notifier to the whole form; editing and creating each watch their own
// busy flag and message.
void CreateEmissionPointForm::follow(const EmissionPointsState& state) {
  const bool busy = editing() ? state.isUpdating : state.isCreating;
  const std::optional<QString> error = editing() ? state.updateErrorMessage : state.creationErrorMessage;
  banner_->setText(error.value_or(QString()));
  // When fields carry their own errors, the general banner stays hidden.
  banner_->setVisible(error.has_value() && !state.hasFieldErrors());
  for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
    // Every field is updated, including those without an error, so a message that left the state
    // also leaves the screen.
    it.value()->setServerError(state.fieldError(it.key()));
    it.value()->input()->setEnabled(!busy);
  }
  status_->setEnabled(!busy);
  cancel_->setEnabled(!busy);
  submit_->setEnabled(!busy);
  submit_->setText(busy ? QStringLiteral("…")
                        : editing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear punto de emisión"));
}

QCoro::Task<> CreateEmissionPointForm::_submit() {
  // Focus is taken only from a widget inside this form; focus elsewhere in the app is left alone.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  EmissionPointFormField* firstInvalid = nullptr;
  // The loop does not stop at the first failure, so every invalid field shows its message at once.
  for (EmissionPointFormField* field : std::as_const(ordered_)) {
    if (!field->validate() && !firstInvalid) firstInvalid = field;
  }
  if (firstInvalid) {
    // The press answers where the user looks: the first message, scrolled into view.
    reveal(firstInvalid);
    firstInvalid->input()->setFocus();
    co_return;
  }
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) {
    banner_->setText(QStringLiteral("No se pudo guardar el punto de emisión. Cierra el formulario e inténtalo de nuevo."));
    banner_->show();
    reveal(banner_);
    co_return;
  }
  // The local shared pointer keeps the notifier alive during the await, even if the container
  // drops it meanwhile.
  const auto notifier = container->read(emissionPointsProvider(establishmentId_));
  // Values is filled by position, code before name, which is the reverse of their order on screen.
  EmissionPointsNotifier::Values values{fields_.value(QStringLiteral("code"))->input()->text().trimmed(),
                                        fields_.value(QStringLiteral("name"))->input()->text().trimmed(), statusValue_, {}};
  for (const QString& key : emissionPointSequenceKeys()) {
    values.sequences.append({key, fields_.value(key)->input()->text().trimmed()});
  }
  // The form may be deleted while the save runs. After the await, only this guarded pointer may be
  // used to reach members.
  const QPointer<CreateEmissionPointForm> self(this);
  bool saved = false;
  if (editing()) {
    saved = co_await notifier->updateEmissionPoint(emissionPoint_->id, std::move(values));
  } else {
    saved = co_await notifier->createEmissionPoint(std::move(values));
  }
  if (saved && self && self->onSuccess_) {
    // The callback may close and destroy the form, and its member function object too, so a local
    // copy is called. When the save fails nothing happens here; the message arrives through
    // follow.
    const auto success = self->onSuccess_;
    success();
  }
}

// ---- Presenter ----

namespace {

// Builds the title bar and the scrolling form shared by both presentations. The sheet flag changes
// the subtitle only. close receives true after a save and false from the cancel or close button.
QWidget* presentedForm(QString establishmentId, std::optional<EmissionPoint> point, bool sheet,
                       std::function<void(bool)> close) {
  // Taken now because the point is moved into the form further down.
  const bool editing = point.has_value();
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("EmissionPointFormFrame"));
  frame->setStyleSheet(AppTheme::resolveStyleSheet(QStringLiteral("QFrame#EmissionPointFormFrame { background: @surface; border-radius: 18px; }"),
                                                   AppTheme::light()));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(24, 18, 12, 12);
  auto* titles = new QVBoxLayout;
  titles->addWidget(
      textLabel(editing ? QStringLiteral("Editar punto de emisión") : QStringLiteral("Nuevo punto de emisión"),
                {TextStyle::amount}, frame));
  const QString subtitle =
      sheet ? (editing ? QStringLiteral("Actualiza los datos del punto de emisión.") : QStringLiteral("Configura los datos del punto de emisión."))
            : (editing ? QStringLiteral("Actualiza la identificación, estado y secuenciales del punto de emisión.")
                       : QStringLiteral("Configura la identificación y los secuenciales del nuevo punto de emisión."));
  QLabel* line = textLabel(subtitle, {TextStyle::note, {}, CardColors::grey}, frame);
  line->setWordWrap(true);
  titles->addWidget(line);
  head->addLayout(titles, 1);
  auto* closeButton = new QPushButton(MaterialIcons::glyph(CardGlyphs::close), frame);
  closeButton->setObjectName(QStringLiteral("CloseEmissionPointForm"));
  closeButton->setFont(MaterialIcons::font(22));
  closeButton->setFlat(true);
  closeButton->setToolTip(QStringLiteral("Cerrar"));
  QObject::connect(closeButton, &QPushButton::clicked, frame, [close] { close(false); });
  head->addWidget(closeButton, 0, Qt::AlignTop);
  column->addLayout(head);
  auto* divider = new QFrame(frame);
  divider->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider;"));
  column->addWidget(divider);
  auto* form = new CreateEmissionPointForm(std::move(establishmentId), std::move(point), [close] { close(true); },
                                           [close] { close(false); });
  // This is the scroll area that reveal finds when it climbs from the form; it also takes
  // ownership of the form.
  auto* scroll = new QScrollArea(frame);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(form);
  column->addWidget(scroll, 1);
  return frame;
}

QCoro::Task<bool> showDialog(QWidget* context, ProviderContainer* container, QString establishmentId,
                             std::optional<EmissionPoint> point) {
  // The dialog belongs to the window and is destroyed with it, so it is held through a guarded
  // pointer.
  QPointer<QDialog> dialog = new QDialog(context->window());
  // A window of its own, outside the view that holds the container.
  ProviderScope::bind(dialog, container);
  dialog->setObjectName(QStringLiteral("EmissionPointDialog"));
  dialog->setWindowTitle(point ? QStringLiteral("Editar punto de emisión") : QStringLiteral("Nuevo punto de emisión"));
  dialog->setModal(true);
  // A window of its own: the engine's window it belongs to carries no theme.
  AppTheme::apply(dialog, AppTheme::themeOf(context));
  const QSize window = context->window()->size();
  // A window 1200 wide and 1000 high gives a dialog of 900 by 880; one 800 wide would give 760.
  dialog->resize(std::min(900, window.width() - 40), int(window.height() * 0.88));
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  // Shared between the callback and this coroutine. It stays false if the dialog ends by any way
  // other than the form's callback, and it can still be read once the dialog is gone.
  auto saved = std::make_shared<bool>(false);
  QPointer<QDialog> target = dialog;
  layout->addWidget(presentedForm(std::move(establishmentId), std::move(point), false, [target, saved](bool done) {
    *saved = done;
    if (target) target->done(done ? QDialog::Accepted : QDialog::Rejected);
  }));
  // Ends too when the dialog goes with its window, never leaving this waiting.
  co_await openUntilClosed(dialog.data());
  co_return *saved;
}

}  // namespace

QCoro::Task<bool> CreateEmissionPointPresenter::show(QWidget* context, QString establishmentId,
                                                     std::optional<EmissionPoint> emissionPoint) {
  ProviderContainer* container = &ProviderScope::of(context);
  // The choice is made once, on opening; resizing the window later does not swap the dialog for a
  // sheet.
  if (context->window()->width() >= Breakpoints::kWideShell) {
    co_return co_await showDialog(context, container, std::move(establishmentId), std::move(emissionPoint));
  }
  // The close callback needs the widget that is still being built, so it gets this shared slot,
  // which is filled right after. The inner guarded pointer turns null if the content is destroyed,
  // and closing then does nothing.
  auto holder = std::make_shared<QPointer<QWidget>>();
  // Named before the await: a capturing lambda made inside the awaited call
  // is a temporary that GCC 12 destroys twice.
  AppBottomSheet::Builder builder = [establishmentId, emissionPoint, holder]() -> QWidget* {
    // The captured id and point are copied, not moved, so the builder keeps its own values intact.
    QWidget* content = presentedForm(establishmentId, emissionPoint, true, [holder](bool saved) {
      if (*holder) AppBottomSheet::close(*holder, saved);
    });
    *holder = content;
    return content;
  };
  const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
  // An invalid result, with no value passed on closing, counts as not saved.
  co_return result.isValid() && result.toBool();
}

}  // namespace tallora
