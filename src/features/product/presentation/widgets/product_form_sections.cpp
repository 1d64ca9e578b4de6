/*
 * Builds the five groups of inputs of the product form: basic data, classification, taxes, cost
 * with margin, and option switches. Each section creates its widgets once in its constructor and
 * reports edits through signals. Values travel the other way through present(), and error texts
 * reach the fields through present() or setFieldErrors(). The four sections with text fields or
 * dropdowns also have a validate() that runs the rules attached in their constructors, and they
 * lay their fields out again on every resize. Field keys such as "codeMain" or "taxIvaId" tie the
 * error maps to the widgets, so both sides must spell them alike.
 */
#include "features/product/presentation/widgets/product_form_sections.h"

#include "core/text/decimal_input.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"

#include <cmath>

#include <QCheckBox>
#include <QHash>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kRequired = QStringLiteral("Este campo es obligatorio");
// Compared with the trimmed name, so 300 letters with spaces around them pass and 301 letters are
// refused.
constexpr int kProductNameMaxLength = 300;

// Text made only of spaces counts as empty. The trimming is for the test alone; the field's text
// is not changed.
std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return kRequired;
  return std::nullopt;
}

// Tells "no error" apart from an error whose text is empty: an absent key gives nullopt, while a
// key that is present gives its value even when that is blank.
std::optional<QString> errorOf(const QMap<QString, QString>& errors, const QString& key) {
  if (!errors.contains(key)) return std::nullopt;
  return errors.value(key);
}

// The section's header, a tinted icon tile beside its title and subtitle,
// followed by `content`.
QVBoxLayout* sectionFrame(QWidget* section, char16_t glyph, const QString& title, const QString& subtitle) {
  // Constructing the layout on `section` installs it there, and a widget takes a single layout, so
  // this runs once per section. Callers add their own widgets to the returned column, below the
  // header.
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* tile = new QLabel(MaterialIcons::glyph(glyph), section);
  tile->setProperty("textRole", "iconTile");
  tile->setFont(MaterialIcons::font(22));
  tile->setFixedSize(42, 42);
  tile->setAlignment(Qt::AlignCenter);
  tile->setStyleSheet(QStringLiteral("border-radius: 12px;"));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* heading = new QLabel(title, section);
  heading->setObjectName(QStringLiteral("ProductSectionTitle"));
  setTextStyle(heading, TextStyle::subtitle);
  auto* line = new QLabel(subtitle, section);
  line->setProperty("textRole", "muted");
  line->setWordWrap(true);
  titles->addWidget(heading);
  titles->addWidget(line);
  header->addWidget(tile, 0, Qt::AlignTop);
  header->addLayout(titles, 1);
  column->addLayout(header);
  return column;
}

// Adds an empty grid at the bottom of `column`, which takes ownership of it. The caller keeps the
// pointer so that arrange() can move the fields later; the tax section puts three fields in it.
QGridLayout* pairGrid(QVBoxLayout* column) {
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(16);
  column->addLayout(grid);
  return grid;
}

// Side by side from `breakpoint`, under each other below it.
void arrange(QGridLayout* grid, const QList<QWidget*>& parts, bool wide) {
  // Taking a widget out of the grid neither deletes nor reparents it, so the same fields can be
  // placed again in new cells on each resize.
  for (QWidget* part : parts) grid->removeWidget(part);
  for (int i = 0; i < parts.size(); ++i) {
    // With three parts, wide gives the cells (0,0), (0,1), (0,2) and narrow gives (0,0), (1,0),
    // (2,0). The order in `parts` is therefore the reading order in both layouts.
    grid->addWidget(parts[i], wide ? 0 : i, wide ? i : 0, Qt::AlignTop);
  }
  // Wide shares the width equally between the columns. Narrow must also reset the other columns to
  // 0, because a stretch left over from the wide layout would keep reserving room for columns that
  // are now empty.
  for (int c = 0; c < parts.size(); ++c) grid->setColumnStretch(c, wide || c == 0 ? 1 : 0);
}

}  // namespace

namespace product_units {

// The codes in the order the unit dropdown lists them, built on the first call and shared
// afterwards. A code added here needs an entry in label() too, or the list shows the bare code.
const QStringList& codes() {
  static const QStringList all{QStringLiteral("UNIDAD"),    QStringLiteral("CAJA"),  QStringLiteral("PAQUETE"),
                               QStringLiteral("KILOGRAMO"), QStringLiteral("GRAMO"), QStringLiteral("LITRO"),
                               QStringLiteral("METRO"),     QStringLiteral("CENTIMETRO"), QStringLiteral("HORA"),
                               QStringLiteral("SERVICIO"),  QStringLiteral("OTRO")};
  return all;
}

QString label(const QString& code) {
  static const QHash<QString, QString> labels{
      {QStringLiteral("UNIDAD"), QStringLiteral("Unidad")},       {QStringLiteral("CAJA"), QStringLiteral("Caja")},
      {QStringLiteral("PAQUETE"), QStringLiteral("Paquete")},     {QStringLiteral("KILOGRAMO"), QStringLiteral("Kilogramo")},
      {QStringLiteral("GRAMO"), QStringLiteral("Gramo")},         {QStringLiteral("LITRO"), QStringLiteral("Litro")},
      {QStringLiteral("METRO"), QStringLiteral("Metro")},         {QStringLiteral("CENTIMETRO"), QStringLiteral("Centímetro")},
      {QStringLiteral("HORA"), QStringLiteral("Hora")},           {QStringLiteral("SERVICIO"), QStringLiteral("Servicio")},
      {QStringLiteral("OTRO"), QStringLiteral("Otro")}};
  // The second argument is the fallback: "CAJA" gives "Caja", while a code outside the table comes
  // back unchanged.
  return labels.value(code, code);
}

}  // namespace product_units

// ---- basic information ----

ProductBasicInformationSection::ProductBasicInformationSection(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* column = sectionFrame(this, MaterialIcons::inventory2, QStringLiteral("Información"),
                                     QStringLiteral("Datos principales para identificar el producto."));
  name_ = new ProductFormField(QStringLiteral("Nombre"), MaterialIcons::label, this);
  name_->setObjectName(QStringLiteral("field-name"));
  name_->setHint(QStringLiteral("Ej. Leche entera 1 L"));
  // The tax authority takes at most 300 characters for an invoice line's
  // description. Checked, not cut: a longer name already saved opens as it is.
  name_->setValidator([](const QString& text) -> std::optional<QString> {
    // Blank text is handled first, so an empty name is reported as mandatory and the length rule
    // only sees names with content.
    if (const auto missing = required(text)) return missing;
    if (text.trimmed().size() > kProductNameMaxLength) {
      return QStringLiteral("El nombre no puede superar los %1 caracteres.").arg(kProductNameMaxLength);
    }
    return std::nullopt;
  });
  description_ = new ProductFormField(QStringLiteral("Descripción"), MaterialIcons::notes, this);
  description_->setObjectName(QStringLiteral("field-description"));
  description_->setLines(3, 5);
  description_->setHint(QStringLiteral("Describe brevemente el producto o servicio"));
  codeMain_ = new ProductFormField(QStringLiteral("Código principal"), MaterialIcons::qrCode, this);
  codeMain_->setObjectName(QStringLiteral("field-codeMain"));
  codeMain_->setHint(QStringLiteral("Ej. LP001"));
  codeMain_->setHelperText(QStringLiteral("Código principal del producto"));
  // Of the four fields, the name and the main code have validators; the description and the
  // auxiliary code may stay blank.
  codeMain_->setValidator(required);
  codeAuxiliar_ = new ProductFormField(QStringLiteral("Código auxiliar"), MaterialIcons::qrCode, this);
  codeAuxiliar_->setObjectName(QStringLiteral("field-codeAuxiliar"));
  codeAuxiliar_->setHint(QStringLiteral("Ej. 7861234567890"));
  codeAuxiliar_->setHelperText(QStringLiteral("Código alternativo opcional"));
  column->addWidget(name_);
  column->addWidget(description_);
  codes_ = pairGrid(column);
  // Starts side by side; resizeEvent() picks the arrangement again once the section has a real
  // width.
  arrange(codes_, {codeMain_, codeAuxiliar_}, true);
  // These keys are the ones setFieldErrors() looks up. A receiver of fieldChanged can therefore
  // use the key it gets to drop exactly that field's error from its map.
  const QList<std::pair<QString, ProductFormField*>> keyed{{QStringLiteral("name"), name_},
                                                           {QStringLiteral("description"), description_},
                                                           {QStringLiteral("codeMain"), codeMain_},
                                                           {QStringLiteral("codeAuxiliar"), codeAuxiliar_}};
  for (const auto& [key, field] : keyed) {
    // The lambda keeps its own copy of the key, since the loop's variable no longer exists when
    // the signal fires.
    connect(field, &ProductFormField::changed, this, [this, key = key] { emit fieldChanged(key); });
  }
  // The action key moves on to the next field.
  connect(name_, &ProductFormField::submitted, this, [this] { description_->entry()->setFocus(); });
  connect(codeMain_, &ProductFormField::submitted, this, [this] { codeAuxiliar_->entry()->setFocus(); });
}

void ProductBasicInformationSection::setFieldErrors(const QMap<QString, QString>& errors) {
  // Every field is set on every call, so the map has to hold the complete set of current errors: a
  // key left out reaches its field as "no error".
  name_->setErrorText(errorOf(errors, QStringLiteral("name")));
  description_->setErrorText(errorOf(errors, QStringLiteral("description")));
  codeMain_->setErrorText(errorOf(errors, QStringLiteral("codeMain")));
  codeAuxiliar_->setErrorText(errorOf(errors, QStringLiteral("codeAuxiliar")));
}

bool ProductBasicInformationSection::validate() {
  bool valid = true;
  // The field's own check stands to the left of `&&`, so it runs even after an earlier field has
  // failed and each field gets to judge its text. Swapping the operands would stop at the first
  // failure.
  for (ProductFormField* field : {name_, description_, codeMain_, codeAuxiliar_}) valid = field->validate() && valid;
  return valid;
}

void ProductBasicInformationSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Measured on the section itself, not on the window: 620 puts the two codes side by side, 619
  // stacks them.
  arrange(codes_, {codeMain_, codeAuxiliar_}, width() >= 620);
}

// ---- classification ----

ProductClassificationSection::ProductClassificationSection(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* column = sectionFrame(this, MaterialIcons::category, QStringLiteral("Clasificación"),
                                     QStringLiteral("Categoría y unidad utilizada para comercializar el producto."));
  category_ = new ProductFormDropdown(QStringLiteral("Categoría"), MaterialIcons::category, this);
  category_->setObjectName(QStringLiteral("field-categoryId"));
  category_->setHint(QStringLiteral("Selecciona una categoría"));
  category_->setHelperText(QStringLiteral("Organización del producto"));
  // An invalid variant means that nothing is chosen, which is what present() passes for an absent
  // or blank category id.
  category_->setValidator([](const QVariant& value) -> std::optional<QString> {
    if (!value.isValid() || value.toString().trimmed().isEmpty()) return QStringLiteral("Selecciona una categoría");
    return std::nullopt;
  });
  unit_ = new ProductFormDropdown(QStringLiteral("Unidad"), MaterialIcons::straighten, this);
  unit_->setObjectName(QStringLiteral("field-unit"));
  unit_->setHint(QStringLiteral("Selecciona una unidad"));
  unit_->setHelperText(QStringLiteral("Unidad utilizada para comercialización"));
  grid_ = pairGrid(column);
  arrange(grid_, {category_, unit_}, true);
  connect(category_, &ProductFormDropdown::chosen, this,
          [this](const QVariant& value) { emit categoryChanged(value.toString()); });
  connect(unit_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    // A choice without a value is dropped here, whereas the category handler above passes it on as
    // an empty string.
    if (value.isValid()) emit unitChanged(value.toString());
  });
}

void ProductClassificationSection::present(const QList<ProductFormOption>& categories,
                                           const std::optional<QString>& categoryId, const QString& unit,
                                           const std::optional<QString>& categoryError,
                                           const std::optional<QString>& unitError) {
  QList<std::pair<QVariant, QString>> categoryItems;
  for (const ProductFormOption& option : categories) categoryItems.append({option.id, option.name});
  // An id made of spaces is treated like no id, so the dropdown gets an invalid variant and no
  // category is preselected.
  const bool chosen = categoryId && !categoryId->trimmed().isEmpty();
  category_->setItems(categoryItems, chosen ? QVariant(*categoryId) : QVariant());
  category_->setErrorText(categoryError);
  QList<std::pair<QVariant, QString>> unitItems;
  for (const QString& code : product_units::codes()) unitItems.append({code, product_units::label(code)});
  // A unit the list does not know is offered as it is rather than shown as
  // "Unidad" while the old value is sent.
  if (!unit.trimmed().isEmpty() && !product_units::codes().contains(unit)) unitItems.append({unit, unit});
  // A blank unit is presented as "UNIDAD", so the unit dropdown is always given a value to select.
  unit_->setItems(unitItems, unit.trimmed().isEmpty() ? QVariant(QStringLiteral("UNIDAD")) : QVariant(unit));
  unit_->setErrorText(unitError);
}

// Only the category carries a rule. The unit has no validator, since present() always hands it a
// selection.
bool ProductClassificationSection::validate() { return category_->validate(); }

void ProductClassificationSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(grid_, {category_, unit_}, width() >= 620);
}

// ---- taxes ----

ProductTaxSection::ProductTaxSection(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* column = sectionFrame(this, MaterialIcons::percent, QStringLiteral("Impuestos"),
                                     QStringLiteral("Configura los impuestos aplicables al producto."));
  // Shared setup for the three tax dropdowns. `key` goes into the object name, such as
  // "field-taxIceId", and matches the key present() uses to look up that field's error.
  const auto make = [this](const QString& label, const QString& hint, const QString& helper, const QString& key) {
    auto* field = new ProductFormDropdown(label, MaterialIcons::receipt, this);
    field->setObjectName(QStringLiteral("field-") + key);
    field->setHint(hint);
    field->setHelperText(helper);
    return field;
  };
  iva_ = make(QStringLiteral("IVA"), QStringLiteral("Selecciona el IVA"), QStringLiteral("Impuesto al Valor Agregado"),
              QStringLiteral("taxIvaId"));
  // IVA is the one tax that must be chosen. ICE and IRBPNR get no validator because their lists
  // offer "No aplica".
  iva_->setValidator([](const QVariant& value) -> std::optional<QString> {
    if (!value.isValid() || value.toString().trimmed().isEmpty()) return QStringLiteral("Selecciona un impuesto");
    return std::nullopt;
  });
  ice_ = make(QStringLiteral("ICE"), QStringLiteral("Selecciona el ICE"),
              QStringLiteral("Impuesto a los Consumos Especiales"), QStringLiteral("taxIceId"));
  irbpnr_ = make(QStringLiteral("IRBPNR"), QStringLiteral("Selecciona el IRBPNR"),
                 QStringLiteral("Impuesto Redimible a Botellas Plásticas"), QStringLiteral("taxIrbpnrId"));
  grid_ = pairGrid(column);
  arrange(grid_, {iva_, ice_, irbpnr_}, true);
  // Translates a dropdown value into the form's terms: the blank id behind "No aplica" and an
  // invalid variant both become nullopt, so receivers never have to treat an empty id as a tax.
  const auto idOf = [](const QVariant& value) -> std::optional<QString> {
    if (!value.isValid() || value.toString().trimmed().isEmpty()) return std::nullopt;
    return value.toString();
  };
  connect(iva_, &ProductFormDropdown::chosen, this, [this, idOf](const QVariant& v) { emit ivaChanged(idOf(v)); });
  connect(ice_, &ProductFormDropdown::chosen, this, [this, idOf](const QVariant& v) { emit iceChanged(idOf(v)); });
  connect(irbpnr_, &ProductFormDropdown::chosen, this, [this, idOf](const QVariant& v) { emit irbpnrChanged(idOf(v)); });
}

void ProductTaxSection::present(const QList<ProductTaxFormOption>& iva, const QList<ProductTaxFormOption>& ice,
                                const QList<ProductTaxFormOption>& irbpnr, const std::optional<QString>& ivaId,
                                const std::optional<QString>& iceId, const std::optional<QString>& irbpnrId,
                                const QMap<QString, QString>& errors) {
  // Fills one dropdown and decides what it shows as selected. `allowsNone` puts "No aplica" first
  // in the list and also makes it the fallback selection.
  const auto fill = [](ProductFormDropdown* field, const QList<ProductTaxFormOption>& options,
                       const std::optional<QString>& id, bool allowsNone) {
    QList<std::pair<QVariant, QString>> items;
    if (allowsNone) items.append({QString(), QStringLiteral("No aplica")});
    bool listed = false;
    for (const ProductTaxFormOption& option : options) {
      items.append({option.id, option.name});
      // Notes, while the items are being built, whether the current id is among them, which saves
      // a second pass over the options.
      listed = listed || (id && option.id == *id);
    }
    const bool given = id && !id->trimmed().isEmpty();
    // An id is selected only if it is not blank and is in the list. With options "3" and "5" and
    // the id "7", ICE falls back to "No aplica", while IVA gets no selection, the state its
    // validator refuses.
    if (given && listed) field->setItems(items, *id);
    else field->setItems(items, allowsNone ? QVariant(QString()) : QVariant());
  };
  fill(iva_, iva, ivaId, false);
  fill(ice_, ice, iceId, true);
  fill(irbpnr_, irbpnr, irbpnrId, true);
  iva_->setErrorText(errorOf(errors, QStringLiteral("taxIvaId")));
  ice_->setErrorText(errorOf(errors, QStringLiteral("taxIceId")));
  irbpnr_->setErrorText(errorOf(errors, QStringLiteral("taxIrbpnrId")));
}

// Asks IVA alone, as the other two accept having no tax.
bool ProductTaxSection::validate() { return iva_->validate(); }

void ProductTaxSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Three fields share the row here, so they need more room than the pairs in the other sections,
  // which switch at 620.
  arrange(grid_, {iva_, ice_, irbpnr_}, width() >= 820);
}

// ---- commercial ----

namespace {

// The server keeps amounts with ten whole digits and four decimals; more
// would be stored (and sent, as a double) as another number. The margin is a
// rate: a "%" typed after it is read as what its suffix already says.
constexpr DecimalLimits kProductAmount{10, 4};
constexpr DecimalLimits kProductMargin{.integerDigits = 10, .decimals = 4, .percent = true};

// Turns the outcome of reading an amount into the text for its field, or nullopt when it is
// acceptable. `noun` opens the limit messages: too many decimals in the cost gives "El costo
// admite hasta 4 decimales".
std::optional<QString> amountError(const QString& text, DecimalLimits limits, const QString& invalid,
                                   const QString& negative, const QString& noun) {
  const DecimalReading reading = readDecimal(text, limits);
  switch (reading.status) {
    case DecimalReading::Status::ok: return std::nullopt;
    // Empty text is refused with the same message as unreadable text, so both cost and margin have
    // to be filled in; a zero must be typed.
    case DecimalReading::Status::empty:
    case DecimalReading::Status::invalid: return invalid;
    case DecimalReading::Status::negative: return negative;
    case DecimalReading::Status::tooManyIntegers:
      // The 10 here and the 4 in the next message are written out, not taken from `limits`. They
      // have to change together with kProductAmount and kProductMargin.
      return noun + QStringLiteral(" no puede tener más de 10 cifras enteras");
    case DecimalReading::Status::tooManyDecimals: return noun + QStringLiteral(" admite hasta 4 decimales");
    // For these outcomes the reading supplies its own explanation, so the wording does not depend
    // on which field is checked.
    case DecimalReading::Status::ambiguous:
    case DecimalReading::Status::thousandsOrDecimals:
    case DecimalReading::Status::percentSign:
    case DecimalReading::Status::tooManyDigits: return reading.message();
  }
  // The switch has no default, which lets the compiler warn when a new status is not handled. This
  // line answers for a value that matches no case.
  return invalid;
}

}  // namespace

std::optional<double> ProductCommercialSection::parse(const QString& text) {
  // Reads with the same limits as validateCost(), so checking the text and taking its number
  // cannot follow different rules. parseMargin() and validateMargin() are paired in the same way.
  return readDecimal(text, kProductAmount).number();
}

std::optional<double> ProductCommercialSection::parseMargin(const QString& text) {
  return readDecimal(text, kProductMargin).number();
}

std::optional<QString> ProductCommercialSection::validateCost(const QString& text) {
  return amountError(text, kProductAmount, QStringLiteral("Ingresa un costo válido"),
                     QStringLiteral("El costo no puede ser negativo"), QStringLiteral("El costo"));
}

std::optional<QString> ProductCommercialSection::validateMargin(const QString& text) {
  return amountError(text, kProductMargin, QStringLiteral("Ingresa un margen válido"),
                     QStringLiteral("El margen no puede ser negativo"), QStringLiteral("El margen"));
}

ProductCommercialSection::ProductCommercialSection(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* column = sectionFrame(this, MaterialIcons::attachMoney, QStringLiteral("Información comercial"),
                                     QStringLiteral("Define el costo y margen utilizado para calcular el precio."));
  // No leading icon: the "$ " prefix and the " %" suffix already say what the amount is.
  const auto decimal = [this](const QString& label, const QString& helper, const QString& key) {
    auto* field = new ProductFormField(label, 0, this);
    field->setObjectName(QStringLiteral("field-") + key);
    field->setHint(QStringLiteral("0.00"));
    field->setHelperText(helper);
    // Only a hint to on-screen keyboards. It does not filter pasted text or a physical keyboard,
    // so the validators still have to handle any text.
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // What is typed stays as typed: a refused amount is named at the field,
    // never trimmed into another number.
    connect(field, &ProductFormField::changed, this, [this, key] { emit fieldChanged(key); });
    return field;
  };
  cost_ = decimal(QStringLiteral("Costo"), QStringLiteral("Costo de adquisición o producción"), QStringLiteral("cost"));
  cost_->setPrefixText(QStringLiteral("$ "));
  cost_->setValidator(&ProductCommercialSection::validateCost);
  margin_ = decimal(QStringLiteral("Margen de ganancia"), QStringLiteral("Porcentaje de utilidad aplicado al costo"),
                    QStringLiteral("profitMargin"));
  margin_->setSuffixText(QStringLiteral(" %"));
  margin_->setValidator(&ProductCommercialSection::validateMargin);
  connect(cost_, &ProductFormField::submitted, this, [this] { margin_->entry()->setFocus(); });
  grid_ = pairGrid(column);
  arrange(grid_, {cost_, margin_}, true);
}

void ProductCommercialSection::setFieldErrors(const QMap<QString, QString>& errors) {
  cost_->setErrorText(errorOf(errors, QStringLiteral("cost")));
  margin_->setErrorText(errorOf(errors, QStringLiteral("profitMargin")));
}

bool ProductCommercialSection::validate() {
  // Both checks run before they are combined. Joined directly with `&&`, a refused cost would
  // leave the margin unchecked until the next attempt.
  const bool cost = cost_->validate();
  const bool margin = margin_->validate();
  return cost && margin;
}

void ProductCommercialSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(grid_, {cost_, margin_}, width() >= 620);
}

// ---- configuration ----

namespace {

// One switch row: a tap anywhere on it flips the switch.
class ConfigurationRow : public QFrame {
 public:
  ConfigurationRow(QCheckBox* toggle, QWidget* parent) : QFrame(parent), toggle_(toggle) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Acts on release and only inside the row, so dragging off before letting go cancels the tap.
    // A press on the checkbox is taken by the checkbox itself and does not flip it a second time
    // here.
    if (event->button() == Qt::LeftButton && toggle_->isEnabled() && rect().contains(event->position().toPoint())) {
      // click() also emits `clicked`, the signal the section listens to, so a tap on the row is
      // reported like one on the switch. setChecked() would change the box without that signal.
      toggle_->click();
    }
    QFrame::mouseReleaseEvent(event);
  }

 private:
  QCheckBox* toggle_;
};

}  // namespace

ProductConfigurationSection::ProductConfigurationSection(QWidget* parent) : QWidget(parent) {
  QVBoxLayout* column = sectionFrame(this, MaterialIcons::tune, QStringLiteral("Configuración"),
                                     QStringLiteral("Define el comportamiento del producto."));
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("ProductConfigurationCard"));
  card->setProperty("outlinedBox", true);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  struct StepHeader {
    char16_t icon;
    const char* title;
    const char* subtitle;
  };
  // Index order is a contract: 0 private, 1 service, 2 tourism, 3 inventory. `keys`, `switches_`,
  // `rows_`, the cases in `report` and the values in present() all rely on it, so a new or moved
  // row means changing each of them.
  const StepHeader headers[4] = {
      {MaterialIcons::visibility, "Producto privado", "Limita la visibilidad del producto según la configuración."},
      {MaterialIcons::work, "Es un servicio", "No representa un producto físico con existencias."},
      {MaterialIcons::flight, "Sector turístico", "Indica si corresponde a una actividad turística."},
      {MaterialIcons::inventory, "Control de inventario", "Controla las existencias físicas de este producto."}};
  const QString keys[4] = {QStringLiteral("privateProduct"), QStringLiteral("service"), QStringLiteral("tourism"),
                           QStringLiteral("inventory")};
  for (int i = 0; i < 4; ++i) {
    // Created without a parent because the row's constructor needs it first. The setParent() call
    // below hands it to the row, which then owns it.
    auto* toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("switch-") + keys[i]);
    toggle->setProperty("switch", true);
    toggle->setCursor(Qt::PointingHandCursor);
    auto* row = new ConfigurationRow(toggle, card);
    row->setObjectName(QStringLiteral("option-") + keys[i]);
    toggle->setParent(row);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    auto* tile = new QLabel(MaterialIcons::glyph(headers[i].icon), row);
    tile->setProperty("textRole", "iconTile");
    tile->setFont(MaterialIcons::font(20));
    tile->setFixedSize(38, 38);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("border-radius: 10px;"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QString::fromUtf8(headers[i].title), row);
    setTextStyle(title, TextStyle::caption, TextWeight::semibold);
    auto* subtitle = new QLabel(QString::fromUtf8(headers[i].subtitle), row);
    subtitle->setProperty("textRole", "muted");
    subtitle->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addWidget(tile, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    // Kept because present() swaps the inventory row's subtitle when the product is a service.
    if (i == 3) inventorySubtitle_ = subtitle;
    // A divider goes above each row but the first. Its indent of 64 is the row's left margin 14,
    // the tile 38 and the spacing 12, so the line starts where the texts start.
    if (i > 0) {
      auto* divider = new QFrame(card);
      divider->setFixedHeight(1);
      divider->setObjectName(QStringLiteral("CustomerFormDivider"));
      auto* indent = new QHBoxLayout;
      indent->setContentsMargins(64, 0, 0, 0);
      indent->addWidget(divider);
      rows->addLayout(indent);
    }
    rows->addWidget(row);
    switches_[i] = toggle;
    rows_[i] = row;
  }
  column->addWidget(card);
  auto* note = new QFrame(this);
  note->setObjectName(QStringLiteral("ProductServiceNote"));
  note->setProperty("warningCard", true);
  auto* noteRow = new QHBoxLayout(note);
  noteRow->setContentsMargins(14, 12, 14, 12);
  auto* noteIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::info), note);
  noteIcon->setFont(MaterialIcons::font(18));
  auto* noteText = new QLabel(QStringLiteral("Los servicios no manejan control de existencias, por lo que el "
                                             "inventario permanecerá desactivado."),
                              note);
  noteText->setWordWrap(true);
  noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
  noteRow->addWidget(noteText, 1);
  // Hidden until present() is called with `service` set.
  note->setVisible(false);
  serviceNote_ = note;
  column->addWidget(note);
  // Takes up the spare height, so the card and the note stay at the top.
  column->addStretch(1);
  // A tap reports the opposite of the shown value; the form decides.
  const auto report = [this](int index, bool value) {
    switch (index) {
      case 0: emit privateProductChanged(value); break;
      case 1: emit serviceChanged(value); break;
      case 2: emit tourismChanged(value); break;
      default: emit inventoryChanged(value); break;
    }
  };
  for (int i = 0; i < 4; ++i) {
    // `clicked` comes from a tap and not from setChecked(), so present() cannot trigger a report.
    // The box has already flipped when this fires: a receiver that declines the change must call
    // present() to put the old value back.
    connect(switches_[i], &QCheckBox::clicked, this, [report, i](bool checked) { report(i, checked); });
  }
}

void ProductConfigurationSection::present(bool privateProduct, bool service, bool tourism, bool inventory) {
  // A service is shown without inventory whatever the argument says: service = true with inventory
  // = true gives false at index 3. The caller's value is not touched, so passing it again with
  // service = false shows it switched on again.
  const bool values[4] = {privateProduct, service, tourism, service ? false : inventory};
  for (int i = 0; i < 4; ++i) {
    // Silences `toggled` and the box's other signals while its value is set, until the end of this
    // pass of the loop.
    const QSignalBlocker quiet(switches_[i]);
    switches_[i]->setChecked(values[i]);
  }
  // Both calls are needed. Disabling the row would also disable the switch inside it, but a switch
  // that was disabled by its own call stays so until it is enabled by its own call.
  switches_[3]->setEnabled(!service);
  rows_[3]->setEnabled(!service);
  // The second text repeats the inventory subtitle from the constructor's table; change both
  // together, or the wording shifts at the first present().
  inventorySubtitle_->setText(service ? QStringLiteral("No disponible porque el registro es un servicio.")
                                      : QStringLiteral("Controla las existencias físicas de este producto."));
  serviceNote_->setVisible(service);
}

}  // namespace tallora
