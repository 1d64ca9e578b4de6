/*
 * Asks the user how to change a product's stock and hands back either the filled-in data or
 * nothing. The form keeps the chosen operation, reason and reference as its state; each choice
 * updates that state and then calls render(), which brings the buttons, texts and dropdowns in
 * line with it. Submitting validates the quantity, gathers the data and goes through finish(), as
 * cancelling does with an empty answer. The presenter wraps the form in a bottom sheet or a modal
 * panel and turns its finished signal into the result of a coroutine.
 */
#include "features/inventory/presentation/widgets/product_stock_form.h"

#include "core/money/money_text.h"
#include "core/text/decimal_input.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/overlay_host.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kEntryIcon = 0xe147;       // add_circle
constexpr char16_t kExitIcon = 0xe15c;        // remove_circle

// The wording and icon that change with the operation. textsOf fills the fields by position and
// five of them are strings, so reordering them here without reordering the lists there still
// compiles but shows the wrong text.
struct OperationTexts {
  QString selector;
  QString submit;
  QString label;
  QString hint;
  QString help;
  char16_t icon;
};

OperationTexts textsOf(ProductStockOperation operation) {
  switch (operation) {
    case ProductStockOperation::add:
      return {QStringLiteral("Entrada"), QStringLiteral("Registrar entrada"), QStringLiteral("Cantidad a ingresar"),
              QStringLiteral("Ej. 10"), QStringLiteral("Esta cantidad se sumará a la existencia actual."), kEntryIcon};
    case ProductStockOperation::remove:
      return {QStringLiteral("Salida"), QStringLiteral("Registrar salida"), QStringLiteral("Cantidad a retirar"),
              QStringLiteral("Ej. 10"), QStringLiteral("Esta cantidad se descontará de la existencia actual."), kExitIcon};
    case ProductStockOperation::adjust:
      return {QStringLiteral("Ajuste"),
              QStringLiteral("Guardar ajuste"),
              QStringLiteral("Existencia real"),
              QStringLiteral("Ej. 85.5"),
              QStringLiteral("El stock será reemplazado por esta cantidad."),
              MaterialIcons::tune};
  }
  // Reached only by a value outside the three enumerators. With no default case in the switch, a
  // compiler can warn when an operation is added without texts.
  return {};
}

// Adds a heading and its wrapped subtitle to the end of the column, so call order decides where a
// section appears. The extra spacing sets the section apart from what precedes it.
QLabel* sectionTitle(const QString& title, const QString& subtitle, QWidget* parent, QVBoxLayout* column) {
  QLabel* heading = textLabel(title, {.style = TextStyle::emphasis, .weight = TextWeight::bold}, parent);
  QLabel* sub = textLabel(subtitle, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, parent);
  sub->setWordWrap(true);
  column->addSpacing(8);
  column->addWidget(heading);
  column->addWidget(sub);
  return heading;
}

// QSysInfo::productType names the running system. A desktop gives another value, such as
// "windows", "macos" or a Linux distribution's id, and so counts as no phone here.
bool phonePlatform() {
  const QString type = QSysInfo::productType();
  return type == QStringLiteral("android") || type == QStringLiteral("ios");
}

}  // namespace

// The reasons offered for an operation, in the order the dropdown lists them. The entry and exit
// lists share no value, which is why selectOperation must replace the reason when the operation
// changes. An adjustment has none, and render() hides the reason box for it.
QList<InventoryMovementType> ProductStockForm::reasonsOf(ProductStockOperation operation) {
  switch (operation) {
    case ProductStockOperation::add:
      return {InventoryMovementType::purchase, InventoryMovementType::returnMovement,
              InventoryMovementType::adjustmentIn, InventoryMovementType::transferIn};
    case ProductStockOperation::remove:
      return {InventoryMovementType::sale, InventoryMovementType::adjustmentOut, InventoryMovementType::transferOut,
              InventoryMovementType::damaged};
    case ProductStockOperation::adjust:
      return {};
  }
  return {};
}

// Pairs of stored code and shown label: the code travels in referenceType, the label appears in
// the dropdown. The list is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const QList<std::pair<QString, QString>>& ProductStockForm::referenceTypes() {
  static const QList<std::pair<QString, QString>> types{
      {QStringLiteral("STOCK_COUNT"), QStringLiteral("Conteo físico")},
      {QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Orden de compra")},
      {QStringLiteral("MANUAL_ADJUSTMENT"), QStringLiteral("Ajuste manual")},
      {QStringLiteral("DAMAGED_PRODUCT"), QStringLiteral("Producto dañado")},
      {QStringLiteral("RETURN"), QStringLiteral("Devolución")},
      {QStringLiteral("OTHER"), QStringLiteral("Otro")}};
  return types;
}

namespace {

// Stock is kept with ten whole digits and four decimals.
constexpr DecimalLimits kStockQuantity{10, 4};

}  // namespace

// Reads with the same limits as quantityError, so the number submitted comes from the same
// interpretation of the text that the validator judged.
std::optional<double> ProductStockForm::parseQuantity(const QString& text) {
  return readDecimal(text, kStockQuantity).number();
}

// Returns the message to show at the field, or nullopt when the quantity is acceptable. The
// operation matters because an adjustment states the resulting stock, while an entry or exit
// states an amount to move.
std::optional<QString> ProductStockForm::quantityError(ProductStockOperation operation, const QString& text) {
  const DecimalReading reading = readDecimal(text, kStockQuantity);
  switch (reading.status) {
    case DecimalReading::Status::ok: break;
    case DecimalReading::Status::empty:
    case DecimalReading::Status::invalid: return QStringLiteral("Ingresa una cantidad válida");
    case DecimalReading::Status::negative:
      return operation == ProductStockOperation::adjust ? QStringLiteral("La existencia no puede ser negativa")
                                                        : QStringLiteral("La cantidad debe ser mayor que cero");
    // The remaining statuses do not depend on the operation, so the reading supplies its own
    // message.
    default: return reading.message();
  }
  // Zero is a valid real stock but not a valid movement: a reading of 0 passes for adjust and is
  // refused for add and remove.
  if (operation != ProductStockOperation::adjust && reading.value <= 0) {
    return QStringLiteral("La cantidad debe ser mayor que cero");
  }
  return std::nullopt;
}

ProductStockForm::ProductStockForm(const QString& productName, std::optional<double> currentStock, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ProductStockForm"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Header: icon, title, close.
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 14, 12, 12);
  auto* headerIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::inventory), header);
  headerIcon->setFont(MaterialIcons::font(20));
  headerIcon->setFixedSize(36, 36);
  headerIcon->setAlignment(Qt::AlignCenter);
  headerIcon->setProperty("textRole", "iconTile");
  auto* title = new QLabel(QStringLiteral("Modificar existencias"), header);
  setTextStyle(title, TextStyle::title);
  close_ = new QToolButton(header);
  close_->setObjectName(QStringLiteral("ProductStockFormClose"));
  close_->setProperty("variant", "icon");
  close_->setToolTip(QStringLiteral("Cerrar"));
  close_->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::onSurfaceVariant));
  close_->setIconSize(QSize(20, 20));
  headerRow->addWidget(headerIcon);
  headerRow->addSpacing(6);
  headerRow->addWidget(title, 1);
  headerRow->addWidget(close_);
  outer->addWidget(header);
  auto* divider = new QFrame(this);
  divider->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider; border: none;"));
  outer->addWidget(divider);

  // Only the body scrolls. The header and divider sit outside this area, so the title and close
  // button stay in view on a short screen, while the submit button scrolls with the fields.
  auto* scroll = new QScrollArea(this);
  // Lets the body follow the viewport's width, so wrapped texts reflow; this matters because the
  // horizontal scroll bar is switched off.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 16, 20, 20);
  column->setSpacing(8);
  // The body is created without a parent because the scroll area takes ownership here. Its layout
  // is installed beforehand, as Qt requires for the content to be shown.
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  // The product card.
  auto* card = new QFrame(body);
  card->setProperty("card", true);
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(14, 12, 14, 12);
  auto* store = new QLabel(MaterialIcons::glyph(MaterialIcons::storefront), card);
  store->setFont(MaterialIcons::font(20));
  store->setFixedSize(40, 40);
  store->setAlignment(Qt::AlignCenter);
  store->setProperty("textRole", "iconTile");
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  // Shortened to the card's width in its own font: a long name never widens the dialog past its buttons.
  auto* name = new ElidedLabel(QString(), card);
  name->setObjectName(QStringLiteral("ProductStockFormProductName"));
  setTextStyle(name, TextStyle::emphasis, TextWeight::bold);
  name->setFullText(productName);
  auto* establishment = new QLabel(QStringLiteral("Establecimiento"), card);
  setTextLook(establishment, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
  names->addWidget(name);
  names->addWidget(establishment);
  cardRow->addWidget(store);
  cardRow->addSpacing(6);
  cardRow->addLayout(names, 1);
  // Without a known stock the card shows no figure at all, rather than a zero that would read as
  // an empty stock.
  if (currentStock) {
    auto* stockBox = new QVBoxLayout;
    stockBox->setSpacing(0);
    auto* stockCaption = new QLabel(QStringLiteral("Existencia"), card);
    setTextLook(stockCaption, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
    stockCaption->setAlignment(Qt::AlignRight);
    stockLabel_ = new QLabel(QuantityText::format(*currentStock), card);
    stockLabel_->setObjectName(QStringLiteral("ProductStockFormStock"));
    setTextLook(stockLabel_, {.style = TextStyle::amount, .weight = TextWeight::heavy, .color = ColorRole::accentText});
    stockLabel_->setAlignment(Qt::AlignRight);
    stockBox->addWidget(stockCaption);
    stockBox->addWidget(stockLabel_);
    cardRow->addLayout(stockBox);
  }
  column->addWidget(card);

  // Operation.
  sectionTitle(QStringLiteral("Operación"), QStringLiteral("Selecciona cómo deseas modificar las existencias."), body,
               column);
  auto* operations = new QHBoxLayout;
  operations->setSpacing(8);
  for (const ProductStockOperation operation :
       {ProductStockOperation::add, ProductStockOperation::remove, ProductStockOperation::adjust}) {
    const OperationTexts texts = textsOf(operation);
    auto* button = new QPushButton(texts.selector, body);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setIcon(MaterialIcons::icon(texts.icon, ColorRole::accentText));
    // render() reads this property back to decide which button is checked, so the name and the
    // integer form must match there.
    button->setProperty("stockOperation", static_cast<int>(operation));
    setTextStyle(button, TextStyle::caption, TextWeight::semibold);
    AppTheme::setThemedStyleSheet(
        button, QStringLiteral(
                    "QPushButton { border: 1px solid @outlineVariant; border-radius: 12px; padding: 8px;"
                    " background: transparent; }"
                    "QPushButton:checked { border: 2px solid @accent; background: @accentSoft; color: @accentText; }"));
    connect(button, &QPushButton::clicked, this, [this, operation] { selectOperation(operation); });
    operations->addWidget(button, 1);
    // Appended in the order add, remove, adjust; operationButton() looks buttons up by the enum's
    // number and depends on this order.
    operationButtons_ << button;
  }
  column->addLayout(operations);

  // Quantity and reason.
  sectionTitle(QStringLiteral("Cantidad y motivo"), QStringLiteral("Define la cantidad y el origen del movimiento."),
               body, column);
  quantity_ = new ProductFormField(QString(), 0, body);
  quantity_->setObjectName(QStringLiteral("ProductStockQuantity"));
  // The validator reads operation_ when it runs, not when it is installed. The same text can
  // therefore be refused as an entry and accepted as an adjustment, as with 0.
  quantity_->setValidator([this](const QString& text) { return quantityError(operation_, text); });
  // Kept as typed: a quantity that cannot be read is named at the field, never trimmed into another.
  column->addWidget(quantity_);
  auto* help = new QLabel(body);
  help->setObjectName(QStringLiteral("ProductStockQuantityHelp"));
  setTextLook(help, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
  help->setWordWrap(true);
  column->addWidget(help);

  reasonBox_ = new QWidget(body);
  auto* reasons = new QVBoxLayout(reasonBox_);
  reasons->setContentsMargins(0, 4, 0, 0);
  reasons->setSpacing(10);
  reasonField_ = new ProductFormDropdown(QStringLiteral("Motivo del movimiento"), reasonBox_);
  reasonField_->setObjectName(QStringLiteral("ProductStockReason"));
  referenceField_ = new ProductFormDropdown(QStringLiteral("Referencia"), reasonBox_);
  referenceField_->setObjectName(QStringLiteral("ProductStockReference"));
  QList<std::pair<QVariant, QString>> referenceItems;
  for (const auto& [value, label] : referenceTypes()) referenceItems.append({value, label});
  referenceField_->setItems(referenceItems, reference_);
  connect(reasonField_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    // An invalid QVariant converts to 0, which would pass for whichever movement type has that
    // number, so it is dropped before the cast.
    if (value.isValid()) chooseReason(static_cast<InventoryMovementType>(value.toInt()));
  });
  connect(referenceField_, &ProductFormDropdown::chosen, this,
          [this](const QVariant& value) { chooseReference(value.toString()); });
  reasons->addWidget(reasonField_);
  reasons->addWidget(referenceField_);
  column->addWidget(reasonBox_);

  // Observation.
  sectionTitle(QStringLiteral("Observación"), QStringLiteral("Agrega información sobre el movimiento (opcional)."),
               body, column);
  auto* observationLabel = new QLabel(QStringLiteral("Observación"), body);
  observationLabel->setProperty("textRole", "fieldLabel");
  column->addWidget(observationLabel);
  observation_ = new QPlainTextEdit(body);
  observation_->setObjectName(QStringLiteral("ProductStockObservation"));
  observation_->setPlaceholderText(QStringLiteral("Agrega información sobre el movimiento"));
  observation_->setTabChangesFocus(true);
  // The height follows the font: from two to four lines, plus 20 px for padding and border. With a
  // line spacing of 18 px the box ranges from 56 to 92 px.
  const int line = observation_->fontMetrics().lineSpacing();
  observation_->setMinimumHeight(line * 2 + 20);
  observation_->setMaximumHeight(line * 4 + 20);
  AppTheme::setThemedStyleSheet(observation_,
      QStringLiteral("QPlainTextEdit { border: 1px solid @outlineVariant; border-radius: 12px; padding: 6px 8px;"
                     " background: @fieldFill; }"
                     "QPlainTextEdit:focus { border: 2px solid @accent; }"));
  column->addWidget(observation_);

  column->addSpacing(12);
  submit_ = new QPushButton(body);
  submit_->setObjectName(QStringLiteral("ProductStockSubmit"));
  submit_->setProperty("variant", "filled");
  submit_->setCursor(Qt::PointingHandCursor);
  submit_->setMinimumHeight(46);
  column->addWidget(submit_);
  // Takes up spare height below the button, so in a tall panel the controls stay together at the
  // top instead of spreading out.
  column->addStretch(1);

  connect(submit_, &QPushButton::clicked, this, &ProductStockForm::submit);
  connect(close_, &QToolButton::clicked, this, &ProductStockForm::cancel);
  helpLabel_ = help;
  // Must come last: render() writes to the operation buttons, quantity field, help label, reason
  // box, dropdowns and submit button, all of which have to exist by now. It also gives the submit
  // button and help label their first text.
  render();
}

QPushButton* ProductStockForm::operationButton(ProductStockOperation operation) const {
  // Uses the enum's number as the list index, so add, remove and adjust must be numbered 0, 1 and
  // 2. QList::value yields a null pointer for an index out of range instead of failing.
  return operationButtons_.value(static_cast<int>(operation));
}

void ProductStockForm::selectOperation(ProductStockOperation operation) {
  // A click on a checkable button toggles it, so clicking the current operation would leave no
  // button checked. Rendering again restores the check, and returning early keeps the reason and
  // reference already chosen.
  if (operation == operation_) {
    render();
    return;
  }
  operation_ = operation;
  // A new direction starts from its own defaults, since the old reason is not in the new list. For
  // example, going from add with purchase to remove gives adjustmentOut and STOCK_COUNT. Typed
  // quantity and observation are left alone.
  if (operation == ProductStockOperation::add) {
    reason_ = InventoryMovementType::adjustmentIn;
    reference_ = QStringLiteral("STOCK_COUNT");
  } else if (operation == ProductStockOperation::remove) {
    reason_ = InventoryMovementType::adjustmentOut;
    reference_ = QStringLiteral("STOCK_COUNT");
  }
  render();
}

void ProductStockForm::chooseReason(InventoryMovementType reason) {
  reason_ = reason;
  render();
}

void ProductStockForm::chooseReference(const QString& reference) {
  // A blank choice keeps the previous reference and needs no redraw.
  if (reference.trimmed().isEmpty()) return;
  reference_ = reference;
  render();
}

// Brings the widgets in line with operation_, reason_ and reference_. It changes none of these
// itself, so it can be called again at any time; code that changes one of them must call it
// afterwards.
void ProductStockForm::render() {
  const OperationTexts texts = textsOf(operation_);
  for (QPushButton* button : operationButtons_) {
    button->setChecked(button->property("stockOperation").toInt() == static_cast<int>(operation_));
  }
  quantity_->setLabel(texts.label);
  quantity_->setHint(texts.hint);
  helpLabel_->setText(texts.help);
  submit_->setText(texts.submit);
  submit_->setIcon(MaterialIcons::icon(texts.icon, ColorRole::onAccent));
  const bool movesStock = operation_ != ProductStockOperation::adjust;
  // Hides both the reason and the reference dropdown, since both live in this box. Their items are
  // refilled only while it is shown.
  reasonBox_->setVisible(movesStock);
  if (movesStock) {
    QList<std::pair<QVariant, QString>> items;
    for (const InventoryMovementType type : reasonsOf(operation_)) {
      // The enum travels as an int inside the QVariant, and the handler of the chosen signal casts
      // it back, so both sides must keep the same form.
      items.append({static_cast<int>(type), InventoryMovementTypes::label(type)});
    }
    reasonField_->setItems(items, static_cast<int>(reason_));
    QList<std::pair<QVariant, QString>> referenceItems;
    for (const auto& [value, label] : referenceTypes()) referenceItems.append({value, label});
    referenceField_->setItems(referenceItems, reference_);
  }
}

// Collects the answer from the fields and the held state. A quantity that fails validation stops
// it before finish(), so the form stays open for correction.
void ProductStockForm::submit() {
  if (finished_) return;
  if (!quantity_->validate()) return;
  ProductStockFormData data;
  data.operation = operation_;
  // Validation has already run on this text with the same limits, so the 0 is only a fallback for
  // unwrapping the optional.
  data.quantity = parseQuantity(quantity_->text()).value_or(0);
  // movementType stays unset for an adjustment, which offers no reasons to choose from.
  if (operation_ != ProductStockOperation::adjust) data.movementType = reason_;
  data.referenceType = reference_;
  const QString note = observation_->toPlainText().trimmed();
  // A note of nothing but spaces or line breaks is trimmed to empty and leaves observation unset.
  if (!note.isEmpty()) data.observation = note;
  finish(data);
}

void ProductStockForm::cancel() { finish(std::nullopt); }

// The single way out for submit and cancel, so finished is emitted at most once per form. The flag
// is set before the emit, so a slot that leads back here, such as a second click handled while
// closing, finds the form already answered.
void ProductStockForm::finish(const std::optional<ProductStockFormData>& data) {
  if (finished_) return;
  finished_ = true;
  emit finished(data);
}

// Shows the form and resumes with its answer; nullopt stands for a cancelled form as well as for a
// missing host. The name is taken by value because the coroutine outlives the call that started
// it, and a reference could dangle after the first suspension.
QCoro::Task<std::optional<ProductStockFormData>> ProductStockFormPresenter::show(QWidget* context,
                                                                                 std::optional<double> currentStock,
                                                                                 QString productName) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return std::nullopt;
  if (usesBottomSheet(phonePlatform(), host->window()->width())) {
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [=]() -> QWidget* {
      auto* background = new AssistantBackground(0.9);
      auto* inner = new QVBoxLayout(background);
      inner->setContentsMargins(0, 0, 0, 0);
      auto* form = new ProductStockForm(productName, currentStock, background);
      inner->addWidget(form);
      QObject::connect(form, &ProductStockForm::finished, form, [form](const std::optional<ProductStockFormData>& data) {
        // The sheet carries its result as a QVariant, so a cancelled form is passed on as an
        // invalid one and told apart from data below.
        AppBottomSheet::close(form, data ? QVariant::fromValue(*data) : QVariant());
      });
      return background;
    };
    const QVariant result = co_await AppBottomSheet::show(context, std::move(builder));
    // Anything that does not hold form data counts as no answer.
    if (result.isValid() && result.canConvert<ProductStockFormData>()) co_return result.value<ProductStockFormData>();
    co_return std::nullopt;
  }

  // A modal panel over a dimmed barrier; a tap outside does nothing.
  auto* background = new AssistantBackground(0.9);
  background->setObjectName(QStringLiteral("ProductStockFormPanel"));
  auto* inner = new QVBoxLayout(background);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* form = new ProductStockForm(productName, currentStock, background);
  inner->addWidget(form);
  auto* dialog = new BarrierDialog(host, background, false);
  dialog->setObjectName(QStringLiteral("ProductStockFormDialog"));
  // Leaves 48 px of the host free in total, up to 620 by 760, with a floor of 320 on the height. A
  // host of 800 by 600 gives a panel of 620 by 552; one 340 px high would give 292, so the height
  // becomes 320 instead.
  const int height = std::min(host->height() - 48, 760);
  dialog->setPanelSize(std::min(620, host->width() - 48), std::max(height, 320));
  // The answer comes from the same finished signal that the sheet uses, already as an optional, so
  // no QVariant conversion is needed on this path.
  const auto answer = co_await firstAnswerOf(dialog, form, &ProductStockForm::finished);
  co_return answer;
}

}  // namespace tallora
