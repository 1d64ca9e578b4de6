/*
 * Edits one row of a document, a detail line or a tax, as a column of fields described by
 * `RowField` lists. The constructor fills the inputs from the row, and each validator runs
 * `fieldError` on its own text, then `lineError` for rules that involve other fields or the limits
 * in the options. `edited` lays the inputs over a copy of the original row; the checks call it to
 * judge the row as it would be saved, and `save` emits it once everything passes. The editor does
 * not close itself: `finished` carries the row, or none on cancel.
 */
#include "features/documents/presentation/widgets/document_row_editor.h"

#include "core/json/json_reader.h"
#include "core/money/decimal_money.h"
#include "core/money/money_text.h"
#include "features/documents/domain/document_withholding_data.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tallora {
namespace {

// A number as its field reads it back unchanged (1.234 as "1.2340"), the
// server's text of one too ("1.500" as "1.5", never asked about).
QString cellText(const QJsonValue& value, bool numeric) {
  if (const std::optional<double> number = json::machineNumber(value); numeric && number) {
    return decimalFieldText(*number);
  }
  // A number stored under a text field, such as a code, also gets its field form. Absent and null
  // give an empty text, which tells the constructor to look elsewhere for a value.
  if (value.isDouble()) return decimalFieldText(value.toDouble());
  return value.isUndefined() || value.isNull() ? QString() : json::textForm(value);
}

QString feeText(double fee) {
  // A text without a point gains one decimal, so "15" shows as "15.0" and "12.5" stays as it is.
  const QString text = json::textForm(fee);
  return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

// Asks for all its fields' height, so the dialog gives them their room
// wherever the window has it, and scrolls them where it has not.
class RowFieldsArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QWidget* content = widget();
    // QScrollArea caps its own hint at a multiple of the font's height, which would make a long
    // row scroll even where the window has room. The frame's width counts on both sides.
    return content ? content->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
  }

 protected:
  // A message shown or hidden under a field changes the fields' height: the
  // dialog around is told, so its panel grows or shrinks with them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

// The keys are also the row's JSON keys, read by the constructor and written by `edited`, and the
// checks compare against them, so a key has to change in all those places at once.
QList<RowField> DocumentRowEditor::lineFields() {
  return {{"code", "Código", "", true, false, 25},
          {"description", "Descripción", "", true, false, 300},
          {"quantity", "Cantidad", "1", false, true, std::nullopt},
          {"unitPrice", "Precio unitario", "0", false, true, std::nullopt},
          {"discount", "Descuento total de la línea", "0", false, true, std::nullopt}};
}

// No figure is proposed here: base, rate and value start empty, and `lineError` compares the value
// with the other two.
QList<RowField> DocumentRowEditor::supportTaxFields() {
  return {{"code", "Código impuesto (2, 3, 5)", "", true, false, 5},
          {"percentageCode", "Código de porcentaje", "", true, false, 5},
          {"base", "Base imponible", "", false, true, std::nullopt},
          {"rate", "Porcentaje", "", false, true, std::nullopt},
          {"value", "Valor impuesto", "", false, true, std::nullopt}};
}

QList<RowField> DocumentRowEditor::retentionFields() {
  return {{"code", "Impuesto retenido (1, 2, 6)", "", true, false, 5, {"1", "2", "6"}},
          {"retentionCode", "Código de retención", "", true, false, 5},
          {"base", "Base imponible", "", false, true, std::nullopt},
          {"rate", "Porcentaje", "", false, true, std::nullopt}};
}

// One table for validating, computing and saving, so a number accepted by `fieldError` is read the
// same way by `numberIn` and `edited`. Discount, base and value fall to the amount limits.
DecimalLimits DocumentRowEditor::limitsOf(const QString& key) {
  if (key == u"quantity") return DecimalLimits::quantity();
  if (key == u"unitPrice") return DecimalLimits::unitPrice();
  if (key == u"rate") return DecimalLimits::percentage();
  return DecimalLimits::amount();
}

std::optional<QString> DocumentRowEditor::fieldError(const RowField& field, const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    // A numeric field is mandatory even without its `required` flag, because an empty text is no
    // number to save.
    if (field.required || field.numeric) return QStringLiteral("Campo obligatorio");
    return std::nullopt;
  }
  if (!field.allowed.isEmpty() && !field.allowed.contains(trimmed)) {
    return QStringLiteral("Código de impuesto retenido inválido (") + field.allowed.join(QStringLiteral(", ")) + u')';
  }
  if (!field.numeric) return std::nullopt;
  const DecimalReading reading = readDecimal(trimmed, limitsOf(field.key));
  switch (reading.status) {
    case DecimalReading::Status::ok: break;
    case DecimalReading::Status::invalid:
    case DecimalReading::Status::negative: return QStringLiteral("Número inválido");
    case DecimalReading::Status::tooManyIntegers:
      // A rate refused for its whole digits gets the same words as one that reads well but is over
      // 100.
      if (field.key == u"rate") return QStringLiteral("Máximo 100");
      return reading.message();
    default: return reading.message();
  }
  if (field.key == u"quantity" && reading.value == 0) return QStringLiteral("Debe ser mayor que cero");
  if (field.key == u"rate" && reading.value > 100) return QStringLiteral("Máximo 100");
  return std::nullopt;
}

// None when the row has no such field or when its text does not read as a number within the
// limits.
std::optional<double> DocumentRowEditor::numberIn(const QString& key) const {
  const ProductFormField* field = input(key);
  if (!field) return std::nullopt;
  return readDecimal(field->text(), limitsOf(key)).number();
}

// Runs for one field at a time, after that field's own text has passed. The other fields may still
// be unreadable, and tax rows have no quantity or price at all, hence the optionals. An empty
// option means its limit does not apply.
std::optional<QString> DocumentRowEditor::lineError(const QString& key) const {
  const std::optional<double> quantity = numberIn(QStringLiteral("quantity"));
  const std::optional<double> price = numberIn(QStringLiteral("unitPrice"));
  // The small margin absorbs floating-point noise: with 3 left to credit, 3 passes and 3.01 is
  // refused.
  if (key == u"quantity" && quantity && options_.invoicedQuantity && *quantity > *options_.invoicedQuantity + 1e-9) {
    return QStringLiteral("Supera lo que queda por acreditar de esta línea: hasta ") +
           json::textForm(*options_.invoicedQuantity);
  }
  const double discount = numberIn(QStringLiteral("discount")).value_or(0);
  // A document's amounts carry twelve whole digits and cents.
  const double value = quantity && price ? DecimalMoney::lineTotal(*quantity, *price) - discount : 0;
  // A line's discount is of the whole line: never more than it is worth.
  // Bound by the line's value as the document charges it (1,5 × 2,15 is 3,23).
  if (key == u"discount" && quantity && price && discount > DecimalMoney::lineTotal(*quantity, *price) + 1e-9) {
    return QStringLiteral("El descuento supera el valor de la línea: hasta ") +
           MoneyText::format(DecimalMoney::lineTotal(*quantity, *price));
  }
  if (key == u"unitPrice" && !DecimalMoney::fitsAmount(value)) {
    return QStringLiteral("El valor de la línea supera las 12 cifras enteras que admite el SRI");
  }
  // The message appears under the field the options name, while the figure compared is the worth
  // of the whole edited row.
  if (key == options_.roomField && options_.room && options_.worth &&
      options_.worth(edited()) > *options_.room + 0.001) {
    return QStringLiteral("El total del comprobante superaría las 12 cifras enteras que admite el SRI");
  }
  // A support tax is its base × rate, within a cent of how it was rounded there.
  if (key == u"value") {
    const DocumentSupportTaxRow tax = DocumentSupportTaxRow::fromJson(edited());
    const std::optional<double> computed = tax.computedValue();
    // For a computed 12.00, a typed 12.01 passes and 12.02 is refused; the extra margin keeps an
    // exact cent from failing through rounding in the double.
    if (computed && std::fabs(tax.value - *computed) > 0.01 + 1e-9) {
      return QStringLiteral("No es la base por el porcentaje: ") + MoneyText::format(*computed);
    }
  }
  if (key == u"base" && options_.baseLimit) {
    const DocumentRetentionRow retention = DocumentRetentionRow::fromJson(edited());
    const std::optional<double> limit = options_.baseLimit(retention.code);
    // The limit depends on the tax code typed in the same row. Half a cent of tolerance lets
    // 100.00 through against a limit of 100.00 and stops 100.01.
    if (limit && retention.base > *limit + 0.005) {
      return QStringLiteral("Supera lo que carga el documento de sustento: hasta ") + MoneyText::format(*limit);
    }
  }
  // What remains is the comparison with the invoice, which needs both figures and is reported
  // under the unit price alone.
  if (key != u"unitPrice" || !quantity || !price) return std::nullopt;
  if (const std::optional<double> left = options_.overInvoice ? options_.overInvoice(edited()) : std::nullopt) {
    return QStringLiteral("El valor supera el de la factura: esta línea admite hasta ") + MoneyText::format(*left);
  }
  return std::nullopt;
}

DocumentRowEditor::DocumentRowEditor(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  // As wide as its dialog, which is 500 pixels where the window has them:
  // a narrow window shows every field and message whole.
  setObjectName(QStringLiteral("DocumentRowEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(12);
  auto* title = new QLabel(options_.title);
  setTextStyle(title, TextStyle::title);
  layout->addWidget(title);
  // Unset means no badge at all, whereas a value of false still shows one, for a product.
  if (options_.isService) {
    const bool service = *options_.isService;
    auto* badge = new QLabel(service ? QStringLiteral("Servicio") : QStringLiteral("Producto"));
    badge->setObjectName(QStringLiteral("LineTypeBadge"));
    badge->setAlignment(Qt::AlignCenter);
    AppTheme::setThemedStyleSheet(badge, QStringLiteral("background:%1;color:@onAccent;border-radius:8px;padding:6px")
                                             .arg(service ? QStringLiteral("@tilePurple") : QStringLiteral("@accent")));
    layout->addWidget(badge);
  }
  // The fields scroll between the title and the buttons when the window is
  // shorter than the form, rather than being pressed over one another.
  auto* fieldsArea = new RowFieldsArea(this);
  fieldsArea->setObjectName(QStringLiteral("DocumentRowFields"));
  // The content follows the viewport's width, which is why the horizontal bar can stay off.
  fieldsArea->setWidgetResizable(true);
  fieldsArea->setFrameShape(QFrame::NoFrame);
  fieldsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fieldsArea->viewport()->setAutoFillBackground(false);
  auto* fields = new QWidget;
  auto* fieldsColumn = new QVBoxLayout(fields);
  fieldsColumn->setContentsMargins(0, 0, 0, 0);
  fieldsColumn->setSpacing(layout->spacing());
  fieldsArea->setWidget(fields);
  // The stretch makes this area take up the spare height and give way first, so the title and the
  // buttons stay in view.
  layout->addWidget(fieldsArea, 1);
  const QJsonArray taxes = options_.row.value(QStringLiteral("taxes")).toArray();
  const QJsonObject firstTax = taxes.isEmpty() ? QJsonObject() : taxes.first().toObject();
  for (const RowField& field : options_.fields) {
    auto* input = new ProductFormField(field.label);
    // The first text found wins: the row's own value, then the same key in its first tax, then the
    // field's initial text. An empty row thus opens its quantity at 1.
    QString text = cellText(options_.row.value(field.key), field.numeric);
    if (text.isEmpty()) text = cellText(firstTax.value(field.key), field.numeric);
    if (text.isEmpty()) text = field.initialText;
    input->setText(text);
    if (field.maxLength) input->lineEdit()->setMaxLength(*field.maxLength);
    if (field.numeric) input->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setValidator([this, field](const QString& value) {
      // The field's own error comes first, so a rule about the whole line is not reported for a
      // text that is not yet valid by itself.
      if (std::optional<QString> error = fieldError(field, value)) return error;
      return lineError(field.key);
    });
    fieldsColumn->addWidget(input);
    inputs_.append({field, input});
  }
  if (options_.ivaRates) {
    iva_ = new ProductFormDropdown(QStringLiteral("IVA"));
    QList<std::pair<QVariant, QString>> items;
    QVariant selected;
    const QString code = cellText(firstTax.value(QStringLiteral("percentageCode")), false);
    for (const Tax& rate : *options_.ivaRates) {
      items.append({rate.id, rate.name + QStringLiteral(" · ") + feeText(rate.fee) + u'%'});
      // The stored tax is matched by its percentage code, but the dropdown works with ids. A row
      // without taxes, or with a code not in the list, leaves nothing selected, and the validator
      // then asks for a choice.
      if (!firstTax.isEmpty() && rate.code == code) selected = rate.id;
    }
    iva_->setItems(items, selected);
    iva_->comboBox()->setMaxVisibleItems(8);
    iva_->setValidator([this](const QVariant& value) -> std::optional<QString> {
      if (!value.isValid()) return QStringLiteral("Selecciona el IVA");
      // `edited` already includes the rate chosen here, so the callback judges the row with its
      // new IVA.
      return options_.otherTaxes ? options_.otherTaxes(edited()) : std::nullopt;
    });
    fieldsColumn->addWidget(iva_);
  }
  if (options_.showRestock) {
    restock_ = new QCheckBox(QStringLiteral("Reintegrar al inventario"));
    // Ticked only by a JSON true; an absent value, a null or a number leaves the box clear.
    restock_->setChecked(options_.row.value(QStringLiteral("restock")).toBool(false) &&
                         options_.row.value(QStringLiteral("restock")).isBool());
    fieldsColumn->addWidget(restock_);
  }
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
  auto* save = new QPushButton(QStringLiteral("Guardar detalle"));
  cancel->setProperty("variant", "text");
  save->setProperty("variant", "filled");
  save->setDefault(true);
  actions->addWidget(cancel);
  actions->addWidget(save);
  layout->addLayout(actions);
  connect(cancel, &QPushButton::clicked, this, [this] { emit finished(std::nullopt); });
  connect(save, &QPushButton::clicked, this, &DocumentRowEditor::save);
}

ProductFormField* DocumentRowEditor::input(const QString& key) const {
  for (const auto& [field, input] : inputs_) {
    if (field.key == key) return input;
  }
  return nullptr;
}

QJsonObject DocumentRowEditor::edited() const {
  // Starting from the original row keeps the keys that have no input here, such as its `taxes`.
  QJsonObject row = options_.row;
  if (restock_) row.insert(QStringLiteral("restock"), restock_->isChecked());
  for (const auto& [field, input] : inputs_) {
    const QString text = input->text().trimmed();
    // An empty input, like an unreadable number below, leaves the value the row came with. `save`
    // does not get that far with a mandatory field, but a check may call this while another field
    // is still incomplete.
    if (text.isEmpty()) continue;
    if (!field.numeric) {
      row.insert(field.key, text);
    } else if (const std::optional<double> number = readDecimal(text, limitsOf(field.key)).number()) {
      row.insert(field.key, *number);
    }
  }
  if (iva_ && options_.ivaRates) {
    for (const Tax& rate : *options_.ivaRates) {
      // With no rate chosen no id matches, and the row keeps what it had. A match writes code and
      // rate at the top level of the row and leaves its `taxes` array untouched.
      if (rate.id != iva_->value().toString()) continue;
      row.insert(QStringLiteral("percentageCode"), rate.code);
      row.insert(QStringLiteral("rate"), rate.fee);
    }
  }
  return row;
}

void DocumentRowEditor::save() {
  bool valid = true;
  // Validates before combining, so every failing field shows its message at once, the IVA
  // included; a single failure keeps the editor open and emits nothing.
  for (const auto& [field, input] : inputs_) valid = input->validate() && valid;
  if (iva_) valid = iva_->validate() && valid;
  if (!valid) return;
  emit finished(edited());
}

}  // namespace tallora
