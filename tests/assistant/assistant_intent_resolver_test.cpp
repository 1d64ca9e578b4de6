/*
 * Pins how a Spanish sentence becomes a command: which module, which action and which values are
 * read from it. The main table sends each sentence through the resolver and compares every part of
 * the command, while the second test calls the field cutting and the normalising directly.
 * Keywords are found whatever their case, but values are taken from the sentence as written, so
 * names keep their capitals and accents.
 */
#include "features/assistant/application/assistant_intent_resolver.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using Module = AssistantModule;
using Action = AssistantAction;

struct Sentence {
  QString text;
  Module module;
  Action action;
  AssistantCommand::Parameters parameters;
};

// Joins the pairs in their given order, so a row fails when the resolver emits the right values in
// another order, although two such commands would compare equal. As text, a mismatch is also
// readable in the failure.
QString shown(const AssistantCommand::Parameters& parameters) {
  QStringList pairs;
  for (const auto& [key, value] : parameters) pairs << key + u"="_s + value;
  return pairs.join(u" | "_s);
}

// Values are cleaned by kind. Digit groups are joined, "17 1003 4065" to 1710034065; a passport
// loses its dash and gains capitals, "ab-123456" to AB123456; an email is lowered. A query is
// simply the rest of the sentence, so "hay de arroz?" keeps its question mark.
TEST(AssistantIntentResolverTest, ReadsEachSentenceOfTheTable) {
  // When two modules are named, precedence decides: an invoice "para el cliente Ana" goes to
  // customer, a credit note for the client to creditNote. A noun alone means navigate. The
  // document type is kept even when its number is unusable: "cédula 17100" leaves only typeId 05
  // and "pasaporte A1" only 06. A number is read only after an exact label, so a bare
  // 1790012345001 or one after "rucs" gives no identification.
  const QList<Sentence> sentences{
      {u""_s, Module::unknown, Action::unknown, {}},
      {u"   "_s, Module::unknown, Action::unknown, {}},
      // Every customer value in one sentence: a 13-digit RUC, the name up to
      // "correo", a spoken address up to "teléfono", a phone in digit groups.
      {u"crear cliente con ruc 1790012345001 nombre Comercial Andina correo ventas arroba andina punto com "
       u"teléfono 09 98 76 54 32"_s,
       Module::customer, Action::create,
       {{u"typeId"_s, u"04"_s}, {u"identification"_s, u"1790012345001"_s}, {u"email"_s, u"ventas@andina.com"_s},
        {u"phone"_s, u"0998765432"_s}, {u"name"_s, u"Comercial Andina"_s}}},
      {u"Crear nota de crédito para el cliente"_s, Module::creditNote, Action::create, {}},
      {u"Ver todos los clientes"_s, Module::customer, Action::list, {}},
      {u"clientes"_s, Module::customer, Action::navigate, {}},
      {u"productos"_s, Module::product, Action::navigate, {}},
      {u"hazme una factura"_s, Module::invoice, Action::unknown, {}},
      {u"Añadir cliente"_s, Module::customer, Action::create, {}},
      {u"AÑADIR CLIENTE"_s, Module::customer, Action::create, {}},
      // The accented list keyword never matches the plain sentence; the plain one does.
      {u"muéstrame todos los productos"_s, Module::product, Action::list, {}},
      {u"muéstrame el producto arroz"_s, Module::product, Action::find, {{u"query"_s, u"arroz"_s}}},
      {u"¿Cuánto stock hay de arroz?"_s, Module::inventory, Action::query, {{u"query"_s, u"hay de arroz?"_s}}},
      {u"crear cliente nombre Esteban Pérez"_s, Module::customer, Action::create, {{u"name"_s, u"Esteban Pérez"_s}}},
      {u"crear cliente, nombre es Ana María Loor, dirección es Av. 6 de Diciembre y Colón."_s, Module::customer,
       Action::create, {{u"name"_s, u"Ana María Loor"_s}, {u"address"_s, u"Av. 6 de Diciembre y Colón"_s}}},
      {u"cliente con cédula 17 1003 4065"_s, Module::customer, Action::unknown,
       {{u"typeId"_s, u"05"_s}, {u"identification"_s, u"1710034065"_s}}},
      {u"cliente con cédula 17100"_s, Module::customer, Action::unknown, {{u"typeId"_s, u"05"_s}}},
      // Said as number words, as a recogniser writes them, the values are taken as typed digits are.
      {u"registra un cliente con cédula uno siete uno cero cero tres cuatro cero seis cinco"_s, Module::customer,
       Action::create, {{u"typeId"_s, u"05"_s}, {u"identification"_s, u"1710034065"_s}}},
      {u"registra un cliente con cédula uno siete uno cero cero tres cuatro cero seis cinco teléfono 0991234567"_s,
       Module::customer, Action::create,
       {{u"typeId"_s, u"05"_s}, {u"identification"_s, u"1710034065"_s}, {u"phone"_s, u"0991234567"_s}}},
      {u"registra un cliente con ruc uno siete nueve cero cero uno dos tres cuatro cinco cero cero uno"_s,
       Module::customer, Action::create, {{u"typeId"_s, u"04"_s}, {u"identification"_s, u"1790012345001"_s}}},
      {u"cliente con pasaporte A1"_s, Module::customer, Action::unknown, {{u"typeId"_s, u"06"_s}}},
      {u"cliente con pasaporte número ab-123456"_s, Module::customer, Action::unknown,
       {{u"typeId"_s, u"06"_s}, {u"identification"_s, u"AB123456"_s}}},
      {u"registra cliente con identificación del exterior es x-99 8877 teléfono es 0991234567"_s, Module::customer,
       Action::create,
       {{u"typeId"_s, u"08"_s}, {u"identification"_s, u"X998877"_s}, {u"phone"_s, u"0991234567"_s}}},
      {u"crear cliente 1790012345001 correo Ana@Mail.EC"_s, Module::customer, Action::create,
       {{u"email"_s, u"ana@mail.ec"_s}}},
      {u"crear cliente con rucs 1790012345001"_s, Module::customer, Action::create, {}},
      // Customer data only for the customer module: no "cliente" here.
      {u"crear factura nombre Ana teléfono 0991234567"_s, Module::invoice, Action::create, {}},
      {u"crear factura para el cliente Ana"_s, Module::customer, Action::create, {}},
      {u"buscar cliente Ana Loor"_s, Module::customer, Action::search, {{u"query"_s, u"Ana Loor"_s}}},
      {u"eliminar el producto arroz"_s, Module::product, Action::remove, {}},
      {u"ir a reportes"_s, Module::analytics, Action::navigate, {}},
      {u"¿cuánto vendimos hoy?"_s, Module::analytics, Action::query, {}},
      {u"hola"_s, Module::unknown, Action::unknown, {}},
  };
  for (const Sentence& sentence : sentences) {
    const AssistantCommand command = AssistantIntentResolver::resolve(sentence.text);
    const std::string label = sentence.text.toStdString();
    // Compared by their names, so that a failure prints words and not enum numbers.
    EXPECT_EQ(assistant_module::toString(command.module()), assistant_module::toString(sentence.module)) << label;
    EXPECT_EQ(assistant_action::toString(command.action()), assistant_action::toString(sentence.action)) << label;
    EXPECT_EQ(shown(command.parameters()), shown(sentence.parameters)) << label;
    // The raw text is trimmed and otherwise untouched, so a sentence of three spaces gives an
    // empty one.
    EXPECT_EQ(command.rawText(), sentence.text.trimmed()) << label;
  }
}

TEST(AssistantIntentResolverTest, CutsAFieldAtTheEarliestLongestLabelAndTheNextStopLabel) {
  struct Field {
    QStringList labels;
    QString text;
    std::optional<QString> value;
  };
  // Both labels start at the same place in "dirección es Calle 10". The longer one has to win, or
  // the value would begin with "es".
  const QStringList address{u"dirección es"_s, u"dirección"_s};
  // The value runs from the label to the next stop label, such as "correo", or to the end.
  // Punctuation after the label and a dangling "y" or "con" are dropped, so ": - Calle 10 con"
  // gives "Calle 10". A label with nothing behind it gives no value, and neither does
  // "direcciones", because the label must end where the word ends.
  const QList<Field> fields{
      {address, u"cliente dirección es Calle 10 y"_s, u"Calle 10"_s},
      {address, u"cliente dirección: - Calle 10 con"_s, u"Calle 10"_s},
      {address, u"cliente dirección"_s, std::nullopt},
      {address, u"cliente direcciones Quito"_s, std::nullopt},
      {address, u"dirección es la Casa Blanca correo a@b.ec"_s, u"la Casa Blanca"_s},
      // A stop label right after the label does not end the value.
      {{u"nombre"_s}, u"nombre correo Ana teléfono 1"_s, u"correo Ana"_s},
  };
  for (const Field& field : fields) {
    EXPECT_EQ(AssistantIntentResolver::extractField(field.labels, field.text), field.value) << field.text.toStdString();
  }
  // Ends are trimmed, double spaces and the tab become one space, and case, accents and
  // punctuation go. The ñ stays a letter of its own: "Ñandú" becomes "ñandu", not "nandu".
  EXPECT_EQ(AssistantIntentResolver::normalize(u"  ¿Qué  PASÓ,\tÑandú?  "_s), u"que paso ñandu"_s);
}

}  // namespace
}  // namespace tallora
