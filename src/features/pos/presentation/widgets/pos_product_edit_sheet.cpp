/*
 * Lets the cashier edit the quantity and unit price of one sale line and reports the outcome by
 * signal. A text change clears the old refusal, keeps the number if it can be read and redraws the
 * subtotal; the plus and minus steps write into the quantity field and so take the same path. Key
 * presses in either field pass through eventFilter first, which gathers quick ones into burst_ and
 * at Enter tells a scan, undone and handed to onScan_, from a request to save. submit then reads
 * both texts afresh and emits saved only when the numbers pass alone and together.
 */
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"

#include "core/money/decimal_money.h"
#include "core/money/money_text.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/widgets/pos_quantity_editor.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/app_snack_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tallora {
namespace {

// A key that types a character of a code: printable, not held down, no
// shortcut modifier (Shift and the keypad's are part of typing).
bool typesCharacter(const QKeyEvent& key) {
  // The test for empty text is needed because all_of below holds for an empty string: an arrow
  // key, which types nothing, would otherwise count as a character.
  if (key.isAutoRepeat() || key.text().isEmpty()) return false;
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  // Some editing keys carry text too: Backspace brings a control character, which isPrint turns
  // down.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

// Builds the form from top to bottom, fills the fields from the item, and only then connects the
// handlers. The numbers behind the subtotal start as the item's own values, not as values read
// back from the texts.
PosProductEditSheet::PosProductEditSheet(const PosItem& item, QWidget* parent)
    : QWidget(parent),
      item_(item),
      quantityValue_(item.quantity),
      unitPrice_(item.unitPrice),
      quantity_(new PosQuantityEditor(this)),
      quantityReason_(new QLabel(this)),
      priceBox_(new QFrame(this)),
      price_(new QLineEdit(this)),
      priceReason_(new QLabel(this)),
      subtotal_(new QLabel(this)),
      save_(new QPushButton(QStringLiteral("Guardar cambios"), this)),
      close_(new QToolButton(this)) {
  setObjectName(QStringLiteral("posProductEditSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Editar producto"), this);
  title->setObjectName(QStringLiteral("posSheetTitle"));
  setTextStyle(title, TextStyle::title);
  header->addWidget(title, 1);
  close_->setObjectName(QStringLiteral("posSheetClose"));
  close_->setToolTip(QStringLiteral("Cerrar"));
  close_->setFont(MaterialIcons::font(20));
  close_->setText(MaterialIcons::glyph(MaterialIcons::close));
  close_->setFixedSize(36, 36);
  // Pressing the button leaves the keyboard focus in the field being edited.
  close_->setFocusPolicy(Qt::NoFocus);
  header->addWidget(close_);
  layout->addLayout(header);

  // The product as the sheet found it.
  auto* product = new QFrame(this);
  product->setObjectName(QStringLiteral("posSheetProduct"));
  auto* productLayout = new QHBoxLayout(product);
  productLayout->setContentsMargins(12, 12, 12, 12);
  productLayout->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(0xe1a1), product);  // inventory_2
  icon->setObjectName(QStringLiteral("posSheetIcon"));
  icon->setFont(MaterialIcons::font(24));
  icon->setFixedSize(48, 48);
  icon->setAlignment(Qt::AlignCenter);
  productLayout->addWidget(icon);
  auto* productText = new QVBoxLayout;
  // A name of nothing but spaces counts as missing and shows "Producto".
  auto* name = new QLabel(item.name.trimmed().isEmpty() ? QStringLiteral("Producto") : item.name.trimmed(), product);
  name->setObjectName(QStringLiteral("posSheetName"));
  // A name that happens to hold markup, such as "<b>", is shown letter for letter.
  name->setTextFormat(Qt::PlainText);
  name->setWordWrap(true);
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 8);
  setTextStyle(name, TextStyle::emphasis);
  auto* each = new QLabel(MoneyText::plainUnitPrice(item.unitPrice) + QStringLiteral(" c/u"), product);
  each->setObjectName(QStringLiteral("posSheetEach"));
  setTextStyle(each, TextStyle::note);
  productText->addWidget(name);
  productText->addWidget(each);
  productLayout->addLayout(productText, 1);
  layout->addWidget(product);

  auto* quantityLabel = new QLabel(QStringLiteral("Cantidad"), this);
  quantityLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
  layout->addSpacing(4);
  layout->addWidget(quantityLabel);
  layout->addWidget(quantity_);
  // Hidden labels take no room in the layout, so a reason pushes the form down only while
  // markField shows it.
  for (QLabel* reason : {quantityReason_, priceReason_}) {
    setTextRole(reason, TextRole::fieldError);
    reason->setWordWrap(true);
    reason->hide();
  }
  quantityReason_->setObjectName(QStringLiteral("posQuantityReason"));
  priceReason_->setObjectName(QStringLiteral("posPriceReason"));
  layout->addWidget(quantityReason_);

  auto* priceLabel = new QLabel(QStringLiteral("Precio unitario"), this);
  priceLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
  layout->addSpacing(4);
  layout->addWidget(priceLabel);
  priceBox_->setObjectName(QStringLiteral("posPriceBox"));
  priceBox_->setFixedHeight(48);
  auto* priceLayout = new QHBoxLayout(priceBox_);
  priceLayout->setContentsMargins(14, 0, 14, 0);
  priceLayout->setSpacing(2);
  auto* prefix = new QLabel(QStringLiteral("$ "), priceBox_);
  prefix->setObjectName(QStringLiteral("posPricePrefix"));
  setTextStyle(prefix, TextStyle::subtitle, TextWeight::regular);
  priceLayout->addWidget(prefix);
  price_->setObjectName(QStringLiteral("posPriceField"));
  setTextStyle(price_, TextStyle::subtitle, TextWeight::regular);
  price_->setPlaceholderText(QStringLiteral("0.00"));
  // The border belongs to priceBox_, which holds the "$ " prefix as well; a refusal therefore
  // colours the box and not the line edit.
  price_->setFrame(false);
  priceLayout->addWidget(price_, 1);
  layout->addWidget(priceBox_);
  layout->addWidget(priceReason_);

  auto* subtotalBox = new QFrame(this);
  subtotalBox->setObjectName(QStringLiteral("posSubtotalBox"));
  auto* subtotalLayout = new QHBoxLayout(subtotalBox);
  subtotalLayout->setContentsMargins(14, 12, 14, 12);
  auto* subtotalLabel = new QLabel(QStringLiteral("Subtotal"), subtotalBox);
  subtotalLabel->setObjectName(QStringLiteral("posSubtotalLabel"));
  subtotal_->setObjectName(QStringLiteral("posSubtotalValue"));
  setTextStyle(subtotalLabel, TextStyle::body, TextWeight::semibold);
  setTextStyle(subtotal_, TextStyle::title);
  subtotal_->setParent(subtotalBox);
  // The value keeps its place as it changes, so the old figure fades out where it stood.
  subtotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  subtotalLayout->addWidget(subtotalLabel);
  subtotalLayout->addWidget(subtotal_, 1);
  layout->addSpacing(4);
  layout->addWidget(subtotalBox);

  save_->setObjectName(QStringLiteral("posSheetSave"));
  setTextStyle(save_, TextStyle::emphasis);
  save_->setProperty("variant", QStringLiteral("filled"));
  save_->setFixedHeight(52);
  // In a QDialog an auto-default button is pressed by Enter. The fields already submit on Enter
  // through returnPressed, so one key could otherwise save twice.
  save_->setAutoDefault(false);
  save_->setCursor(Qt::PointingHandCursor);
  save_->setIcon(MaterialIcons::icon(MaterialIcons::check, ColorRole::onAccent));
  layout->addSpacing(6);
  layout->addWidget(save_);

  // The selectors find their widgets by the object names set above, so a renamed object loses its
  // look unless its rule here is renamed with it. The invalid rule depends on the property that
  // markField switches.
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posSheetTitle { color: @onSurface; }
QToolButton#posSheetClose { color: @onSurfaceVariant; background: transparent; border: none; border-radius: 18px; }
QToolButton#posSheetClose:hover { background: @onSurfaceFaint; }
QFrame#posSheetProduct { background: @surfaceLow; border: 1px solid @outlineVariant; border-radius: 14px; }
QLabel#posSheetIcon { color: @accent; background: @accentSoft; border-radius: 12px; }
QLabel#posSheetName { color: @onSurface; background: transparent; }
QLabel#posSheetEach { color: @onSurfaceVariant; background: transparent; }
QFrame#posPriceBox { background: @fieldFill; border: 1px solid @outlineVariant; border-radius: 14px; }
QFrame#posPriceBox[invalid="true"] { border: 1.5px solid @error; }
QLabel#posPricePrefix { color: @onSurfaceVariant; background: transparent; }
QLineEdit#posPriceField { background: transparent; border: none; color: @onSurface;
  selection-background-color: @accent; selection-color: @onAccent; }
QFrame#posSubtotalBox { background: @accentFaint; border: 1px solid @accentSoft; border-radius: 14px; }
QLabel#posSubtotalLabel { color: @onSurfaceVariant; background: transparent; }
QLabel#posSubtotalValue { color: @accent; background: transparent; }
QPushButton#posSheetSave { border-radius: 14px; }
)"));

  // Set before the connections below, so the change handlers don't run for the opening texts. That
  // is why the minus button and the subtotal are brought up to date by hand here.
  quantity_->field()->setText(posQuantityText(quantityValue_));
  price_->setText(posUnitPriceText(unitPrice_));
  quantity_->setCanDecrement(quantityValue_ > 1);
  renderSubtotal();

  connect(close_, &QToolButton::clicked, this, &PosProductEditSheet::closeRequested);
  connect(quantity_, &PosQuantityEditor::incrementRequested, this, &PosProductEditSheet::incrementQuantity);
  connect(quantity_, &PosQuantityEditor::decrementRequested, this, &PosProductEditSheet::decrementQuantity);
  // A refusal was for the text as it was: a change takes it away.
  connect(quantity_, &PosQuantityEditor::textChanged, this, [this](const QString& text) {
    markField(quantity_->field(), {});
    // Text that can't be read leaves the last good number in place, so the step buttons still have
    // something to count from. With 3 in the field, clearing it and pressing plus gives 4.
    if (const auto value = readPosQuantity(text).value) {
      quantityValue_ = *value;
      quantity_->setCanDecrement(quantityValue_ > 1);
    }
    renderSubtotal();
  });
  connect(price_, &QLineEdit::textChanged, this, [this](const QString& text) {
    markField(price_, {});
    if (const auto value = readPosUnitPrice(text).value) unitPrice_ = *value;
    renderSubtotal();
  });
  connect(quantity_->field(), &QLineEdit::returnPressed, this, &PosProductEditSheet::submit);
  connect(price_, &QLineEdit::returnPressed, this, &PosProductEditSheet::submit);
  connect(save_, &QPushButton::clicked, this, &PosProductEditSheet::submit);
  // Watched before the fields' own handling, so that a scan's Enter never saves.
  monotonic_.start();
  // The sheet's filter sees a key before the line edit does. That lets it record the field as it
  // was before the key changed it, and hold back the Enter that ends a scan.
  quantity_->field()->installEventFilter(this);
  price_->installEventFilter(this);
}

QLineEdit* PosProductEditSheet::quantityField() const { return quantity_->field(); }

// Gives the dash while either field can't be read, so callers can't count on a figure.
QString PosProductEditSheet::subtotalText() const { return subtotal_->text(); }

QString PosProductEditSheet::quantityReason() const { return quantityReason_->text(); }

QString PosProductEditSheet::priceReason() const { return priceReason_->text(); }

void PosProductEditSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing moves the focus; showing the sheet again leaves the cursor and the
  // typed text alone.
  if (focused_) return;
  focused_ = true;
  // The cashier types the new quantity at once.
  const QPointer<QLineEdit> field(quantity_->field());
  // Waits for the event loop, so that the focus is set once the showing is done. The field is the
  // timer's context object, so nothing runs if it is destroyed first. With everything selected,
  // the first digit typed replaces the old quantity.
  QTimer::singleShot(0, field, [field] {
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

// Counts from the last number that could be read, which need not be what the field shows at the
// moment.
void PosProductEditSheet::incrementQuantity() {
  quantityValue_ += 1;
  syncQuantityText();
}

void PosProductEditSheet::decrementQuantity() {
  // Steps only from above 1, so the result stays above 0, as a saved quantity must be: 2.5 goes to
  // 1.5, then to 0.5, and stops there.
  if (quantityValue_ <= 1) return;
  quantityValue_ -= 1;
  syncQuantityText();
}

// Writes a stepped quantity into the field with the cursor at its end. Setting the text also sets
// off the change handler, which clears a refusal on the quantity.
void PosProductEditSheet::syncQuantityText() {
  // The burst remembers the field as it was before the step; undoing a scan from that record would
  // bring the old quantity back.
  burst_.reset();
  quantity_->field()->setText(posQuantityText(quantityValue_));
  quantity_->field()->setCursorPosition(int(quantity_->field()->text().size()));
  quantity_->setCanDecrement(quantityValue_ > 1);
  renderSubtotal();
}

// Only differences between two of these times are used, so it doesn't matter that the two clocks
// count from different starting points.
qint64 PosProductEditSheet::keyTimeMs() const {
  if (ProviderContainer* container = ProviderScope::maybeOf(this)) {
    return container->read(clockProvider)->now().toMSecsSinceEpoch();
  }
  return monotonic_.elapsed();
}

bool PosProductEditSheet::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  // Both fields share this filter; other events and other objects go on untouched.
  if (event->type() != QEvent::KeyPress || !field || (field != price_ && field != quantity_->field())) {
    return QWidget::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Returning true keeps Enter from the line edit, so returnPressed isn't emitted and submit
    // doesn't run. An Enter that ends no scan goes on to the field and saves.
    if (takeScan(field, keyTimeMs())) return true;
    burst_.reset();
    return QWidget::eventFilter(watched, event);
  }
  // Editing keys, arrows and held keys end a burst: what follows is not one scan.
  if (!typesCharacter(*key)) {
    burst_.reset();
    return QWidget::eventFilter(watched, event);
  }
  const qint64 now = keyTimeMs();
  // A burst belongs to one field and breaks at a pause: a key 30 ms after the last still joins it,
  // one 31 ms after starts a new one.
  if (!burst_ || burst_->field != field || now - burst_->lastKeyMs > kScanMaxKeyGapMs) {
    // Taken before the field handles the first key, so text, cursor and selection are those from
    // before the scan. The selection matters most just after opening, when the whole quantity is
    // selected and the first scanned character replaces it.
    burst_ = KeyBurst{.field = field,
                      .code = {},
                      .lastKeyMs = now,
                      .fieldText = field->text(),
                      .cursor = field->cursorPosition(),
                      .selectionStart = field->selectionStart(),
                      .selectionLength = field->selectionLength(),
                      .quantity = quantityValue_,
                      .unitPrice = unitPrice_};
  }
  burst_->code += key->text();
  burst_->lastKeyMs = now;
  return QWidget::eventFilter(watched, event);
}

bool PosProductEditSheet::takeScan(QLineEdit* field, qint64 nowMs) {
  // Enter must follow the last key as closely as the keys follow each other. Keys at 0, 10, 20 and
  // 30 ms with Enter at 40 make a scan of four characters; "12" typed just as fast is too short,
  // and its Enter saves.
  if (!burst_ || burst_->field != field || nowMs - burst_->lastKeyMs > kScanMaxKeyGapMs ||
      burst_->code.size() < kScanMinLength) {
    return false;
  }
  // Emptying burst_ as it is read means the same keys can't be handed over a second time.
  const KeyBurst scan = *std::exchange(burst_, std::nullopt);
  // The field as it was before the burst, selection included; the numbers
  // behind the subtotal too, which the burst's digits had changed.
  field->setText(scan.fieldText);
  // QLineEdit keeps the cursor at one end of the selection. A selection made from right to left
  // has it at the start and is restored with a negative length: start 0 and length 4 become
  // setSelection(4, -4).
  if (scan.selectionLength > 0) {
    const int end = scan.selectionStart + scan.selectionLength;
    if (scan.cursor == scan.selectionStart) {
      field->setSelection(end, -scan.selectionLength);
    } else {
      field->setSelection(scan.selectionStart, scan.selectionLength);
    }
  } else {
    field->setCursorPosition(scan.cursor);
  }
  // Setting the text isn't enough when the old text was unreadable. If the field was empty with 2
  // as its last good number, a scanned 7501 would have become that number, and the empty text
  // would not replace it.
  quantityValue_ = scan.quantity;
  unitPrice_ = scan.unitPrice;
  quantity_->setCanDecrement(quantityValue_ > 1);
  renderSubtotal();
  // Called last, when the fields and the subtotal are back as they were, so the handler finds no
  // trace of the code in the sheet.
  if (onScan_) onScan_(scan.code);
  return true;
}

void PosProductEditSheet::renderSubtotal() {
  // The fields as they read now: a cleared or unusable one leaves no subtotal
  // rather than the last one, which would no longer be what gets saved.
  const bool usable =
      readPosQuantity(quantity_->field()->text()).value && readPosUnitPrice(price_->text()).value;
  const QString text = usable ? MoneyText::plain(DecimalMoney::lineTotal(quantityValue_, unitPrice_))
                              : QStringLiteral("—");
  // An unchanged figure doesn't fade; typing that leaves the total as it was causes no flicker.
  if (text == subtotal_->text()) return;
  // A new figure cross-fades in; the text is the new one at once.
  constexpr int kSubtotalFadeMs = 160;
  // The lambda holds a reference to the local text, so crossFadeChange must run it before
  // returning.
  crossFadeChange(subtotal_, kSubtotalFadeMs, [this, &text] { subtotal_->setText(text); });
}

// Checks the quantity, then the price, then the two together, and stops at the first failure, so
// one refusal is reported at a time.
void PosProductEditSheet::submit() {
  // The texts decide, not the last good numbers behind the subtotal.
  const PosLineNumber quantity = readPosQuantity(quantity_->field()->text());
  if (!quantity.value) {
    refuse(quantity_->field(), quantity.reason, QStringLiteral("Ingresa una cantidad válida."));
    return;
  }
  const PosLineNumber price = readPosUnitPrice(price_->text());
  if (!price.value) {
    refuse(price_, price.reason, QStringLiteral("Ingresa un precio válido."));
    return;
  }
  // Together they must fit an invoice: the refusal stands at the price, or
  // at the quantity when only the quantity changed.
  const bool priceKept = *price.value == item_.unitPrice;
  // A price still equal to the item's has the quantity checked against it; a changed price is
  // checked against the new quantity. With a price left at 10 and a quantity raised too far, the
  // reason stands under the quantity; if both were changed, it stands under the price.
  const PosLineNumber fitted = priceKept
                                   ? readPosQuantity(quantity_->field()->text(), item_.copyWith(std::nullopt, price.value))
                                   : readPosUnitPrice(price_->text(), item_.copyWith(quantity.value));
  if (!fitted.value) {
    refuse(priceKept ? quantity_->field() : price_, fitted.reason, fitted.reason);
    return;
  }
  // Drops the last refusal, so message() and the snack bar don't outlive it once the line is
  // accepted.
  message_.clear();
  AppSnackBar::hideCurrent(this);
  emit saved(PosProductEditResult{*quantity.value, *price.value});
}

void PosProductEditSheet::refuse(QLineEdit* field, const QString& reason, const QString& message) {
  markField(field, reason);
  // The cashier corrects the text where it stands.
  field->setFocus(Qt::OtherFocusReason);
  message_ = message;
  // The earlier bar is taken down first, so that after repeated refusals the message is about the
  // latest one.
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = message});
}

void PosProductEditSheet::markField(QLineEdit* field, const QString& reason) {
  // An empty reason means "not refused", so a refusal has to bring some text or the field would be
  // left unmarked.
  const bool refused = !reason.isEmpty();
  QLabel* shown = quantityReason_;
  if (field == quantity_->field()) {
    quantity_->setInvalid(refused);
  } else {
    // Switches the property that the box's invalid rule in the style sheet looks for. A field
    // other than the quantity's is taken to be the price.
    setStyleFlag(priceBox_, "invalid", refused);
    shown = priceReason_;
  }
  shown->setText(reason);
  shown->setVisible(refused);
}

}  // namespace tallora
