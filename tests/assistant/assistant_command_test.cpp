/*
 * Checks the plain values the assistant passes around: a command with its key and value pairs, the
 * results and route answers that carry a command's module and action, and the data a dialogue
 * keeps between turns. Two rules on order meet here: commands compare as maps, so pair order must
 * not reach equality or the hash, while the dialogue data must keep the order of insertion. The
 * route checks start from one command and follow it into the answer the user reads.
 */
#include "features/assistant/domain/assistant_command.h"
#include "features/assistant/domain/assistant_route_resolution.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// The name pair has to stay last: the tests change it by index 4 and drop it with end() - 1.
const AssistantCommand::Parameters kCustomerValues{
    {u"typeId"_s, u"04"_s}, {u"identification"_s, u"1790012345001"_s}, {u"email"_s, u"ventas@andina.ec"_s},
    {u"phone"_s, u"0998765432"_s}, {u"name"_s, u"Comercial Andina"_s}};

TEST(AssistantCommandTest, EqualCommandsHashEqualWhateverTheOrderOfTheirParameters) {
  AssistantCommand::Parameters reversed(kCustomerValues.rbegin(), kCustomerValues.rend());
  const AssistantCommand first(AssistantModule::customer, AssistantAction::create, u"crear cliente"_s, kCustomerValues);
  const AssistantCommand second(AssistantModule::customer, AssistantAction::create, u"crear cliente"_s, reversed);
  EXPECT_EQ(first, second);
  EXPECT_EQ(qHash(first), qHash(second));
  // Qt's hash containers pass their own seed, so equal commands must agree for a seed other than
  // the default too.
  EXPECT_EQ(qHash(first, 7), qHash(second, 7));
  // One set entry for both, as a cache keyed by commands needs.
  EXPECT_EQ((QSet<AssistantCommand>{first, second}).size(), 1);

  // A changed value, a missing pair or another module is another command.
  AssistantCommand::Parameters changed = kCustomerValues;
  changed[4].second = u"Comercial Andina S.A."_s;
  const AssistantCommand::Parameters fewer(kCustomerValues.begin(), kCustomerValues.end() - 1);
  // Each candidate differs from first in one respect: a value, the number of pairs, or the module.
  // The one with fewer pairs holds nothing that first lacks, so checking only that its pairs occur
  // in first would call them equal.
  for (const AssistantCommand& other :
       {AssistantCommand(AssistantModule::customer, AssistantAction::create, u"crear cliente"_s, changed),
        AssistantCommand(AssistantModule::customer, AssistantAction::create, u"crear cliente"_s, fewer),
        AssistantCommand(AssistantModule::invoice, AssistantAction::create, u"crear cliente"_s, kCustomerValues)}) {
    EXPECT_NE(first, other) << other.toString().toStdString();
  }
  // Swapping values between keys keeps the same pairs' texts but not the map.
  const AssistantCommand swapped(AssistantModule::customer, AssistantAction::create, u"x"_s,
                                 {{u"name"_s, u"a"_s}, {u"address"_s, u"b"_s}});
  const AssistantCommand crossed(AssistantModule::customer, AssistantAction::create, u"x"_s,
                                 {{u"name"_s, u"b"_s}, {u"address"_s, u"a"_s}});
  EXPECT_NE(swapped, crossed);
  // Key and value have to be hashed together before the pairs are combined without regard to
  // order. Adding up separate hashes of name, address, a and b would give the same sum for both
  // commands.
  EXPECT_NE(qHash(swapped), qHash(crossed));
}

TEST(AssistantCommandTest, ReadsParametersTrimmedAndBlankOnesAsAbsent) {
  // The command stores the values with their spaces; only the accessors trim. So name() gives
  // "Ana", and the three spaces under phone read the same as the email that was never given.
  const AssistantCommand command(AssistantModule::customer, AssistantAction::unknown, u"  Crear Cliente Ñandú  "_s,
                                 {{u"name"_s, u"  Ana  "_s}, {u"phone"_s, u"   "_s}, {u"typeId"_s, u"05"_s}});
  EXPECT_EQ(command.rawText(), u"Crear Cliente Ñandú"_s);
  // Case and accents survive here, unlike in the resolver's normalize, which lowers and strips
  // them.
  EXPECT_EQ(command.normalizedRawText(), u"Crear Cliente Ñandú"_s);
  EXPECT_EQ(command.name(), u"Ana"_s);
  EXPECT_EQ(command.phone(), std::nullopt);
  EXPECT_EQ(command.email(), std::nullopt);
  EXPECT_EQ(command.identificationType(), u"05"_s);
  // An unknown action alone is enough to leave a command unrecognized, and so is an unknown
  // module. hasKnownModule looks at the module only.
  EXPECT_FALSE(command.isRecognized());
  EXPECT_TRUE(command.hasKnownModule());
  EXPECT_FALSE(AssistantCommand(AssistantModule::unknown, AssistantAction::create, u"x"_s).isRecognized());
  // The stored text is printed untrimmed: the separator's space and the value's own two give three
  // spaces before Ana.
  EXPECT_EQ(command.toString(),
            u"AssistantCommand(module: AssistantModule.customer, action: AssistantAction.unknown, rawText: Crear "
            u"Cliente Ñandú, parameters: {name:   Ana  , phone:    , typeId: 05})"_s);
  // The log form names the keys and leaves out both their values and the raw text, so a customer's
  // details do not reach a log line through it.
  EXPECT_EQ(command.toLogString(),
            u"AssistantCommand(module: AssistantModule.customer, action: AssistantAction.unknown, parameters: [name, "
            u"phone, typeId])"_s);
}

TEST(AssistantResultTest, FactoriesAndTheUnsupportedAnswer) {
  AssistantData data;
  data.set(u"step"_s, u"name"_s);
  const AssistantResult cancelled = AssistantResult::cancelled(u"Operación cancelada."_s, AssistantModule::customer,
                                                               AssistantAction::create);
  EXPECT_TRUE(cancelled.shouldClose);
  EXPECT_FALSE(cancelled.requiresInput);
  EXPECT_TRUE(cancelled.data.isEmpty());
  EXPECT_EQ(cancelled.status, AssistantResultStatus::cancelled);
  // No module is passed, and the result comes out as customer.
  const AssistantResult waiting = AssistantResult::waitingInput(data, u"¿Cuál es el nombre?"_s);
  EXPECT_EQ(waiting.module, AssistantModule::customer);
  EXPECT_TRUE(waiting.requiresInput);
  EXPECT_EQ(waiting.data.text(u"step"_s), u"name"_s);
  const AssistantResult unknown = AssistantResult::unknown(u"?"_s);
  EXPECT_TRUE(unknown.requiresInput);
  EXPECT_EQ(unknown.module, AssistantModule::unknown);

  const AssistantCommand command(AssistantModule::tax, AssistantAction::list, u"lista impuestos"_s);
  // A missing reason and a blank one must act alike: both count as no reason and fall back to the
  // standard message.
  for (const std::optional<QString>& reason : {std::optional<QString>(), std::optional<QString>(u"   "_s)}) {
    const AssistantRouteResolution blank{command, AssistantRouteDestination::unknown, false, reason};
    EXPECT_FALSE(blank.hasReason());
    const AssistantResult result = blank.toUnsupportedResult();
    EXPECT_EQ(result.message, u"Esta operación todavía no está disponible mediante el asistente."_s);
    EXPECT_EQ(result.error, u"ASSISTANT_ROUTE_NOT_SUPPORTED"_s);
    // Module and action are carried over from the command, so the answer still tells which request
    // was turned down.
    EXPECT_EQ(result.module, AssistantModule::tax);
    EXPECT_EQ(result.action, AssistantAction::list);
    EXPECT_FALSE(result.requiresInput);
  }
  // Supported but without a destination is still unavailable.
  EXPECT_TRUE((AssistantRouteResolution{command, AssistantRouteDestination::unknown, true, {}}).isUnavailable());
  EXPECT_TRUE(AssistantRouteResolution::supported(command, AssistantRouteDestination::invoiceCreation).isAvailable());
}

TEST(AssistantDataTest, KeepsInsertionOrderAndReplacesInPlace) {
  AssistantData data;
  data.set(u"step"_s, u"phone"_s);
  data.set(u"shouldCreateCustomer"_s, true);
  data.set(u"name"_s, u"Ana"_s);
  // Setting a key again changes the value in its old place: shouldCreateCustomer stays second and
  // does not move behind name.
  data.set(u"shouldCreateCustomer"_s, false);
  EXPECT_EQ(data.keys(), (QStringList{u"step"_s, u"shouldCreateCustomer"_s, u"name"_s}));
  // A bool reads back as the text "false". isTrue is also false for a text such as "Ana", not just
  // for a stored false.
  EXPECT_EQ(data.text(u"shouldCreateCustomer"_s), u"false"_s);
  EXPECT_FALSE(data.isTrue(u"shouldCreateCustomer"_s));
  EXPECT_FALSE(data.isTrue(u"name"_s));
  EXPECT_EQ(data.text(u"missing"_s), std::nullopt);
}

}  // namespace
}  // namespace tallora
