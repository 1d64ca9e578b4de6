/*
 * Builds the form inside a scroll area, turns the typed text into a PosPaymentDetailsInput and
 * reports one outcome through finished. The host fills it with setValues, waits for finished and
 * reads saved() when the answer was true. Button clicks, Enter in the one-line fields and the keys
 * caught by eventFilter all end in save or cancel. Both share done_, which lets the first outcome
 * stand and ignores later ones; a rejected save leaves it false, so the user can correct the text
 * and try again.
 */
#include "features/pos/presentation/widgets/pos_payment_details_form.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/form/product_form_field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

// Members are initialised in the header's order, so body_ has to stay declared ahead of the fields
// and buttons that take it as their parent.
PosPaymentDetailsForm::PosPaymentDetailsForm(QWidget* parent)
    : QFrame(parent),
      scroll_(new QScrollArea(this)),
      body_(new QWidget),
      term_(new ProductFormField(QStringLiteral("Plazo"), 0, body_)),
      tip_(new ProductFormField(QStringLiteral("Propina"), 0, body_)),
      observation_(new ProductFormField(QStringLiteral("Observación (opcional)"), 0, body_)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), body_)),
      save_(new QPushButton(QStringLiteral("Guardar"), body_)) {
  setObjectName(QStringLiteral("PosPaymentDetailsForm"));
  AppTheme::setThemedStyleSheet(this, QStringLiteral("#PosPaymentDetailsForm { background: @surfaceLowest; "
                                                     "border-radius: 20px; }"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // body_ was created without a parent; from here the scroll area owns it and deletes it.
  scroll_->setWidget(body_);
  outer->addWidget(scroll_);

  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(14);
  auto* title = new QLabel(QStringLiteral("Condiciones de pago"), body_);
  title->setProperty("textRole", "title");
  auto* hint = new QLabel(QStringLiteral("Agrega estos datos únicamente cuando correspondan."), body_);
  hint->setProperty("textRole", "muted");
  hint->setWordWrap(true);
  column->addWidget(title);
  column->addWidget(hint);

  term_->setObjectName(QStringLiteral("posPaymentTerm"));
  term_->setSuffixText(QStringLiteral("días"));
  term_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  tip_->setObjectName(QStringLiteral("posPaymentTip"));
  tip_->setPrefixText(QStringLiteral("$ "));
  tip_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  observation_->setObjectName(QStringLiteral("posPaymentObservation"));
  observation_->setLines(1, 3);
  // Returns the first 300 UTF-16 units: a pasted text of 305 comes back without its last 5.
  observation_->setInputFilter([](const QString& text) { return text.left(kObservationLimit); });
  connect(observation_, &ProductFormField::changed, this, &PosPaymentDetailsForm::refreshCounter);
  // Called once by hand so the counter is there before the first edit.
  refreshCounter();
  for (ProductFormField* field : {term_, tip_, observation_}) column->addWidget(field);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  cancel_->setProperty("variant", "outlined");
  save_->setProperty("variant", "filled");
  cancel_->setObjectName(QStringLiteral("posPaymentCancel"));
  // Enter is answered below, never by a dialog's default button.
  cancel_->setAutoDefault(false);
  save_->setAutoDefault(false);
  save_->setObjectName(QStringLiteral("posPaymentSave"));
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(save_, 1);
  column->addSpacing(4);
  column->addLayout(buttons);

  // Enter saves: the one-line fields say so themselves, the observation is watched.
  connect(term_, &ProductFormField::submitted, this, &PosPaymentDetailsForm::save);
  connect(tip_, &ProductFormField::submitted, this, &PosPaymentDetailsForm::save);
  observation_->textEdit()->installEventFilter(this);
  // With autoDefault off, a QPushButton does nothing on Enter, so eventFilter has to turn that key
  // into a click.
  for (QPushButton* button : {cancel_, save_}) button->installEventFilter(this);
  connect(cancel_, &QPushButton::clicked, this, &PosPaymentDetailsForm::cancel);
  connect(save_, &QPushButton::clicked, this, &PosPaymentDetailsForm::save);

  // Each call places its second widget right after its first, so the pairs must follow the order
  // on screen.
  setTabOrder(term_->entry(), tip_->entry());
  setTabOrder(tip_->entry(), observation_->entry());
  setTabOrder(observation_->entry(), cancel_);
  setTabOrder(cancel_, save_);
  // Focus given to the form as a whole lands in the term field.
  setFocusProxy(term_->entry());
}

// Cuts the observation here as well, so prefilled text keeps to the same limit as typed text. The
// term ends up selected, so typing replaces it. done_ is not reset: a form that has finished stays
// finished.
void PosPaymentDetailsForm::setValues(const QString& term, const QString& tip, const QString& observation) {
  term_->setText(term);
  tip_->setText(tip);
  observation_->setText(observation.left(kObservationLimit));
  refreshCounter();
  term_->lineEdit()->selectAll();
}

// Counts in the same units as the cut, so a text of 4 letters shows "4/300" and the full length
// shows "300/300".
void PosPaymentDetailsForm::refreshCounter() {
  observation_->setHelperText(
      QStringLiteral("%1/%2").arg(observation_->text().size()).arg(kObservationLimit));
}

void PosPaymentDetailsForm::save() {
  if (done_) return;
  const PosPaymentDetailsInput input = PosPaymentDetailsInput::read(term_->text(), tip_->text(), observation_->text());
  // Read before setErrorText replaces the messages; afterwards a message that has just gone could
  // no longer be noticed.
  const bool hadMessages = !term_->shownMessage().isEmpty() || !tip_->shownMessage().isEmpty();
  term_->setErrorText(input.termError);
  tip_->setErrorText(input.tipError);
  // Covers messages that go as well as those that appear: correcting a wrong term emits
  // heightChanged first and finished(true) after it.
  if (hadMessages || !input.isValid()) {
    updateGeometry();
    emit heightChanged();
  }
  if (!input.isValid()) {
    // With both fields wrong the term gets the focus first; without a term error the tip is taken
    // to be the cause.
    ProductFormField* wrong = input.termError ? term_ : tip_;
    wrong->entry()->setFocus(Qt::OtherFocusReason);
    wrong->lineEdit()->selectAll();
    return;
  }
  // Stored before the signal, because a directly connected slot runs inside emit and may read
  // saved() there.
  saved_ = input;
  done_ = true;
  emit finished(true);
}

// Leaves saved_ untouched. After a save or an earlier cancel it emits nothing, so the host never
// gets a second answer.
void PosPaymentDetailsForm::cancel() {
  if (done_) return;
  done_ = true;
  emit finished(false);
}

QSize PosPaymentDetailsForm::sizeHint() const {
  // As tall as everything in it; the host caps it and the fields scroll.
  const QSize body = body_->sizeHint();
  // The width has a floor: a body that asks for 290 gives 320, one that asks for 350 keeps 350.
  return {std::max(body.width(), 320), body.height() + 2};
}

// Sees the keys of the observation and both buttons before they do. Returning true consumes the
// key, so an Enter that saves adds no line break to the text.
bool PosPaymentDetailsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only Shift is tested: Shift+Enter passes on to the text edit, while Ctrl+Enter saves like
    // plain Enter.
    if (enter && watched == observation_->textEdit() && !(key->modifiers() & Qt::ShiftModifier)) {
      save();
      return true;
    }
    // A focused button answers Enter as it answers Space.
    if (enter && (watched == cancel_ || watched == save_)) {
      // click() emits clicked, so the key takes the same route as the mouse.
      static_cast<QPushButton*>(watched)->click();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tallora
