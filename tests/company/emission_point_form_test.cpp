// The emission point form on its own: its validators and the values it opens with.
#include "features/taxpayer/presentation/widgets/create_emission_point_form.h"
#include "signin/qt_printers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using Form = CreateEmissionPointForm;

// Each validator returns the message to show, or no value when the text passes. Emptiness is
// judged before format, so "" given to the three-digit validator yields the required message and
// not the one about digits.
TEST(EmissionPointFormValidators, MessagesInOrder) {
  struct Case {
    std::optional<QString> (*validator)(const QString&);
    const char* value;
    const char* message;  // nullptr: passes
  };
  // Surrounding spaces do not count: "  " is empty, while " 001 " passes as three digits. The
  // sequence limit is tried on both sides, with ten digits refused and nine accepted.
  const Case cases[] = {
      {&Form::_requiredValidator, "  ", "Este campo es obligatorio."},
      {&Form::_requiredValidator, " Caja ", nullptr},
      {&Form::_threeDigitValidator, "", "Este campo es obligatorio."},
      {&Form::_threeDigitValidator, "01", "Debe contener exactamente 3 dígitos."},
      {&Form::_threeDigitValidator, "0a1", "Debe contener exactamente 3 dígitos."},
      {&Form::_threeDigitValidator, " 001 ", nullptr},
      {&Form::_sequenceValidator, " ", "Este campo es obligatorio."},
      {&Form::_sequenceValidator, "12a", "Solo se permiten números."},
      {&Form::_sequenceValidator, "1234567890", "Debe contener máximo 9 dígitos."},
      {&Form::_sequenceValidator, "123456789", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto result = c.validator(QString::fromUtf8(c.value));
    if (c.message) {
      // A validator that wrongly passes gives an empty text here, which differs from the message
      // and fails the case without reading an empty optional.
      EXPECT_EQ(result.value_or(QString()), QString::fromUtf8(c.message));
    } else {
      EXPECT_FALSE(result.has_value());
    }
  }
}

TEST(EmissionPointForm, OpensEmptyToCreateAndFilledToEdit) {
  Form create(QStringLiteral("est-1"), std::nullopt, {}, {});
  EXPECT_TRUE(create.field("name")->input()->text().isEmpty());
  EXPECT_TRUE(create.field("code")->input()->text().isEmpty());
  EXPECT_EQ(create.statusBox()->currentData().toString(), "ONLINE");
  for (const QString& key : emissionPointSequenceKeys()) EXPECT_EQ(create.field(key)->input()->text(), "001");
  EXPECT_EQ(create.submitButton()->text(), "Crear punto de emisión");

  EmissionPoint point;
  point.id = "p1";
  point.code = "002";
  point.name = "Caja 2";
  // The spaces and lower case are deliberate: the form must still find the "OFFLINE" entry of its
  // status box.
  point.status = " offline ";
  point.secInvoice = "000000045";
  Form edit(QStringLiteral("est-1"), point, {}, {});
  EXPECT_EQ(edit.field("name")->input()->text(), "Caja 2");
  EXPECT_EQ(edit.field("code")->input()->text(), "002");
  EXPECT_EQ(edit.statusBox()->currentData().toString(), "OFFLINE");
  EXPECT_EQ(edit.field("secInvoice")->input()->text(), "000000045");
  EXPECT_EQ(edit.field("seqRetentionTest")->input()->text(), "");  // empty stays empty
  EXPECT_EQ(edit.submitButton()->text(), "Guardar cambios");

  // Sequentials take nine digits at most and nothing else.
  QLineEdit* invoice = create.field("secInvoice")->input();
  // A new form opens with "001" here, which would otherwise use up three of the nine digits. Of
  // the keys typed next, the "a" is dropped and the final "0" would be a tenth digit, leaving
  // 123456789.
  invoice->clear();
  QTest::keyClicks(invoice, QStringLiteral("12a34567890"));
  EXPECT_EQ(invoice->text(), "123456789");
  invoice->clear();
  QTest::keyClicks(invoice, QStringLiteral("1"));
  // Deleting the only character empties the field by keyboard, and the required message appears
  // without pressing the submit button.
  QTest::keyClick(invoice, Qt::Key_Backspace);
  EXPECT_EQ(create.field("secInvoice")->errorText(), "Este campo es obligatorio.");
}

}  // namespace
}  // namespace tallora
