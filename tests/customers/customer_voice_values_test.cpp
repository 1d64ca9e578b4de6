/*
 * Tables of spoken Spanish answers and expected results pin how voice input becomes customer
 * fields. The normalizer turns speech into digits, addresses and type codes, the validator accepts
 * a value for a step or words the refusal, and the resolver picks the step to ask next from what
 * the draft still lacks. The calls are static and the tests share no state, so they can run in any
 * order. The expected texts are compared whole, so rewording a message or prompt means changing it
 * here too.
 */
#include "features/customer/application/voice/customer_voice_step_resolver.h"
#include "features/customer/application/voice/customer_voice_validator.h"
#include "features/customer/application/voice/customer_voice_value_normalizer.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using Normalizer = CustomerVoiceValueNormalizer;
using Validator = CustomerVoiceValidator;

// Number words are summed within a group and the groups are then joined as text. "cero noventa y
// nueve ciento cinco 12" splits into 0, 99, 105 and 12 and gives 09910512. Working on text is what
// keeps the leading zero of a phone number or identification.
TEST(CustomerVoiceValueNormalizerTest, ReadsDigitsFromSpokenNumbers) {
  // Words match whole, so "ninguno" yields nothing although it ends in "uno". A dangling "y" is
  // dropped, and "mil" adds no digits: "dos mil" gives 2.
  const QList<std::pair<QString, QString>> cases{
      {u"noventa y ocho"_s, u"98"_s},
      {u"ciento veinte"_s, u"120"_s},
      {u"ciento treinta y dos"_s, u"132"_s},
      {u"ciento cinco"_s, u"105"_s},
      {u"ciento uno"_s, u"101"_s},
      {u"doscientas una"_s, u"201"_s},
      {u"cien"_s, u"100"_s},
      {u"cero nueve ocho"_s, u"098"_s},
      {u"dos mil"_s, u"2"_s},
      {u"9 9 - 1"_s, u"991"_s},
      {u"099. 123,45"_s, u"09912345"_s},
      {u"mi numero es cero nueve ocho"_s, u"098"_s},
      {u"Veintiún"_s, u"21"_s},
      {u"treinta y"_s, u"30"_s},
      {u"cero noventa y nueve ciento cinco 12"_s, u"09910512"_s},
      {u"   "_s, u""_s},
      {u"ninguno"_s, u""_s},
  };
  for (const auto& [spoken, digits] : cases) {
    EXPECT_EQ(Normalizer::normalizeNumericValue(spoken), digits) << spoken.toStdString();
  }
}

TEST(CustomerVoiceValueNormalizerTest, ReadsAddressesTypesAndAnswers) {
  // Accents and capitals go, and "gmail com" gains the dot that was not spoken.
  EXPECT_EQ(Normalizer::normalizeEmail(u"Juan punto Pérez arroba gmail com"_s), u"juan.perez@gmail.com"_s);
  // "guion bajo" has to be read as one mark before a lone "guion" is, or this would end in a
  // hyphen followed by "bajo".
  EXPECT_EQ(Normalizer::normalizeEmail(u"JUAN guion bajo P"_s), u"juan_p"_s);
  EXPECT_EQ(Normalizer::normalizeEmail(u"ana guion sur at hotmail com"_s), u"ana-sur@hotmail.com"_s);
  // The filler word "correo" is dropped and the doubled "punto" collapses into a single dot.
  EXPECT_EQ(Normalizer::normalizeEmail(u"ventas correo arroba andina punto punto ec"_s), u"ventas@andina.ec"_s);
  // "at" stands for @ just as a separate word; the one inside "catalina" stays.
  EXPECT_EQ(Normalizer::normalizeEmail(u"catalina@yahoo.com"_s), u"catalina@yahoo.com"_s);
  // The type decides the reading: 05, trimmed first, turns number words into digits, while 06
  // below keeps them as letters because a passport may contain both.
  EXPECT_EQ(Normalizer::normalizeIdentification(u" 05 "_s, u"uno siete uno cero"_s), u"1710"_s);
  EXPECT_EQ(Normalizer::normalizeIdentification(u"06"_s, u"a b c uno dos tres"_s), u"ABCUNODOSTRES"_s);
  // With no type the text is kept as letters and digits. Hyphen, blank and ñ are removed, and ñ is
  // not turned into N.
  EXPECT_EQ(Normalizer::normalizeIdentification(std::nullopt, u"ab-12 ñ"_s), u"AB12"_s);

  // Here the whole answer must name the type, so "mi cédula" fails although "cedula" passes. The
  // final consumer is refused both by code and by name.
  const QList<std::pair<QString, std::optional<QString>>> types{
      {u"Cédula"_s, u"05"_s},  {u"cedula"_s, u"05"_s},      {u"R U C"_s, u"04"_s},  {u"passport"_s, u"06"_s},
      {u"Identificación extranjera"_s, u"08"_s}, {u"07"_s, std::nullopt}, {u"consumidor final"_s, std::nullopt},
      {u"mi cédula"_s, std::nullopt}};
  for (const auto& [answer, code] : types) {
    EXPECT_EQ(Normalizer::normalizeIdentificationType(answer), code) << answer.toStdString();
  }
  // Among other words, a type is found when only one is named.
  const QList<std::pair<QString, std::optional<QString>>> named{
      {u"mi cédula"_s, u"05"_s},
      {u"con cédula de identidad, uno siete"_s, u"05"_s},
      {u"es el RUC"_s, u"04"_s},
      {u"crea un cliente con pasaporte"_s, u"06"_s},
      {u"cédula o pasaporte"_s, std::nullopt},
      {u"celular"_s, std::nullopt},
      {u"cero cuatro"_s, std::nullopt},
      {u"rucula"_s, std::nullopt}};
  // Two types in one answer give none rather than the first. Whole words count, so "rucula" does
  // not contain RUC, and a code spoken as "cero cuatro" is not taken for a type.
  for (const auto& [answer, code] : named) {
    EXPECT_EQ(Normalizer::findIdentificationType(answer), code) << answer.toStdString();
  }

  // Both flags may be false: such an answer neither confirms nor cancels.
  struct Answer {
    QString text;
    bool affirmative;
    bool cancellation;
  };
  // Answers are compared as complete phrases after trimming and ignoring case and accents. That is
  // why "no crear" cancels but "no lo sé" does not, and why the full stop in "sí." stops it from
  // confirming.
  for (const Answer& answer : {Answer{u"  Sí "_s, true, false}, Answer{u"SI"_s, true, false},
                               Answer{u"sí."_s, false, false}, Answer{u"no"_s, false, true},
                               Answer{u"no lo sé"_s, false, false}, Answer{u"no crear"_s, false, true},
                               Answer{u"Los datos están bien"_s, true, false}, Answer{u""_s, false, false}}) {
    EXPECT_EQ(Normalizer::isAffirmative(answer.text), answer.affirmative) << answer.text.toStdString();
    EXPECT_EQ(Normalizer::isCancellation(answer.text), answer.cancellation) << answer.text.toStdString();
  }
}

TEST(CustomerVoiceValidatorTest, GivesTheFirstFailingChecksMessage) {
  const std::optional<QString> none;
  // The type matters to the identification rows; the other steps pass none. An empty message means
  // the value is accepted.
  struct Case {
    CustomerCreationStep step;
    std::optional<QString> typeId;
    std::optional<QString> value;
    std::optional<QString> message;
  };
  using S = CustomerCreationStep;
  const QString kNotAPhone =
      u"El teléfono debe ser un celular de 10 dígitos que empiece con 09 o un fijo de 9 dígitos que empiece con 02 a 07."_s;
  // Several rows break two rules at once to fix the order of the checks. "17900123450A" has 12
  // characters and a letter, and the complaint about letters wins over the one about length. For a
  // passport it is the other way round: "A-" is too short before its hyphen matters. The pairs 300
  // and 301, 500 and 501 sit on either side of a length limit.
  const QList<Case> cases{
      {S::identificationType, none, none, u"Debes indicar el tipo de identificación."_s},
      {S::identificationType, none, u"09"_s,
       u"No reconocí el tipo de identificación. Puedes indicar RUC, cédula, pasaporte o identificación del exterior."_s},
      {S::identificationType, none, u"07"_s, u"Consumidor Final no puede crearse mediante este flujo."_s},
      {S::identificationType, none, u" 08 "_s, none},
      {S::identification, none, u"1790012345001"_s, u"Primero debes indicar el tipo de identificación del cliente."_s},
      {S::identification, u"4"_s, u"1790012345001"_s, u"El tipo de identificación no es válido."_s},
      {S::identification, u"07"_s, u"9999999999999"_s, u"Consumidor Final no puede crearse mediante este flujo."_s},
      {S::identification, u"06"_s, u"  "_s, u"Debes indicar el número de pasaporte."_s},
      {S::identification, u"04"_s, u"0000000000000"_s, u"El RUC ingresado no es válido."_s},
      {S::identification, u"04"_s, u"17900123450A"_s, u"El RUC debe contener únicamente números."_s},
      {S::identification, u"04"_s, u"179001234500"_s, u"El RUC debe contener 13 dígitos."_s},
      // A cédula's province (01 to 24, or 30) and third digit (below 6); a
      // mobile number is ten digits too.
      {S::identification, u"05"_s, u"0000000000"_s, u"Ese número no es una cédula válida."_s},
      {S::identification, u"05"_s, u"0991234567"_s, u"Ese número no es una cédula válida."_s},
      {S::identification, u"05"_s, u"2510034065"_s, u"Ese número no es una cédula válida."_s},
      {S::identification, u"05"_s, u"3110034065"_s, u"Ese número no es una cédula válida."_s},
      {S::identification, u"05"_s, u"1760034065"_s, u"Ese número no es una cédula válida."_s},
      {S::identification, u"05"_s, u"0150034065"_s, none},
      {S::identification, u"05"_s, u"2410034065"_s, none},
      {S::identification, u"05"_s, u"3010034065"_s, none},
      {S::identification, u"05"_s, u"171003406"_s, u"La cédula debe contener 10 dígitos."_s},
      {S::identification, u"06"_s, u"A-"_s, u"El número de pasaporte es demasiado corto."_s},
      {S::identification, u"06"_s, u"AB-1"_s, u"El pasaporte debe contener únicamente letras y números."_s},
      {S::identification, u"08"_s, QString(31, u'X'), u"La identificación del exterior es demasiado larga."_s},
      {S::name, none, QString(300, u'a'), none},
      {S::name, none, QString(301, u'a'), u"El nombre o razón social es demasiado largo."_s},
      {S::name, none, u" A "_s, u"El nombre o razón social es demasiado corto."_s},
      {S::address, none, QString(500, u'a'), none},
      {S::address, none, QString(501, u'a'), u"La dirección es demasiado larga."_s},
      {S::email, none, u"ana.o'neil@mail.ec"_s, u"No reconocí un correo electrónico válido. Por favor, vuelve a indicarlo."_s},
      {S::email, none, u"ana@localhost"_s, u"No reconocí un correo electrónico válido. Por favor, vuelve a indicarlo."_s},
      {S::email, none, u"ana@-mail.ec"_s, u"No reconocí un correo electrónico válido. Por favor, vuelve a indicarlo."_s},
      {S::email, none, u"a.b+c@mail-1.com.ec"_s, none},
      {S::phone, none, u"099-123"_s, u"El teléfono debe contener únicamente números."_s},
      // A mobile is 09 and eight digits, a landline 02 to 07 and seven.
      {S::phone, none, u"0991234567"_s, none},
      {S::phone, none, u"022345678"_s, none},
      {S::phone, none, u"072345678"_s, none},
      {S::phone, none, u"5991234567"_s, kNotAPhone},
      {S::phone, none, u"099123456"_s, kNotAPhone},
      {S::phone, none, u"09912345678"_s, kNotAPhone},
      {S::phone, none, u"0223456789"_s, kNotAPhone},
      {S::phone, none, u"012345678"_s, kNotAPhone},
      {S::phone, none, u"082345678"_s, kNotAPhone},
      {S::phone, none, u"0000000"_s, kNotAPhone},
      {S::confirmation, none, none, none},
  };
  for (const Case& c : cases) {
    const CustomerVoiceValidationResult result = Validator::validateStep(c.step, c.typeId, c.value);
    EXPECT_EQ(result.message, c.message) << customer_creation_step::name(c.step).toStdString() << " "
                                         << c.value.value_or(u"(none)"_s).toStdString();
    // A result is valid exactly when it carries no message, so callers may test either one.
    EXPECT_EQ(result.isValid, !c.message.has_value());
  }
}

TEST(CustomerVoiceStepResolverTest, AsksForTheFirstEmptyFieldAndLooksARucUp) {
  // The blank name is the one gap in this draft; a name made of blanks counts as empty.
  const CustomerCreationDraft blankName{.typeId = u"05"_s, .identification = u"1710034065"_s, .name = u"  "_s,
                                        .address = u"Quito"_s, .email = u"a@b.ec"_s, .phone = u"0991234567"_s};
  EXPECT_EQ(CustomerVoiceStepResolver::resolve(blankName), CustomerCreationStep::name);
  EXPECT_EQ(CustomerVoiceStepResolver::resolve(blankName.copyWith({.name = u"Ana"_s})), CustomerCreationStep::confirmation);
  using Resolution = CustomerVoiceIdentificationResolution;
  // An unknown type code sends the user back to the type even though an identification is present.
  EXPECT_EQ(CustomerVoiceStepResolver::resolveAfterIdentification({.typeId = u"4"_s, .identification = u"1"_s}),
            (Resolution{CustomerCreationStep::identificationType, false}));
  EXPECT_EQ(CustomerVoiceStepResolver::resolveAfterIdentification({.typeId = u"04"_s}),
            (Resolution{CustomerCreationStep::identification, false}));
  // A RUC with its number filled in asks for a lookup, and the step is the name although the draft
  // already has one.
  EXPECT_EQ(CustomerVoiceStepResolver::resolveAfterIdentification({.typeId = u"04"_s, .identification = u"1"_s, .name = u"A"_s}),
            (Resolution{CustomerCreationStep::name, true}));
  // A cédula sets no lookup flag, so the step is simply the first empty field.
  EXPECT_EQ(CustomerVoiceStepResolver::resolveAfterIdentification(blankName), (Resolution{CustomerCreationStep::name, false}));
  EXPECT_EQ(CustomerVoiceStepResolver::promptForStep(CustomerCreationStep::identification, {.typeId = u"06"_s}),
            u"¿Cuál es el número de pasaporte del cliente?"_s);
  // Without a type the question falls back to a general wording.
  EXPECT_EQ(CustomerVoiceStepResolver::promptForStep(CustomerCreationStep::identification, {}),
            u"¿Cuál es la identificación del cliente?"_s);
}

}  // namespace
}  // namespace tallora
