/*
 * Paints the status pill of a tax, and builds, validates and saves the form that creates or edits
 * one. The presenter chooses a bottom sheet or a modal panel by the host's width, puts the form
 * inside and turns its finished signal into the awaited result. The form works through a shared
 * notifier: submitting validates the fields and starts a detached save, and every change the
 * notifier signals renders the form again. A refused save leaves the form open, and its messages
 * come back through the notifier's state, either under a field or in the card at the top.
 */
#include "features/tax/presentation/widgets/tax_form.h"

#include "core/text/decimal_input.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/form/form_heading.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/painted_elision.h"
#include "presentation/widgets/progress_ring.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr char16_t kBank = 0xe84f;

QString typeLabel(TaxType type) { return taxTypeValue(type); }

// Keeps the dialog as tall as the form needs, up to `cap`, as messages come
// and go.
class FitDialogToForm : public QObject {
 public:
  // The dialog is the parent, so the filter dies with it and the caller keeps no pointer. Fitting
  // once here gives the panel its size before the first layout request arrives.
  FitDialogToForm(BarrierDialog* dialog, QWidget* form, int width, int cap)
      : QObject(dialog), dialog_(dialog), form_(form), width_(width), cap_(cap) {
    form->installEventFilter(this);
    fit();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter sees the event before the form does, so the measuring waits one event-loop turn,
    // until the form has handled the request. Passing this as context drops the call if the filter
    // is destroyed first.
    if (watched == form_ && event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, [this] { fit(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the panel's
    // own width; the size hint alone could be measured at another width.
    const int wanted = form_->layout() ? form_->layout()->totalHeightForWidth(width_) : form_->sizeHint().height();
    // The taller of the two measures plus 2 pixels, limited by the cap. With a cap of 760, a form
    // needing 500 gets 502 and one needing 800 gets 760, the rest being reached by scrolling.
    dialog_->setPanelSize(width_, std::min(cap_, std::max(wanted, form_->sizeHint().height()) + 2));
  }

  BarrierDialog* dialog_;
  QWidget* form_;
  int width_;
  int cap_;
};

}  // namespace

// ---- status badge ----

TaxStatus::TaxStatus(bool status, QWidget* parent) : QWidget(parent), status_(status) {
  setObjectName(QStringLiteral("TaxStatus"));
  setTextStyle(this, TextStyle::caption, TextWeight::semibold);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Left inset 8, dot 7, gap 6, the word, then 10 on the right: a word 40 pixels wide makes a pill
// of 71. paintEvent repeats these numbers, so change both together.
QSize TaxStatus::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 8 + 7 + 6 + 10, 22}; }

// Painted, so its colours follow the theme it is shown in.
void TaxStatus::paintEvent(QPaintEvent*) {
  const QColor colour = roleColor(status_ ? ColorRole::authorized : ColorRole::onSurfaceVariant, this);
  const QColor fill = roleColor(status_ ? ColorRole::authorizedSoft : ColorRole::onSurfaceFaint, this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSize size = sizeHint();
  // Centres the pill when a layout makes the widget taller than its hint: a height of 30 puts the
  // top at 4. The radius of 11 is half of the 22 pixel height, which makes the ends round.
  const QRectF pill(0, (height() - size.height()) / 2.0, size.width(), size.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(pill, 11, 11);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(8, pill.center().y() - 3.5, 7, 7));
  painter.setPen(colour);
  // The word starts at 21, after inset, dot and gap. If the widget is narrower than the hint, its
  // real width counts: at 51 pixels, 30 are left for the word and a longer one is elided.
  const QRectF words(8 + 7 + 6, pill.top(), std::min(size.width(), width()) - 21, pill.height());
  painter.drawText(words, Qt::AlignVCenter | Qt::AlignLeft, elideToPaint(this, fontMetrics(), text(), int(words.width())));
}

QString TaxStatus::text() const { return status_ ? QStringLiteral("Activo") : QStringLiteral("Inactivo"); }

// ---- section ----

TaxFormSection::TaxFormSection(const QList<QWidget*>& children, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  QLabel* heading = textLabel(QStringLiteral("Información general"), {TextStyle::emphasis, TextWeight::bold}, this);
  auto* help = new QLabel(QStringLiteral("Configura la identificación y tarifa del impuesto."), this);
  help->setProperty("textRole", "muted");
  help->setWordWrap(true);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(heading);
  titles->addWidget(help);
  column->addLayout(titles);
  // Adding a widget to this layout also makes the section its parent, whatever parent it was
  // created with.
  for (QWidget* child : children) column->addWidget(child);
}

// ---- form ----

QString TaxForm::feeText(double fee) { return decimalFieldText(fee); }

// The fee validator and submit both read the text through this function, so what the field accepts
// is exactly what gets saved. An empty result means the text is not a usable fee.
std::optional<double> TaxForm::parseFee(const QString& text) {
  // A percentage, or an IRBPNR's amount per unit: three whole digits and four
  // decimals at most, so "2.750" can only be 2.75.
  return readDecimal(text, DecimalLimits::percentage()).number();
}

// A given tax puts the form in edit mode for its whole life; without one it creates. The type
// shown comes from the notifier and not from the tax, so the caller must pass the notifier of that
// tax's type.
TaxForm::TaxForm(std::shared_ptr<TaxesNotifier> taxes, std::optional<Tax> tax, QWidget* parent)
    : QWidget(parent), taxes_(std::move(taxes)), tax_(std::move(tax)) {
  setObjectName(QStringLiteral("TaxForm"));
  setAttribute(Qt::WA_TranslucentBackground);
  const bool editing = tax_.has_value();
  const QString label = typeLabel(taxes_->taxType());
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(18);

  const FormHeading heading = formHeading(
      MaterialIcons::percent, editing ? QStringLiteral("Editar impuesto") : QStringLiteral("Nuevo impuesto"),
      editing ? QStringLiteral("Actualiza la configuración de ") + label + u'.'
              : QStringLiteral("Configura un nuevo impuesto ") + label + u'.',
      this);
  heading.title->setObjectName(QStringLiteral("TaxFormTitle"));
  heading.description->setObjectName(QStringLiteral("TaxFormDescription"));
  column->addLayout(heading.row);

  error_ = new ErrorCard(QMargins(14, 12, 14, 12), this);
  error_->setObjectName(QStringLiteral("TaxFormError"));
  error_->hide();
  column->addWidget(error_);

  type_ = new ProductFormField(QStringLiteral("Tipo de impuesto"), kBank, this);
  type_->setObjectName(QStringLiteral("field-taxType"));
  type_->setText(label);
  // For display only: the save sends no type, since the notifier already stands for one.
  type_->setEnabled(false);
  code_ = new ProductFormField(QStringLiteral("Código"), MaterialIcons::localOffer, this);
  code_->setObjectName(QStringLiteral("field-code"));
  code_->setHint(QStringLiteral("Ej. 4"));
  name_ = new ProductFormField(QStringLiteral("Nombre"), MaterialIcons::receipt, this);
  name_->setObjectName(QStringLiteral("field-name"));
  name_->setHint(QStringLiteral("Ej. IVA 15%"));
  fee_ = new ProductFormField(QStringLiteral("Tarifa"), MaterialIcons::percent, this);
  fee_->setObjectName(QStringLiteral("field-fee"));
  fee_->setHint(QStringLiteral("Ej. 15"));
  QLineEdit* feeEdit = fee_->lineEdit();
  // Digits with at most one point or comma; anything else is refused as typed.
  feeEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*[.,]?\\d*$")), feeEdit));
  // Only a hint for on-screen keyboards; the validator above is what restricts the input.
  feeEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  auto* suffix = new QLabel(QStringLiteral("%"), feeEdit);
  suffix->setProperty("textRole", "muted");
  auto* suffixRow = new QHBoxLayout(feeEdit);
  suffixRow->setContentsMargins(0, 0, 12, 0);
  suffixRow->addStretch(1);
  suffixRow->addWidget(suffix);
  // Keeps typed digits from running under the percent sign, which is laid over the right end of
  // the edit.
  feeEdit->setTextMargins(0, 0, 18, 0);

  // The fields are filled before their changed signals are connected below, so this does not mark
  // them as touched or clear any server message.
  code_->setText(editing ? tax_->code : QString());
  name_->setText(editing ? tax_->name : QString());
  fee_->setText(editing ? feeText(tax_->fee) : QString());

  // Reads the notifier's state at each validation instead of keeping a copy, so a message cleared
  // there is gone the next time the field validates.
  const auto serverError = [this](const char* key) { return taxes_->state().fieldError(QString::fromLatin1(key)); };
  // The local check goes first; the server's message shows only while the field holds some text.
  // Spaces alone count as empty.
  code_->setValidator([serverError](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("El código es obligatorio.");
    return serverError("code");
  });
  name_->setValidator([serverError](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("El nombre es obligatorio.");
    return serverError("name");
  });
  fee_->setValidator([serverError](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("La tarifa es obligatoria.");
    // The typing filter lets through text that is no valid fee, such as a lone comma or \"1234\",
    // which has more than three whole digits. Those are caught here.
    if (!parseFee(text)) return QStringLiteral("Ingresa una tarifa válida.");
    return serverError("fee");
  });

  auto* typeAndCode = new QWidget(this);
  auto* pair = new QHBoxLayout(typeAndCode);
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(12);
  // Top alignment keeps the two fields level when one of them grows taller than the other.
  pair->addWidget(type_, 1, Qt::AlignTop);
  pair->addWidget(code_, 1, Qt::AlignTop);

  auto* statusBox = new QWidget(this);
  auto* statusColumn = new QVBoxLayout(statusBox);
  statusColumn->setContentsMargins(0, 0, 0, 0);
  statusColumn->setSpacing(4);
  auto* statusRow = new QFrame(statusBox);
  statusRow->setObjectName(QStringLiteral("TaxStatusRow"));
  statusRow->setProperty("outlinedBox", true);
  auto* statusLine = new QHBoxLayout(statusRow);
  statusLine->setContentsMargins(14, 10, 14, 10);
  auto* statusTexts = new QVBoxLayout;
  statusTexts->setSpacing(2);
  statusTitle_ = new QLabel(statusRow);
  QFont semibold = statusTitle_->font();
  semibold.setWeight(QFont::DemiBold);
  statusTitle_->setFont(semibold);
  statusSubtitle_ = new QLabel(statusRow);
  statusSubtitle_->setProperty("textRole", "muted");
  statusSubtitle_->setWordWrap(true);
  statusTexts->addWidget(statusTitle_);
  statusTexts->addWidget(statusSubtitle_);
  status_ = new QCheckBox(statusRow);
  status_->setObjectName(QStringLiteral("TaxStatusSwitch"));
  // A new tax starts as active. This also runs before toggled is connected, so it triggers no
  // render.
  status_->setChecked(editing ? tax_->status : true);
  status_->setCursor(Qt::PointingHandCursor);
  status_->setProperty("switch", true);
  statusLine->addLayout(statusTexts, 1);
  statusLine->addWidget(status_);
  // The status is a plain check box and not a form field, so it needs its own label for the
  // server's message; render fills and shows it.
  statusError_ = new QLabel(statusBox);
  statusError_->setObjectName(QStringLiteral("TaxStatusError"));
  statusError_->setStyleSheet(AppTheme::resolveStyleSheet(QStringLiteral("font-size: 12px; color: @error;"), theme));
  statusError_->hide();
  statusColumn->addWidget(statusRow);
  statusColumn->addWidget(statusError_);

  column->addWidget(new TaxFormSection({typeAndCode, name_, fee_, statusBox}, this));

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setObjectName(QStringLiteral("TaxFormCancel"));
  cancel_->setProperty("variant", "text");
  cancel_->setMinimumHeight(42);
  submit_ = new QPushButton(editing ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear impuesto"), this);
  submit_->setObjectName(QStringLiteral("TaxFormSubmit"));
  submit_->setProperty("variant", "filled");
  submit_->setMinimumHeight(42);
  // The label is emptied while a save runs, and this width keeps the button from shrinking around
  // the ring.
  submit_->setMinimumWidth(150);
  busy_ = new ProgressRing(20, ColorRole::onAccent, submit_);
  busy_->hide();
  auto* busyRow = new QHBoxLayout(submit_);
  busyRow->setContentsMargins(0, 0, 0, 0);
  busyRow->addWidget(busy_, 0, Qt::AlignCenter);
  actions->addWidget(cancel_);
  actions->addWidget(submit_);
  column->addLayout(actions);
  column->addStretch(1);

  // These keys must match the ones the validators above look up, or editing a field would not
  // clear its server message.
  const QList<std::pair<ProductFormField*, QString>> keyed{{code_, QStringLiteral("code")},
                                                           {name_, QStringLiteral("name")},
                                                           {fee_, QStringLiteral("fee")}};
  for (const auto& [field, key] : keyed) {
    // The captures are spelled out because a structured binding cannot be captured by its plain
    // name before C++20.
    connect(field, &ProductFormField::changed, this, [this, field = field, key = key] {
      // Must come before validate: the validator would otherwise find the server's message about
      // the old text and show it against the new one.
      taxes_->clearFieldError(key);
      touched_.insert(field);
      field->validate();
    });
  }
  // Enter walks from code to name to fee, and in the last field it submits.
  connect(code_, &ProductFormField::submitted, this, [this] { name_->lineEdit()->setFocus(); });
  connect(name_, &ProductFormField::submitted, this, [this] { fee_->lineEdit()->setFocus(); });
  connect(fee_, &ProductFormField::submitted, this, [this] {
    if (!isBusy()) submit();
  });
  connect(status_, &QCheckBox::toggled, this, [this] {
    taxes_->clearFieldError(QStringLiteral("status"));
    // The title and subtitle follow the check box, which is not part of the notifier's state, so
    // the form renders itself here.
    render();
  });
  connect(submit_, &QPushButton::clicked, this, &TaxForm::submit);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // The flag lets finished be emitted once at most; runSave checks and sets the same one.
    if (closed_) return;
    closed_ = true;
    emit finished(false);
  });
  connect(taxes_.get(), &StateNotifierBase::changed, this, &TaxForm::render);
  // Messages of an earlier attempt do not show in this form.
  QTimer::singleShot(0, this, [self = QPointer<TaxForm>(this)] {
    // Runs one event-loop turn later, so the first render below can still meet an old general
    // message. Old field messages stay unseen under code, name and fee, because no field is
    // touched yet. The guard covers a form deleted before its turn.
    if (self) self->taxes_->clearMutationErrors();
  });
  render();
}

// Either flag locks the form, whatever its mode, since both belong to the shared notifier.
bool TaxForm::isBusy() const { return taxes_->state().isCreating || taxes_->state().isUpdating; }

QString TaxForm::statusTitle() const { return statusTitle_->text(); }
// isHidden tells whether the label itself was hidden, so the answer holds even before the window
// is shown; isVisible would also depend on the parents.
QString TaxForm::statusError() const { return statusError_->isHidden() ? QString() : statusError_->text(); }
QString TaxForm::formError() const { return error_->isHidden() ? QString() : error_->text(); }

// Brings the widgets in line with the notifier's state and the check box, and can run at any time.
// It never writes the text of the fields, so what the user typed survives a save, a refusal or any
// other change.
void TaxForm::render() {
  const TaxesState& state = taxes_->state();
  const bool busy = isBusy();
  // An edit form ignores a creation error left in the shared state, and the other way round.
  const std::optional<QString> message = tax_ ? state.updateErrorMessage : state.creationErrorMessage;
  const bool failed = message && !message->trimmed().isEmpty();
  error_->setText(failed ? *message : QString());
  error_->setVisible(failed);
  for (ProductFormField* field : {code_, name_, fee_}) field->setEnabled(!busy);
  status_->setEnabled(!busy);
  cancel_->setEnabled(!busy);
  submit_->setEnabled(!busy);
  submit_->setText(busy ? QString() : tax_ ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear impuesto"));
  busy_->setVisible(busy);
  const bool on = status_->isChecked();
  statusTitle_->setText(on ? QStringLiteral("Impuesto activo") : QStringLiteral("Impuesto inactivo"));
  statusSubtitle_->setText(on ? QStringLiteral("El impuesto puede utilizarse actualmente.")
                              : QStringLiteral("El impuesto permanecerá deshabilitado."));
  const std::optional<QString> statusError = state.fieldError(QStringLiteral("status"));
  statusError_->setText(statusError.value_or(QString()));
  statusError_->setVisible(statusError.has_value());
  // A field the user has worked on shows when the server's message for it goes.
  for (ProductFormField* field : {code_, name_, fee_}) {
    // Untouched fields are skipped, so a new form does not open with every required message
    // showing.
    if (touched_.contains(field)) field->validate();
  }
}

bool TaxForm::validate() {
  bool valid = true;
  for (ProductFormField* field : {code_, name_, fee_}) {
    // Once submitted, a field counts as worked on, so later renders keep its message up to date.
    touched_.insert(field);
    // The call stands before the && on purpose: with the order reversed, the first invalid field
    // would stop the others from validating. With code and fee both empty, both messages show.
    valid = field->validate() && valid;
  }
  return valid;
}

void TaxForm::submit() {
  // Reached from the button and from Enter in the fee field; this stops a second save while one is
  // running or after the form has closed.
  if (closed_ || isBusy()) return;
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  if (!validate()) return;
  const std::optional<double> fee = parseFee(fee_->text());
  if (!fee) return;
  // Nobody awaits the save, so the values are handed over now, and later edits or the form's
  // deletion do not change what is sent.
  runDetached(runSave(this, taxes_, tax_, code_->text(), name_->text(), status_->isChecked(), *fee));
}

// Takes everything by value because the form may be deleted while the call is pending. The shared
// pointer keeps the notifier alive until then, and after the await the form may be reached only
// through self, once checked.
QCoro::Task<> TaxForm::runSave(QPointer<TaxForm> self, std::shared_ptr<TaxesNotifier> taxes, std::optional<Tax> edited,
                               QString code, QString name, bool status, double fee) {
  bool saved = false;
  if (edited) {
    saved = co_await taxes->updateTax(code, name, status, edited->id, fee);
  } else {
    saved = co_await taxes->createTax(code, name, status, fee);
  }
  // Closing the form does not cancel the save, it only drops the answer.
  if (!self || self->closed_) co_return;
  if (saved) {
    // Set before the signal, so that whatever reacts to finished already finds the form closed.
    self->closed_ = true;
    emit self->finished(true);
    co_return;
  }
  // The refusal's field messages show under their fields.
  self->validate();
}

// ---- presenter ----

QCoro::Task<std::optional<bool>> TaxFormPresenter::show(QWidget* context, TaxType type, std::optional<Tax> tax) {
  // The awaited result is true after a save, false after Cancel, and empty when the form could not
  // open or was closed without either.
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return std::nullopt;
  const auto taxes = container->read(taxesProvider(type));
  QWidget* host = OverlayHost::of(context);
  if (host->width() < Breakpoints::kNarrowPage) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* sheet = new AssistantBackground(0.9);
      sheet->setObjectName(QStringLiteral("TaxFormSheet"));
      // The sheet has no parent yet and inherits nothing, so it gets the host's palette before the
      // form inside is built.
      sheet->setPalette(host->palette());
      auto* column = new QVBoxLayout(sheet);
      column->setContentsMargins(0, 10, 0, 0);
      auto* grip = new QFrame(sheet);
      grip->setFixedSize(40, 4);
      grip->setStyleSheet(AppTheme::resolveStyleSheet(QStringLiteral("background: @outline; border-radius: 2px;"),
                                                      AppTheme::themeOf(host)));
      column->addWidget(grip, 0, Qt::AlignHCenter);
      auto* scroll = new QScrollArea(sheet);
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      // Stops the viewport from painting its own fill over the sheet's background.
      scroll->viewport()->setAutoFillBackground(false);
      auto* form = new TaxForm(taxes, tax, scroll->viewport());
      scroll->setWidget(form);
      column->addWidget(scroll, 1);
      // Nine tenths of the host's height, rounded down: 805 gives 724. The scroll area takes what
      // the grip leaves.
      sheet->setMinimumHeight(static_cast<int>(host->height() * 0.9));
      QObject::connect(form, &TaxForm::finished, sheet, [sheet](bool saved) { AppBottomSheet::close(sheet, saved); });
      return sheet;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // An invalid value means the sheet went away without the form's answer, which must not be
    // mistaken for Cancel's false.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
  }

  // A modal panel over a dark barrier; a tap outside does nothing.
  auto* background = new AssistantBackground(0.9);
  background->setObjectName(QStringLiteral("TaxFormPanel"));
  // Built before the dialog exists: the form takes the host's theme now.
  background->setPalette(host->palette());
  QScrollArea* scroll = AssistantBackground::addScrollArea(background);
  auto* form = new TaxForm(taxes, std::move(tax), scroll->viewport());
  scroll->setWidget(form);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("TaxFormDialog"));
  // Leaves at least 32 pixels of the host free in each direction: a host of 1000 by 700 gives a
  // width of 620 and a cap of 668. The dialog owns the object, so no pointer is kept.
  new FitDialogToForm(dialog, form, std::min(620, host->width() - 32), std::min(760, host->height() - 32));
  std::optional<bool> outcome;
  // Capturing outcome by reference works because it lives in this coroutine's frame, which stays
  // suspended below until the dialog closes.
  QObject::connect(form, &TaxForm::finished, dialog, [&outcome, dialog](bool saved) {
    // Stored before accept, which ends the wait that reads it.
    outcome = saved;
    dialog->accept();
  });
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
