/*
 * Checks how the voice flow turns spoken answers into a customer draft and chooses the next step,
 * prompt and error. Each call gets the draft and returns the new one in its result, so the tests
 * carry the conversation and the flow need not remember it. process takes one answer for one step,
 * and processParameters takes the named values of a first sentence in order. A RUC also goes
 * through the taxpayer lookup, which the sandbox answers.
 */
#include "customers/customers_fixture.h"
#include "features/customer/application/voice/customer_voice_flow.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::SandboxCustomers;
using Step = CustomerCreationStep;

// The flow over the tax authority's lookup on the sandbox.
class CustomerVoiceFlowTest : public testing::CustomersFixture {
 protected:
  // Builds a new flow at each call with the container's lookup, so whatever the next answer
  // depends on has to be in the draft and step passed to it.
  CustomerVoiceFlow flow() const { return CustomerVoiceFlow(container->read(lookupSriTaxpayerUseCaseProvider)); }
  // Gives `ruc` as the answer to the identification step of a draft that has type 04, the RUC.
  // Digits and spoken words are both accepted.
  CustomerVoiceFlowResult identify(const QString& ruc) {
    return awaitTask(flow().process({.typeId = u"04"_s}, Step::identification, ruc));
  }
  // The register answers the next lookup of `ruc` with this status and name.
  void registerAnswers(const QString& ruc, const QString& status, const QString& name) {
    // The answer has no establishments, so it offers no address and the flow has to ask for one.
    const QJsonObject taxpayer{{u"numeroRuc"_s, ruc},
                               {u"razonSocial"_s, name},
                               {u"estadoContribuyenteRuc"_s, status},
                               {u"actividadEconomicaPrincipal"_s, u"COMERCIO"_s},
                               {u"regimen"_s, u"GENERAL"_s},
                               {u"obligadoLlevarContabilidad"_s, u"NO"_s},
                               {u"agenteRetencion"_s, u"NO"_s},
                               {u"contribuyenteEspecial"_s, u"NO"_s}};
    // The reply is tied to the path with the plain digits, so it is used when the flow has read
    // the spoken number correctly.
    customers->replyOnce(u"POST /sri/consulta/contribuyente/"_s + ruc,
                         sandbox::ok(QJsonObject{{u"contribuyente"_s, taxpayer}}));
  }
};

TEST_F(CustomerVoiceFlowTest, TheRegistersAnswerDecidesWhetherARucGoesOn) {
  const QString ruc = SandboxCustomers::kPersonRuc;
  struct Answer {
    QString status;
    QString name;
    Step step;
    QString prompt;
    std::optional<QString> error;
  };
  // The first status has spaces and small letters and must still count as active. The second stops
  // at the identification although the lookup itself succeeded.
  const QList<Answer> answers{
      {u"  activo "_s, u"Tienda Uno"_s, Step::address,
       u"Encontré a Tienda Uno en el SRI. ¿Cuál es la dirección del cliente?"_s, std::nullopt},
      {u"PASIVO"_s, u"Tienda Uno"_s, Step::identification,
       u"El contribuyente consultado figura como PASIVO. Por favor, revisa el RUC antes de continuar."_s,
       u"Contribuyente PASIVO."_s},
  };
  for (const Answer& answer : answers) {
    registerAnswers(ruc, answer.status, answer.name);
    // Thirteen spoken words become 0912345678001, which has to equal `ruc` for the prepared reply
    // to be found and for the draft check below to hold.
    const CustomerVoiceFlowResult result = identify(u"cero nueve uno dos tres cuatro cinco seis siete ocho cero cero uno"_s);
    EXPECT_EQ(result.step, answer.step) << answer.status.toStdString();
    EXPECT_EQ(result.prompt, answer.prompt);
    EXPECT_EQ(result.error, answer.error);
    EXPECT_EQ(result.hasError, answer.error.has_value());
    // Set for PASIVO too: the register did answer, and it is the content that stops the flow.
    EXPECT_TRUE(result.sriLookup.has_value());
    EXPECT_EQ(result.draft.identification, ruc);  // kept for the next try
  }
  // Above, without establishments, the address was asked for; here the main one's is taken.
  const CustomerVoiceFlowResult registered = identify(ruc);
  EXPECT_EQ(registered.draft.address, u"Cdla. Kennedy Norte Mz. 4, Guayaquil"_s);
  EXPECT_EQ(registered.step, Step::email);
  // A failed request is a result, not an exception.
  const CustomerVoiceFlowResult unknown = identify(SandboxCustomers::kUnknownRuc);
  EXPECT_EQ(unknown.step, Step::identification);
  EXPECT_FALSE(unknown.sriLookup.has_value());
  // Its error reads as the server words it, no code or type name.
  EXPECT_EQ(unknown.error, u"El RUC no está registrado en el SRI."_s);
}

TEST_F(CustomerVoiceFlowTest, CommandValuesApplyInOrderUntilTheFirstRefusal) {
  const CustomerCreationDraft known{.typeId = u"05"_s, .identification = u"1710034065"_s, .name = u"Ana"_s,
                                    .address = u"Quito"_s, .email = u"ana@mail.ec"_s};
  // Another type wipes what belonged to the previous one.
  CustomerVoiceFlowResult result = awaitTask(flow().processParameters(known, {{u"typeId"_s, u"pasaporte"_s}}));
  EXPECT_EQ(result.draft, (CustomerCreationDraft{.typeId = u"06"_s}));
  EXPECT_EQ(result.step, Step::identification);
  EXPECT_EQ(result.prompt, u"¿Cuál es el número de pasaporte del cliente?"_s);

  // Without a type there is no rule to check the number against, so the type is asked for next.
  // That is a question and not an error.
  result = awaitTask(flow().processParameters({}, {{u"identification"_s, u"1710034065"_s}, {u"name"_s, u"Ana"_s}}));
  EXPECT_EQ(result.step, Step::identificationType);
  EXPECT_FALSE(result.hasError);
  EXPECT_TRUE(result.prompt.startsWith(u"Tengo la identificación, pero necesito saber qué tipo es."_s));

  // Type and name are taken, with outer and repeated spaces removed. The email is refused and ends
  // the run, so the phone after it is not stored. The step is that of the refused value, even
  // though the identification is missing as well.
  result = awaitTask(flow().processParameters(
      {}, {{u"typeId"_s, u" 05 "_s}, {u"name"_s, u"  Ana   Loor "_s}, {u"email"_s, u"ana arroba"_s}, {u"phone"_s, u"1"_s}}));
  EXPECT_EQ(result.step, Step::email);
  EXPECT_EQ(result.error, u"No reconocí un correo electrónico válido. Por favor, vuelve a indicarlo."_s);
  EXPECT_EQ(result.draft.name, u"Ana Loor"_s);
  EXPECT_FALSE(result.draft.phone.has_value());
  EXPECT_EQ(hits(u"POST /sri/consulta/contribuyente/"_s + SandboxCustomers::kPersonRuc), 0);
}

// Each answer is checked for its field before it is taken: a phone is no
// cédula, the conversation's own words and commands are no name or address.
TEST_F(CustomerVoiceFlowTest, AnAnswerThatDoesNotFitItsStepIsAskedAgain) {
  struct Case {
    Step step;
    const char* said;
    const char* error;
  };
  const CustomerCreationDraft draft{.typeId = u"05"_s};
  // The first number is 0991234567: ten digits, as many as a cédula has, but it is a mobile phone.
  // The last is 5991234567, again ten digits, but without the 09 at the start.
  for (const Case& c : {Case{Step::identification, "cero nueve nueve uno dos tres cuatro cinco seis siete",
                             "Ese número no es una cédula válida."},
                        Case{Step::name, "todo correcto", "Eso no parece un nombre."},
                        Case{Step::name, "sí", "Eso no parece un nombre."},
                        Case{Step::name, "guardar cliente", "Eso no parece un nombre."},
                        Case{Step::address, "buscar cliente Ana Loor", "Eso no parece una dirección."},
                        Case{Step::phone, "cinco nueve nueve uno dos tres cuatro cinco seis siete",
                             "El teléfono debe ser un celular de 10 dígitos que empiece con 09 o un fijo de 9 dígitos "
                             "que empiece con 02 a 07."}}) {
    SCOPED_TRACE(c.said);
    // The texts are plain char strings with accents, so they are decoded as UTF-8 before the flow
    // sees them.
    const CustomerVoiceFlowResult result = awaitTask(flow().process(draft, c.step, QString::fromUtf8(c.said)));
    EXPECT_TRUE(result.hasError);
    // Step and draft come back unchanged, so the same question can be put again without losing
    // what was known.
    EXPECT_EQ(result.step, c.step);
    EXPECT_EQ(result.error, QString::fromUtf8(c.error));
    EXPECT_EQ(result.draft, draft);
  }
  // The same checks hold for the values a first sentence carried.
  const CustomerVoiceFlowResult result = awaitTask(
      flow().processParameters({}, {{u"typeId"_s, u"05"_s}, {u"identification"_s, u"0991234567"_s}}));
  // The type 05 was accepted first, so the refusal of 0991234567 leaves the flow at the
  // identification with that field empty.
  EXPECT_EQ(result.step, Step::identification);
  EXPECT_FALSE(result.draft.identification.has_value());
  // Correa begins like correo and correcto, but it is a surname and must be taken as a name.
  const CustomerVoiceFlowResult named =
      awaitTask(flow().process(draft, Step::name, u"Ana Correa"_s));
  EXPECT_EQ(named.draft.name, u"Ana Correa"_s);
}

// The recogniser writes in lower case; the customer is stored with the name
// as a person writes it, whether it came as an answer or in the first sentence.
TEST_F(CustomerVoiceFlowTest, ASpokenNameIsStoredAsAPersonWritesIt) {
  const CustomerCreationDraft draft{.typeId = u"05"_s, .identification = u"1710034065"_s};
  // Each word gets a capital, the small ones like de and la too, also when it starts with ñ or á,
  // and a double space becomes one. Capitals already inside a word stay: McArthur does not become
  // Mcarthur.
  for (const auto& [said, stored] : {std::pair{u"maría  josé de la torre"_s, u"María José De La Torre"_s},
                                     std::pair{u"ñusta álvarez"_s, u"Ñusta Álvarez"_s},
                                     std::pair{u"Comercial McArthur S.A."_s, u"Comercial McArthur S.A."_s}}) {
    SCOPED_TRACE(said.toStdString());
    EXPECT_EQ(awaitTask(flow().process(draft, Step::name, said)).draft.name, stored);
    // The same words go in as a value of a first sentence and must be stored exactly as the spoken
    // answer was.
    EXPECT_EQ(awaitTask(flow().processParameters(draft, {{u"name"_s, said}})).draft.name, stored);
  }
}

TEST_F(CustomerVoiceFlowTest, ConfirmingAnIncompleteDraftAsksForWhatIsMissing) {
  const CustomerVoiceFlow voice = flow();
  EXPECT_EQ(voice.start().prompt,
            u"¿Qué tipo de identificación tiene el cliente? Puedes decir RUC, cédula, pasaporte o identificación del exterior."_s);
  // Address, email and phone are missing, and the address is the first of them in the order of the
  // questions.
  const CustomerCreationDraft partial{.typeId = u"08"_s, .identification = u"X99"_s, .name = u"Ana"_s};
  // Agreeing is not enough to create the customer: the flow goes back to the first gap, puts the
  // reason before its question and reports an error.
  CustomerVoiceFlowResult result = awaitTask(voice.process(partial, Step::confirmation, u"Adelante"_s));
  EXPECT_EQ(result.step, Step::address);
  EXPECT_EQ(result.prompt, u"Todavía falta información antes de crear el cliente. ¿Cuál es la dirección del cliente?"_s);
  EXPECT_EQ(result.error, u"El borrador del cliente está incompleto."_s);
  EXPECT_FALSE(result.shouldCreateCustomer);
  // Asking to hear the data again stays at the confirmation and is no error. Missing fields are
  // read out as No especificado.
  result = awaitTask(voice.process(partial, Step::confirmation, u"repite los datos"_s));
  EXPECT_EQ(result.step, Step::confirmation);
  EXPECT_TRUE(result.prompt.contains(u"Identificación del exterior: X99\nA nombre de: Ana\nDirección: No especificado"_s));
  EXPECT_FALSE(result.hasError);
  // Both steps are final: a further yes changes neither the step nor its closing sentence.
  for (const Step ending : {Step::completed, Step::cancelled}) {
    result = awaitTask(voice.process(partial, ending, u"sí"_s));
    EXPECT_EQ(result.step, ending);
    EXPECT_EQ(result.prompt, ending == Step::completed ? u"El cliente fue creado correctamente."_s
                                                       : u"La creación del cliente fue cancelada."_s);
  }
}

}  // namespace
}  // namespace tallora
