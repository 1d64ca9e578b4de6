/*
 * Exercises the product form at two levels: the input widgets and static parsing rules on their
 * own, then a four-step form walked from its first step to a submit. The form tests share a
 * fixture whose callback records each submission and then waits, throws or returns a result the
 * test has set, while the form's finished signal fills a second record. Form widgets are looked up
 * by object name and driven by setters, simulated keys and clicks. Since the callback is a
 * coroutine, tests spin the event loop until the form reports it is done before reading the
 * outcome.
 */
#include "core/async/wake_signal.h"
#include "features/product/presentation/widgets/product_form.h"
#include "features/product/presentation/widgets/product_form_sections.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

ProductFormOption option(const QString& id, const QString& name) { return {id, name}; }
// Only id and name are set; the other fields of the option keep their defaults.
ProductTaxFormOption tax(const QString& id, const QString& name) {
  ProductTaxFormOption o;
  o.id = id;
  o.name = name;
  return o;
}

// Picks the entry whose item data equals the value, as a user would. A value that is not listed
// fails the assertion, which ends this helper but not the calling test.
void choose(ProductFormDropdown* field, const QVariant& value) {
  QComboBox* combo = field->comboBox();
  const int index = combo->findData(value);
  ASSERT_GE(index, 0) << value.toString().toStdString();
  combo->setCurrentIndex(index);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by hand
  // for listeners that react to picks alone.
  emit combo->activated(index);
}

// A product that fits the lists of showForm only in part: its unit and its ICE rate "ice-old" are
// not among the offered choices, while category "c-2" and rate "iva-15" are. It is marked both as
// a service and as stocked, a pair the form is expected to settle by switching inventory off.
Product editedProduct() {
  Product p;
  p.id = u"p-1"_s;
  p.categoryId = u"c-2"_s;
  p.taxIvaId = u"iva-15"_s;
  p.taxIceId = u"ice-old"_s;
  p.taxIceName = u"ICE Retirado"_s;
  p.name = u"Leche entera"_s;
  p.description = u"Funda de 1 L"_s;
  p.codeMain = u"LE001"_s;
  p.unit = u"DOCENA"_s;
  p.service = true;
  p.inventory = true;
  p.cost = 12.0;
  p.profitMargin = 30.5;
  return p;
}

// The form on the offscreen platform in a dialog-sized frame, its submit
// callback answering what the test queued.
class ProductFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<AssistantBackground>(0.9);
    AppTheme::apply(root.get(), AppTheme::light());
    new QVBoxLayout(root.get());
    // Without margins the form fills the whole frame, so the frame's width is the width the form
    // lays itself out for.
    root->layout()->setContentsMargins(0, 0, 0, 0);
  }

  // Builds the form inside root, which owns it through the layout, so tests hold a plain pointer
  // and never delete it. No product means create mode; a product means edit mode.
  ProductForm* showForm(std::optional<Product> product = std::nullopt, int width = 820) {
    auto* form = new ProductForm(
        std::move(product), {option(u"c-1"_s, u"Abarrotes"_s), option(u"c-2"_s, u"Bebidas"_s)},
        {tax(u"iva-0"_s, u"IVA 0%"_s), tax(u"iva-15"_s, u"IVA 15%"_s)}, {tax(u"ice-1"_s, u"ICE Cigarrillos"_s)}, {},
        [this](ProductFormData data) { return answer(this, data); });
    // Assigning the signal's argument sets the outer optional even when the argument itself is
    // empty, so finished.has_value() means the signal has arrived.
    QObject::connect(form, &ProductForm::finished, form,
                     [this](const std::optional<ProductFormData>& saved) { finished = saved; });
    root->layout()->addWidget(form);
    root->resize(width, 760);
    root->show();
    // Delivers the pending show and layout events, so the widgets have their geometry before a
    // test looks at them.
    QCoreApplication::processEvents();
    return form;
  }

  // A static coroutine that takes the fixture as a parameter: parameters are kept in the coroutine
  // frame and stay valid across the wait, whatever becomes of the lambda that called it. The data
  // is recorded first, so refused and throwing submissions count in submitted too.
  static QCoro::Task<ProductFormSubmitResult> answer(ProductFormTest* test, ProductFormData data) {
    test->submitted << data;
    if (test->holdSubmit) co_await test->gate.next();
    // Thrown after the optional wait, so the error reaches the form through the awaited task and
    // not at the call.
    if (test->throwOnSubmit) throw std::runtime_error("boom");
    co_return test->result;
  }

  // Matches both object name and type: a key that belongs to a drop-down gives null here, and a
  // text field's key gives null in dropdown().
  static ProductFormField* field(ProductForm* form, const QString& key) {
    return form->findChild<ProductFormField*>(u"field-"_s + key);
  }
  static ProductFormDropdown* dropdown(ProductForm* form, const QString& key) {
    return form->findChild<ProductFormDropdown*>(u"field-"_s + key);
  }
  // Fills every required entry of the first three steps and walks to the last.
  void completeSteps(ProductForm* form) {
    // Name, code and category are what the first step demands. The unit starts with a choice, and
    // the description and auxiliary code may stay empty.
    field(form, u"name"_s)->setText(u"Agua sin gas"_s);
    field(form, u"codeMain"_s)->setText(u"AG01"_s);
    choose(dropdown(form, u"categoryId"_s), u"c-1"_s);
    form->nextStep();
    choose(dropdown(form, u"taxIvaId"_s), u"iva-15"_s);
    form->nextStep();
    // The comma is a decimal separator here, so this cost is submitted as 0.5; a margin of zero is
    // accepted.
    field(form, u"cost"_s)->setText(u"0,5"_s);
    field(form, u"profitMargin"_s)->setText(u"0"_s);
    form->nextStep();
    // A step that refuses to advance shows up here. The assertion returns from this helper only,
    // so the calling test goes on after the failure is recorded.
    ASSERT_EQ(form->currentStep(), 3);
  }
  void shoot(const QString& name) {
    // Lets pending layout and paint work finish, so the picture shows the state just reached.
    QCoreApplication::processEvents();
    testing::saveShot(root.get(), name);
  }

  // Owns the background and, through its layout, the form shown in it.
  std::unique_ptr<QWidget> root;
  QList<ProductFormData> submitted;
  // Success by default, so a test that sets nothing sees the form finish after its first submit.
  ProductFormSubmitResult result{.success = true};
  bool throwOnSubmit = false;
  // While set, the callback waits for `gate`.
  bool holdSubmit = false;
  // Awaited by a held submission and released with wake().
  WakeSignal gate;
  // Two levels: the outer one is empty until the form finishes, the inner one tells whether it
  // finished with saved data.
  std::optional<std::optional<ProductFormData>> finished;
};

TEST(ProductFormInputs, TheMessageIsTheValidatorsWhileItFailsElseTheGivenError) {
  ProductFormField field(u"Nombre"_s);
  field.setHelperText(u"Ayuda"_s);
  field.setValidator([](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return u"Requerido"_s;
    return std::nullopt;
  });
  field.setErrorText(u"Del servidor"_s);
  EXPECT_EQ(field.shownMessage(), u"Del servidor"_s);
  // The field is still empty, so the validator fails and its text hides the server's. Once "x"
  // passes, the server's text shows again, because it was covered and not cleared.
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(field.shownMessage(), u"Requerido"_s);
  field.setText(u"x"_s);
  EXPECT_TRUE(field.validate());
  EXPECT_EQ(field.shownMessage(), u"Del servidor"_s);
  field.setErrorText(std::nullopt);
  EXPECT_EQ(field.shownMessage(), QString());

  // A filter runs on every user edit; a disabled field takes no input and fades.
  field.setInputFilter([](const QString& text) { return text.left(4); });
  field.lineEdit()->clear();
  field.show();
  // The filter keeps four characters: after "12,3" each further key makes a fifth character that
  // is cut off again, so the text stays "12,3".
  QTest::keyClicks(field.lineEdit(), u"12,34567x"_s);
  EXPECT_EQ(field.text(), u"12,3"_s);
  field.setEnabled(false);
  QTest::keyClicks(field.lineEdit(), u"9"_s);
  EXPECT_EQ(field.text(), u"12,3"_s);
  // The fade is a graphics effect on the line edit itself, so it can be read back from there.
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(field.lineEdit()->graphicsEffect());
  ASSERT_TRUE(fade);
  EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
}

TEST(ProductFormInputs, ADropdownGivenANewValueForgetsTheOldValidation) {
  ProductFormDropdown field(u"Categoría"_s);
  field.setHint(u"Selecciona una categoría"_s);
  field.setValidator([](const QVariant& v) -> std::optional<QString> {
    if (!v.isValid()) return u"Elige"_s;
    return std::nullopt;
  });
  // An invalid QVariant as the initial value selects no entry, which the validator then reports as
  // a missing choice.
  field.setItems({{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}}, QVariant());
  EXPECT_EQ(field.comboBox()->currentIndex(), -1);  // the hint shows
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(field.shownMessage(), u"Elige"_s);
  // The message goes away without another validate() call: setting a value drops the verdict on
  // the previous one.
  field.setValue(u"b"_s);
  EXPECT_EQ(field.shownMessage(), QString());
  EXPECT_EQ(field.value(), QVariant(u"b"_s));
  // A value that is not in the list leaves nothing selected instead of keeping "b", so value() is
  // invalid again.
  field.setValue(u"missing"_s);
  EXPECT_FALSE(field.value().isValid());
}

// Scrolling a form must not change the drop-down that passes under the pointer.
TEST(ProductFormInputs, TheWheelOverADropdownTheUserIsNotOnScrollsTheForm) {
  QScrollArea scroll;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* other = new QLineEdit(content);
  auto* dropdown = new ProductFormDropdown(u"Motivo"_s, content);
  dropdown->setItems({{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}, {u"c"_s, u"C"_s}}, u"a"_s);
  column->addWidget(other);
  column->addWidget(dropdown);
  // Makes the content far taller than the 300-pixel view; without it the scroll bar would have no
  // range and could not move.
  column->addSpacing(2000);
  // The scroll area takes ownership of the content and, with it, of the widgets inside.
  scroll.setWidget(content);
  scroll.resize(400, 300);
  scroll.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
  // Keyboard focus takes effect only in the active window, and the test depends on which widget
  // has it.
  QApplication::setActiveWindow(&scroll);
  other->setFocus();
  QComboBox* box = dropdown->comboBox();
  const auto turn = [box] {
    const QPointF at = QPointF(box->rect().center());
    // An angle delta of -120 is one notch downwards. The event goes straight to the combo box; if
    // the box ignores it, Qt offers it to the parent widgets, up to the scroll area.
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box, &wheel);
  };
  turn();
  EXPECT_EQ(dropdown->value(), QVariant(u"a"_s));
  EXPECT_GT(scroll.verticalScrollBar()->value(), 0);

  // With focus on the box the same notch moves the choice one entry, from "a" to "b".
  box->setFocus();
  turn();
  EXPECT_EQ(dropdown->value(), QVariant(u"b"_s));  // on it, the wheel picks
}

TEST(ProductFormSections, DecimalsAndNumbersReadAndWriteAsShown) {
  // The cost as typed, keystroke by keystroke: nothing is dropped, a refusal is named.
  ProductCommercialSection section;
  section.show();
  // An empty message marks a text that must be accepted.
  const struct {
    QString typed;
    std::optional<QString> message;
  } typed[] = {{u"-1"_s, u"El costo no puede ser negativo"_s},
               {u"1e309"_s, u"Ingresa un costo válido"_s},
               {u"12,5"_s, std::nullopt},
               {u"12.12345"_s, u"El costo admite hasta 4 decimales"_s},
               {u"1.234,50"_s, u"Usa un solo separador decimal y ninguno de miles, por ejemplo 1234.50"_s}};
  for (const auto& c : typed) {
    ProductFormField* cost = section.costField();
    cost->lineEdit()->clear();
    QTest::keyClicks(cost->lineEdit(), c.typed);
    // Refused text stays in the field as typed; only the message tells the user about it.
    EXPECT_EQ(cost->text(), c.typed);
    // 1e309 lies beyond the range of a double, 12.12345 has five decimals, and 1.234,50 mixes two
    // separators. The comma alone in 12,5 is fine.
    EXPECT_EQ(cost->validate(), !c.message) << c.typed.toStdString();
    EXPECT_EQ(cost->shownMessage(), c.message.value_or(QString())) << c.typed.toStdString();
  }
  // Surrounding spaces are ignored and a comma reads as the decimal point. A lone separator or a
  // negative number gives no value at all.
  EXPECT_EQ(ProductCommercialSection::parse(u" 12,5 "_s), 12.5);
  EXPECT_EQ(ProductCommercialSection::parse(u","_s), std::nullopt);
  EXPECT_EQ(ProductCommercialSection::parse(u"-1"_s), std::nullopt);
  EXPECT_EQ(ProductCommercialSection::validateCost(QString()), u"Ingresa un costo válido"_s);
  // Beyond what the server stores the amount would be sent as another number.
  EXPECT_EQ(ProductCommercialSection::validateCost(u"12345678901234567890"_s),
            u"El costo no puede tener más de 10 cifras enteras"_s);
  // The largest cost that fits: ten integer digits and four decimals.
  EXPECT_EQ(ProductCommercialSection::validateCost(u"9999999999.9999"_s), std::nullopt);
  EXPECT_EQ(ProductCommercialSection::validateMargin(u"99999999999"_s),
            u"El margen no puede tener más de 10 cifras enteras"_s);
  EXPECT_EQ(ProductCommercialSection::validateMargin(u"0"_s), std::nullopt);
  EXPECT_EQ(ProductCommercialSection::validateMargin(u"x"_s), u"Ingresa un margen válido"_s);
  // A margin is a percentage, written without thousands: "2.750" is 2.75 %,
  // while the cost asks which of its two readings was meant.
  EXPECT_EQ(ProductCommercialSection::validateMargin(u"2.750"_s), std::nullopt);
  EXPECT_EQ(ProductCommercialSection::parseMargin(u"2.750"_s), 2.75);
  EXPECT_EQ(ProductCommercialSection::parseMargin(u"1500"_s), 1500);
  // Three digits after a single separator could be thousands or decimals, so the cost is refused
  // and the message spells out both, 2750 and 2,75.
  EXPECT_EQ(ProductCommercialSection::validateCost(u"2.750"_s), u"Escribe 2750 o 2,75"_s);
  // Numbers are written without needless zeros, except that 1.234 becomes "1.2340". With three
  // decimals it would have the same form as "2.750", which the cost field refuses as ambiguous;
  // the fourth digit settles it.
  for (const auto& [value, text] : {std::pair{12.0, u"12"_s}, std::pair{30.5, u"30.5"_s}, std::pair{0.1, u"0.1"_s},
                                    std::pair{0.0, u"0"_s}, std::pair{1234.5678, u"1234.5678"_s},
                                    std::pair{1.234, u"1.2340"_s}, std::pair{0.0001, u"0.0001"_s}}) {
    EXPECT_EQ(ProductForm::numberText(value), text);
    // What the field opens with, it reads back.
    EXPECT_EQ(ProductCommercialSection::parse(ProductForm::numberText(value)), value) << text.toStdString();
  }
  // A unit code without a label of its own is shown as the code itself.
  EXPECT_EQ(product_units::label(u"CENTIMETRO"_s), u"Centímetro"_s);
  EXPECT_EQ(product_units::label(u"DOCENA"_s), u"DOCENA"_s);
  const struct {
    QStringList keys;
    int step;
  } steps[] = {{{u"unit"_s, u"cost"_s}, 0},       {{u"taxIceId"_s}, 1}, {{u"finalPrice"_s}, 2},
               {{u"inventory"_s}, 3},             {{u"other"_s}, 3},    {{u"profitMargin"_s, u"tourism"_s}, 2}};
  for (const auto& c : steps) {
    QMap<QString, QString> errors;
    for (const QString& key : c.keys) errors.insert(key, u"x"_s);
    // The earliest step with an error wins. For unit and cost the map lists "cost" first, yet the
    // answer is 0, the unit's step. A key no step claims, such as "other", counts for the last
    // step, so together with profitMargin the result is 2.
    EXPECT_EQ(ProductForm::stepForFieldErrors(errors), c.step) << c.keys.join(u',').toStdString();
  }
}

TEST_F(ProductFormTest, CreateModeStartsEmptyAndAnEmptyFirstStepStays) {
  ProductForm* form = showForm();
  EXPECT_EQ(form->currentStep(), 0);
  // "$" and "%" once each: the prefix and suffix texts, no icon repeating them.
  EXPECT_TRUE(field(form, u"cost"_s)->lineEdit()->actions().isEmpty());
  EXPECT_TRUE(field(form, u"profitMargin"_s)->lineEdit()->actions().isEmpty());
  EXPECT_FALSE(form->previousButton()->isEnabled());
  EXPECT_EQ(dropdown(form, u"unit"_s)->shownText(), u"Unidad"_s);
  EXPECT_EQ(dropdown(form, u"categoryId"_s)->comboBox()->currentIndex(), -1);
  EXPECT_EQ(dropdown(form, u"taxIceId"_s)->shownText(), u"No aplica"_s);
  EXPECT_TRUE(form->configurationSection()->inventorySwitch()->isChecked());
  EXPECT_FALSE(form->configurationSection()->serviceSwitch()->isChecked());
  shoot(u"form-step0-empty"_s);

  // One press validates the whole step, so every missing entry is marked at once while the
  // optional fields stay without a message.
  form->nextStep();
  EXPECT_EQ(form->currentStep(), 0);
  EXPECT_EQ(field(form, u"name"_s)->shownMessage(), u"Este campo es obligatorio"_s);
  EXPECT_EQ(field(form, u"codeMain"_s)->shownMessage(), u"Este campo es obligatorio"_s);
  EXPECT_EQ(field(form, u"description"_s)->shownMessage(), QString());
  EXPECT_EQ(field(form, u"codeAuxiliar"_s)->shownMessage(), QString());
  EXPECT_EQ(dropdown(form, u"categoryId"_s)->shownMessage(), u"Selecciona una categoría"_s);
  // The form's error map holds the same text as the drop-down; picking a category later removes
  // the entry.
  EXPECT_EQ(form->fieldErrors().value(u"categoryId"_s), u"Selecciona una categoría"_s);
  shoot(u"form-step0-invalid"_s);

  // A jump ahead walks through the checks and stops at the first that fails.
  form->selectStep(3);
  EXPECT_EQ(form->currentStep(), 0);
  // A name longer than an invoice line takes stops at its field.
  field(form, u"name"_s)->setText(QString(4878, u'x'));
  field(form, u"codeMain"_s)->setText(u"PN1"_s);
  choose(dropdown(form, u"categoryId"_s), u"c-2"_s);
  // Code and category are valid by now, so only the 4878-character name can hold the step.
  form->nextStep();
  EXPECT_EQ(form->currentStep(), 0);
  EXPECT_EQ(field(form, u"name"_s)->shownMessage(), u"El nombre no puede superar los 300 caracteres."_s);
  field(form, u"name"_s)->setText(u"  Pan  "_s);
  field(form, u"codeMain"_s)->setText(u"PN1"_s);
  choose(dropdown(form, u"categoryId"_s), u"c-2"_s);
  EXPECT_FALSE(form->fieldErrors().contains(u"categoryId"_s));
  // The first step passes, and the walk ends at the tax step with its missing choice already
  // marked, though nobody pressed the button there.
  form->selectStep(3);
  EXPECT_EQ(form->currentStep(), 1);
  EXPECT_EQ(dropdown(form, u"taxIvaId"_s)->shownMessage(), u"Selecciona un impuesto"_s);
  shoot(u"form-step1-invalid"_s);
  choose(dropdown(form, u"taxIvaId"_s), u"iva-0"_s);
  form->selectStep(3);
  EXPECT_EQ(form->currentStep(), 2);
  EXPECT_EQ(field(form, u"cost"_s)->shownMessage(), u"Ingresa un costo válido"_s);
  field(form, u"cost"_s)->setText(u"3"_s);
  field(form, u"profitMargin"_s)->setText(u"10"_s);
  shoot(u"form-step2"_s);
  form->selectStep(3);
  EXPECT_EQ(form->currentStep(), 3);
  EXPECT_EQ(form->primaryButton()->text(), u"Crear producto"_s);
  shoot(u"form-step3"_s);
  // Back to an earlier step without checks; the current step does nothing.
  form->selectStep(3);
  EXPECT_EQ(form->currentStep(), 3);
  form->selectStep(0);
  EXPECT_EQ(form->currentStep(), 0);
  // Moving between steps leaves the typed text as it was, outer spaces included.
  EXPECT_EQ(field(form, u"name"_s)->text(), u"  Pan  "_s);
}

// In a short window the category lies below the fold: the press of
// "Continuar" that finds it missing brings it into view and focuses it.
TEST_F(ProductFormTest, AMissingChoiceBelowTheFoldIsScrolledIntoViewAndFocused) {
  ProductForm* form = showForm(std::nullopt, 820);
  // Shrinking the frame after the form is laid out pushes the category out of the visible part.
  root->resize(820, 380);
  root->activateWindow();
  // hasFocus() below can be true only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  field(form, u"name"_s)->setText(u"Pan"_s);
  field(form, u"codeMain"_s)->setText(u"PN1"_s);
  QComboBox* category = dropdown(form, u"categoryId"_s)->comboBox();
  // Each step scrolls on its own.
  auto* scroll = qobject_cast<QScrollArea*>(form->findChild<QStackedWidget*>()->currentWidget());
  ASSERT_TRUE(scroll);
  const auto shown = [&] {
    // The box's rectangle in viewport coordinates; it counts as shown only when it lies inside
    // completely.
    const QRect inViewport(category->mapTo(scroll->viewport(), QPoint(0, 0)), category->size());
    return scroll->viewport()->rect().contains(inViewport);
  };
  // If the category were visible already, finding it visible after the click would prove nothing.
  ASSERT_FALSE(shown());

  QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
  EXPECT_EQ(form->currentStep(), 0);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(category->hasFocus());
  shoot(u"form-step0-error-revealed"_s);
}

TEST_F(ProductFormTest, ServiceTurnsInventoryOffForGood) {
  ProductForm* form = showForm();
  completeSteps(form);
  ProductConfigurationSection* config = form->configurationSection();
  QTest::mouseClick(config->serviceSwitch(), Qt::LeftButton);
  EXPECT_TRUE(config->serviceSwitch()->isChecked());
  EXPECT_FALSE(config->inventorySwitch()->isChecked());
  EXPECT_FALSE(config->inventorySwitch()->isEnabled());
  EXPECT_EQ(config->inventorySubtitle()->text(), u"No disponible porque el registro es un servicio."_s);
  EXPECT_TRUE(config->serviceNote()->isVisibleTo(form));
  shoot(u"form-step3-service"_s);
  // Turning the service off makes the inventory switch usable again but does not restore its
  // earlier state; the user has to switch it back on.
  QTest::mouseClick(config->serviceSwitch(), Qt::LeftButton);
  EXPECT_FALSE(config->inventorySwitch()->isChecked());
  EXPECT_TRUE(config->inventorySwitch()->isEnabled());

  form->submit();
  // The answer passes through a coroutine, so the event loop runs until the finished signal
  // arrives, for at most five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 5000));
  ASSERT_EQ(submitted.size(), 1);
  const ProductFormData& data = submitted.front();
  EXPECT_FALSE(data.inventory);
  EXPECT_FALSE(data.service);
  EXPECT_EQ(data.name, u"Agua sin gas"_s);
  EXPECT_EQ(data.cost, 0.5);
  EXPECT_EQ(data.profitMargin, 0.0);
  EXPECT_EQ(data.unit, u"UNIDAD"_s);
  // The ICE choice was left at "No aplica", which is sent as no rate at all.
  EXPECT_EQ(data.taxIceId, std::nullopt);
  ASSERT_TRUE(finished->has_value());
}

TEST_F(ProductFormTest, RefusalsGoToTheStepThatHoldsTheirFields) {
  ProductForm* form = showForm();
  completeSteps(form);
  // The refusal names a field of the first step although the submit comes from the last, so the
  // form has to travel back to show it.
  result = {.success = false, .message = u"El código ya existe."_s, .fieldErrors = {{u"codeMain"_s, u"Código repetido"_s}}};
  // Keeps the callback suspended, which leaves time to look at the form while it is submitting.
  holdSubmit = true;
  form->submit();
  EXPECT_TRUE(form->isSubmitting());
  EXPECT_EQ(form->primaryButton()->text(), u"Guardando..."_s);
  EXPECT_FALSE(form->primaryButton()->isEnabled());
  form->previousStep();
  form->selectStep(0);
  EXPECT_EQ(form->currentStep(), 3);  // nothing moves while submitting
  // A second submit during the first must not reach the callback; the count at the end of the test
  // would show it.
  form->submit();
  // Cleared before the wake so that the later submissions in this test answer at once. The one
  // already waiting is past this check and needs the signal.
  holdSubmit = false;
  gate.wake();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSubmitting(); }, 5000));
  EXPECT_EQ(form->currentStep(), 0);
  EXPECT_TRUE(form->isBannerShown());
  EXPECT_EQ(form->bannerText()->text(), u"El código ya existe."_s);
  EXPECT_EQ(field(form, u"codeMain"_s)->shownMessage(), u"Código repetido"_s);
  shoot(u"form-refused-code"_s);
  // Editing the field drops the server's message, which was about the old text.
  QTest::keyClicks(field(form, u"codeMain"_s)->lineEdit(), u"2"_s);
  EXPECT_EQ(field(form, u"codeMain"_s)->shownMessage(), QString());

  // A price error alone has no field: the commercial step with the banner.
  form->selectStep(3);
  ASSERT_EQ(form->currentStep(), 3);
  result = {.success = false, .message = u"Precio inválido"_s, .fieldErrors = {{u"finalPrice"_s, u"x"_s}}};
  form->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSubmitting(); }, 5000));
  EXPECT_EQ(form->currentStep(), 2);
  EXPECT_EQ(form->bannerText()->text(), u"Precio inválido"_s);
  // The price error appears only in the banner; neither input of the step is blamed for it.
  EXPECT_EQ(field(form, u"cost"_s)->shownMessage(), QString());
  EXPECT_EQ(field(form, u"profitMargin"_s)->shownMessage(), QString());

  // No field errors: the last step stays; a thrown error shows the fixed text.
  form->selectStep(3);
  result = {.success = false, .message = u"Rechazado"_s, .fieldErrors = {}};
  form->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSubmitting(); }, 5000));
  EXPECT_EQ(form->currentStep(), 3);
  EXPECT_EQ(form->bannerText()->text(), u"Rechazado"_s);
  throwOnSubmit = true;
  form->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSubmitting(); }, 5000));
  // The exception's own text, "boom", is not shown to the user.
  EXPECT_EQ(form->bannerText()->text(), u"Ocurrió un error inesperado al procesar el producto."_s);
  EXPECT_FALSE(finished.has_value());
  // Three refusals and one thrown error; the submit repeated while the first was pending added
  // nothing.
  EXPECT_EQ(submitted.size(), 4);
}

TEST_F(ProductFormTest, EditModeShowsWhatItWillSend) {
  ProductForm* form = showForm(editedProduct());
  EXPECT_EQ(field(form, u"name"_s)->text(), u"Leche entera"_s);
  EXPECT_EQ(field(form, u"description"_s)->text(), u"Funda de 1 L"_s);
  EXPECT_EQ(field(form, u"cost"_s)->text(), u"12"_s);
  EXPECT_EQ(field(form, u"profitMargin"_s)->text(), u"30.5"_s);
  EXPECT_EQ(dropdown(form, u"categoryId"_s)->shownText(), u"Bebidas"_s);
  // A unit and an ICE rate the lists do not offer are offered as they are.
  EXPECT_EQ(dropdown(form, u"unit"_s)->shownText(), u"DOCENA"_s);
  // The label comes from the product's own taxIceName, since the list has no entry for that rate.
  EXPECT_EQ(dropdown(form, u"taxIceId"_s)->shownText(), u"ICE Retirado"_s);
  EXPECT_EQ(dropdown(form, u"taxIrbpnrId"_s)->shownText(), u"No aplica"_s);
  // A service starts with inventory control off.
  EXPECT_FALSE(form->configurationSection()->inventorySwitch()->isChecked());
  // The loaded product passes the checks of every step, so one jump reaches the last.
  form->selectStep(3);
  ASSERT_EQ(form->currentStep(), 3);
  EXPECT_EQ(form->primaryButton()->text(), u"Guardar"_s);
  form->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 5000));
  ASSERT_EQ(submitted.size(), 1);
  EXPECT_EQ(submitted[0].unit, u"DOCENA"_s);
  EXPECT_EQ(submitted[0].taxIceId, u"ice-old"_s);
  // The product came in with inventory set, but what is sent follows the switch, which a service
  // keeps off.
  EXPECT_FALSE(submitted[0].inventory);
  EXPECT_EQ(submitted[0].cost, 12.0);
}

TEST_F(ProductFormTest, NoAplicaClearsARateAndAMissingCategoryMustBePicked) {
  Product product = editedProduct();
  product.categoryId = u"c-gone"_s;
  ProductForm* form = showForm(product, 560);
  // Unlike an unknown unit or ICE rate, a category that is not in the list is not added to it: the
  // box stays empty and the first step holds until one is picked.
  EXPECT_EQ(dropdown(form, u"categoryId"_s)->comboBox()->currentIndex(), -1);
  EXPECT_TRUE(form->stepper()->isCompact());
  form->nextStep();
  EXPECT_EQ(form->currentStep(), 0);
  choose(dropdown(form, u"categoryId"_s), u"c-1"_s);
  form->nextStep();
  ASSERT_EQ(form->currentStep(), 1);
  // The "No aplica" entry carries a null string as its data, and the form turns that into an
  // absent rate.
  choose(dropdown(form, u"taxIceId"_s), QString());
  // VAT rate, cost and margin come from the product, so the remaining checks pass without more
  // input.
  form->selectStep(3);
  form->submit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 5000));
  EXPECT_EQ(submitted[0].taxIceId, std::nullopt);
  EXPECT_EQ(submitted[0].categoryId, u"c-1"_s);
}

}  // namespace
}  // namespace tallora
