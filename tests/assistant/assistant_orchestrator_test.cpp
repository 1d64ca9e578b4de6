/*
 * Checks how a sentence becomes a route and how the customer dialogue moves from one answer to the
 * next, with no notifier or speech involved. The router is tested on its own with ready-made
 * commands; the other tests feed texts to one orchestrator and read the result each turn returns.
 * The orchestrator keeps the conversation between calls, so the order of the say() calls is part
 * of each test: the same words can be a request outside a conversation and an answer inside it.
 * Completing or cancelling empties the conversation, while a rejected answer leaves it at the same
 * step.
 */
#include "customers/customers_fixture.h"
#include "features/assistant/application/assistant_orchestrator.h"
#include "features/assistant/application/assistant_router.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using testing::SandboxCustomers;

// An empty reason marks a row whose route is available, so the loop derives the expected
// isAvailable() from it and needs no separate column.
TEST(AssistantRouterTest, AnswersEachModuleAndAction) {
  struct Route {
    AssistantModule module;
    AssistantAction action;
    AssistantRouteDestination destination;
    QString reason;
  };
  using M = AssistantModule;
  using A = AssistantAction;
  using D = AssistantRouteDestination;
  // An unknown module is reported before the action is considered: the first row has a valid
  // action and still gets the module's message. The refusals also come in two wordings, "La acción
  // ... para ..." for customers and invoices, and "... en ..." for products and credit notes.
  const QList<Route> routes{
      {M::unknown, A::create, D::unknown, u"No fue posible determinar el módulo al que pertenece la solicitud."_s},
      {M::tax, A::unknown, D::unknown, u"No fue posible determinar qué acción deseas realizar en Impuestos."_s},
      {M::customer, A::create, D::customerCreation, QString()},
      {M::customer, A::query, D::unknown,
       u"La acción consultar información para clientes todavía no está disponible mediante el asistente."_s},
      {M::invoice, A::create, D::invoiceCreation, QString()},
      {M::invoice, A::remove, D::unknown,
       u"La acción eliminar para facturación todavía no está disponible mediante el asistente."_s},
      {M::product, A::navigate, D::unknown, u"Abrir en Productos todavía no está disponible mediante el asistente."_s},
      {M::creditNote, A::create, D::unknown,
       u"Crear en Notas de crédito todavía no está disponible mediante el asistente."_s},
  };
  for (const Route& route : routes) {
    // The text is the same in each row, so the differences in outcome come from the module and the
    // action alone.
    const AssistantRouteResolution resolution = AssistantRouter::resolve(AssistantCommand(route.module, route.action, u"x"_s));
    EXPECT_EQ(resolution.destination, route.destination) << route.reason.toStdString();
    EXPECT_EQ(resolution.isAvailable(), route.reason.isEmpty());
    EXPECT_EQ(resolution.reason.value_or(QString()), route.reason);
  }
}

// The orchestrator over the flow as the app wires it: the tax authority's
// lookup goes to the sandbox.
class AssistantOrchestratorTest : public testing::CustomersFixture {
 protected:
  // The orchestrator needs the container, so it is built after the base SetUp. GoogleTest makes a
  // new fixture for each test, so no conversation carries over from one test to another.
  void SetUp() override {
    CustomersFixture::SetUp();
    orchestrator = std::make_unique<AssistantOrchestrator>(
        std::make_shared<CustomerVoiceFlow>(container->read(lookupSriTaxpayerUseCaseProvider)));
  }
  // Plays one turn and waits for its result. The conversation stays in the orchestrator, so the
  // next call continues from the step this one left.
  AssistantResult say(const QString& text) { return awaitTask(orchestrator->processText(text)); }
  int lookups(const QString& ruc) const { return hits(u"POST /sri/consulta/contribuyente/"_s + ruc); }

  std::unique_ptr<AssistantOrchestrator> orchestrator;
};

// Texts that were not understood have status unknown, no error and ask for more input. Recognised
// requests that cannot be served have status failure and an error code, and ask for nothing. A
// bare "productos" counts as a request to open that module. None of them may start a conversation,
// so the rows can share one orchestrator.
TEST_F(AssistantOrchestratorTest, AnswersRequestsOutsideAConversation) {
  struct Answer {
    QString text;
    AssistantResultStatus status;
    QString message;
    std::optional<QString> error;
    bool requiresInput;
  };
  const QList<Answer> answers{
      {u"  "_s, AssistantResultStatus::unknown, u"No pude escuchar ninguna instrucción. Inténtalo nuevamente."_s, {}, true},
      {u"hola"_s, AssistantResultStatus::unknown,
       u"No pude identificar completamente lo que deseas hacer. Por ejemplo, puedes decir crear un cliente."_s, {}, true},
      {u"crear una factura"_s, AssistantResultStatus::failure,
       u"El flujo de creación de facturas está siendo inicializado."_s, u"INVOICE_CREATION_FLOW_NOT_CONNECTED"_s, false},
      {u"buscar cliente Ana"_s, AssistantResultStatus::failure,
       u"La acción buscar para clientes todavía no está disponible mediante el asistente."_s,
       u"ASSISTANT_ROUTE_NOT_SUPPORTED"_s, false},
      {u"productos"_s, AssistantResultStatus::failure,
       u"Abrir en Productos todavía no está disponible mediante el asistente."_s, u"ASSISTANT_ROUTE_NOT_SUPPORTED"_s,
       false},
  };
  for (const Answer& answer : answers) {
    const AssistantResult result = say(answer.text);
    EXPECT_EQ(result.status, answer.status) << answer.text.toStdString();
    EXPECT_EQ(result.message, answer.message);
    EXPECT_EQ(result.error, answer.error);
    EXPECT_EQ(result.requiresInput, answer.requiresInput);
    EXPECT_FALSE(orchestrator->conversation().has_value());
  }
  EXPECT_EQ(orchestrator->cancelConversation().message, u"No había ninguna operación activa."_s);
}

TEST_F(AssistantOrchestratorTest, ACustomerWithARucTakesTheRegistersNameAndIsConfirmed) {
  testing::LogCapture log;
  const QString ruc = SandboxCustomers::kCompanyRuc;
  // The sentence gives the type, number, name and e-mail; the lookup adds the address and replaces
  // "Otro Nombre" with the registered name. Only the phone is left to ask for.
  AssistantResult result = say(u"crear cliente con ruc "_s + ruc +
                               u" nombre Otro Nombre correo ventas arroba andina punto com"_s);
  EXPECT_EQ(lookups(ruc), 1);
  EXPECT_EQ(result.status, AssistantResultStatus::waitingInput);
  // The command's own values come first: the question alone, the register's name kept.
  EXPECT_EQ(result.message, u"¿Cuál es el número de teléfono del cliente?"_s);
  // The comparison covers the order of the keys as well as their presence. There is no "phone" key
  // yet, because a field appears only once it has a value.
  EXPECT_EQ(result.data.keys(), (QStringList{u"step"_s, u"shouldCreateCustomer"_s, u"typeId"_s, u"identification"_s,
                                             u"name"_s, u"address"_s, u"email"_s, u"sriLookup"_s}));
  EXPECT_EQ(result.data.text(u"step"_s), u"phone"_s);
  EXPECT_EQ(result.data.text(u"name"_s), u"COMERCIAL ANDINA S.A."_s);
  EXPECT_EQ(result.data.text(u"email"_s), u"ventas@andina.com"_s);

  // Inside the conversation keywords mean nothing: this is a phone ("una" is 1).
  result = say(u"crear una factura"_s);
  // The status is failure, yet input is still wanted: a rejected answer repeats the question and
  // leaves the step at phone. Outside a conversation the same text is an invoice request.
  EXPECT_EQ(result.status, AssistantResultStatus::failure);
  EXPECT_TRUE(result.requiresInput);
  EXPECT_EQ(result.error,
            u"El teléfono debe ser un celular de 10 dígitos que empiece con 09 o un fijo de 9 dígitos que empiece con 02 a 07."_s);
  EXPECT_TRUE(result.message.startsWith(*result.error + u" Di los dígitos uno por uno"_s));
  EXPECT_EQ(orchestrator->conversation()->customerStep, CustomerCreationStep::phone);

  result = say(u"cero nueve nueve ocho siete seis cinco cuatro tres dos"_s);
  EXPECT_EQ(result.data.text(u"step"_s), u"confirmation"_s);
  EXPECT_TRUE(result.message.startsWith(u"Los datos del cliente a registrar son:\n\nRUC: "_s + ruc +
                                        u"\nA nombre de: COMERCIAL ANDINA S.A.\n"_s));
  EXPECT_TRUE(result.message.endsWith(
      u"Email: ventas@andina.com\nTeléfono: 0998765432\n\nSi todo está bien debes decir \"guardar cliente\"."_s));

  // The request to change a field wins over the leading "sí", so nothing is confirmed. The old
  // name is dropped from the data until the new one is given.
  result = say(u"sí, cambiar nombre"_s);
  EXPECT_EQ(result.message, u"Perfecto. ¿Cuál es el nuevo nombre o razón social del cliente?"_s);
  EXPECT_FALSE(result.data.contains(u"name"_s));
  // Outer spaces are trimmed and inner runs become one, giving "Comercial Andina Norte". The other
  // fields were kept, so the dialogue returns straight to the confirmation.
  result = say(u"  Comercial   Andina  Norte "_s);
  EXPECT_EQ(result.data.text(u"step"_s), u"confirmation"_s);
  result = say(u"Guardar cliente"_s);
  // Completion here only marks the data with shouldCreateCustomer; in the notifier's test the
  // creation request follows from the same confirmation.
  EXPECT_EQ(result.status, AssistantResultStatus::completed);
  EXPECT_EQ(result.message, u"Perfecto. Voy a crear el cliente."_s);
  EXPECT_TRUE(result.data.isTrue(u"shouldCreateCustomer"_s));
  EXPECT_EQ(result.data.text(u"name"_s), u"Comercial Andina Norte"_s);
  EXPECT_EQ(result.data.text(u"phone"_s), u"0998765432"_s);
  EXPECT_FALSE(orchestrator->conversation().has_value());
  // Still one lookup: changing the name does not consult the register again, which would have
  // brought the registered name back.
  EXPECT_EQ(lookups(ruc), 1);

  // The log names the intent and the fields, never what the user said.
  EXPECT_TRUE(log.contains(u"[ASSISTANT] Module: AssistantModule.customer"_s));
  EXPECT_TRUE(log.contains(u"[ASSISTANT] Parameters: [typeId, identification, email, name]"_s));
  for (const QString& secret : {ruc, u"ventas"_s, u"Otro Nombre"_s, u"0998765432"_s, u"ANDINA"_s}) {
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in " << log.lines().join(u'\n').toStdString();
  }
}

TEST_F(AssistantOrchestratorTest, AFailedLookupKeepsTheConversationAtTheIdentification) {
  testing::LogCapture log;
  say(u"crear cliente"_s);
  AssistantResult result = say(u"RUC"_s);
  EXPECT_EQ(result.message, u"¿Cuál es el RUC del cliente?"_s);
  // A failed lookup keeps the rejected number in the draft but does not move on, so the next
  // answer replaces it.
  result = say(SandboxCustomers::kUnknownRuc);
  EXPECT_EQ(result.status, AssistantResultStatus::failure);
  EXPECT_TRUE(result.requiresInput);
  EXPECT_EQ(result.message, u"No pude consultar el RUC en el SRI. Verifica el número e inténtalo nuevamente."_s);
  // The error reads as the server words it; the code stays in the log.
  EXPECT_EQ(result.error, u"El RUC no está registrado en el SRI."_s);
  EXPECT_FALSE(result.error->contains(u"TAXPAYER_NOT_FOUND"_s));
  EXPECT_TRUE(log.contains(u"TAXPAYER_NOT_FOUND"_s));
  EXPECT_EQ(orchestrator->conversation()->customerStep, CustomerCreationStep::identification);
  EXPECT_EQ(orchestrator->conversation()->draft.identification, SandboxCustomers::kUnknownRuc);

  // A registered RUC with branches only: the first one's address, then the e-mail question.
  result = say(SandboxCustomers::kNoHeadOfficeRuc);
  // The lookup has filled the name and the address, so the e-mail is the first field still
  // missing.
  EXPECT_EQ(result.data.text(u"step"_s), u"email"_s);
  EXPECT_TRUE(result.data.contains(u"address"_s));
  EXPECT_TRUE(result.data.contains(u"sriLookup"_s));

  // "cancelar la creación" is an answer; "¡Cancelar!" ends the dialogue.
  result = say(u"cancelar la creación"_s);
  // Judged as an e-mail address and rejected, so the conversation goes on. The word that ends it
  // is recognised in spite of its capital and its exclamation marks.
  EXPECT_EQ(result.status, AssistantResultStatus::failure);
  result = say(u"¡Cancelar!"_s);
  EXPECT_EQ(result.status, AssistantResultStatus::cancelled);
  EXPECT_EQ(result.message, u"Operación cancelada."_s);
  EXPECT_TRUE(result.shouldClose);
  EXPECT_FALSE(orchestrator->conversation().has_value());
}

TEST_F(AssistantOrchestratorTest, ACedulaCustomerIsAskedFieldByFieldAndCorrected) {
  AssistantResult result = say(u"Crear cliente"_s);
  EXPECT_EQ(result.status, AssistantResultStatus::waitingInput);
  EXPECT_EQ(result.data.text(u"step"_s), u"identificationType"_s);
  EXPECT_EQ(result.data.text(u"shouldCreateCustomer"_s), u"false"_s);
  result = say(u"consumidor final"_s);
  EXPECT_EQ(result.error, u"Debes indicar el tipo de identificación."_s);
  EXPECT_TRUE(result.message.startsWith(u"Debes indicar el tipo de identificación. Di solo el tipo"_s));
  // Each pair is an answer and the question that must follow it. With a cédula the name and the
  // address are asked for, whereas a RUC gets them from the lookup.
  const QList<std::pair<QString, QString>> turns{
      {u"cédula"_s, u"¿Cuál es la cédula del cliente?"_s},
      {u"uno siete uno cero cero tres cuatro cero seis cinco"_s, u"¿Cuál es el nombre o razón social del cliente?"_s},
      {u"Ana Loor"_s, u"¿Cuál es la dirección del cliente?"_s},
      {u"Av. Amazonas y Colón"_s, u"¿Cuál es el correo electrónico del cliente?"_s},
      {u"ana punto loor arroba gmail com"_s, u"¿Cuál es el número de teléfono del cliente?"_s},
  };
  for (const auto& [answer, question] : turns) EXPECT_EQ(say(answer).message, question) << answer.toStdString();
  // The spaces between the groups are dropped: "09 91 23 45 67" becomes 0991234567, ten digits
  // starting with 09.
  result = say(u"09 91 23 45 67"_s);
  EXPECT_TRUE(result.message.contains(u"Cédula: 1710034065\nA nombre de: Ana Loor\nDirección: Av. Amazonas y Colón\n"
                                      u"Email: ana.loor@gmail.com\nTeléfono: 0991234567"_s));
  // The number belongs to the old type and is removed with it; the remaining fields survive, so
  // only the type and the number are asked for again.
  result = say(u"cambiar tipo de identificación"_s);
  EXPECT_EQ(result.data.text(u"step"_s), u"identificationType"_s);
  EXPECT_FALSE(result.data.contains(u"identification"_s));
  EXPECT_TRUE(result.data.contains(u"name"_s));
  say(u"pasaporte"_s);
  result = say(u"a b c uno dos tres"_s);
  // For a passport the letters are joined and put in capitals, and number words stay words: "uno
  // dos tres" becomes UNODOSTRES and not 123, unlike in a cédula or a phone.
  EXPECT_EQ(result.data.text(u"identification"_s), u"ABCUNODOSTRES"_s);
  EXPECT_EQ(result.data.text(u"step"_s), u"confirmation"_s);
  result = say(u"qué tal"_s);
  EXPECT_EQ(result.error, u"Confirmación no reconocida."_s);
  EXPECT_TRUE(result.message.startsWith(u"No pude reconocer la acción. Los datos del cliente"_s));
  // Contains "crear" but must count as a refusal. It has its own message, different from the
  // general "Operación cancelada."
  result = say(u"no crear"_s);
  EXPECT_EQ(result.status, AssistantResultStatus::cancelled);
  EXPECT_EQ(result.message, u"La creación del cliente fue cancelada."_s);
  EXPECT_FALSE(orchestrator->conversation().has_value());
}

// "registra un cliente con cédula …" heard "… con celular …": the type is
// asked. An answer that names no type is asked again in plain words; a type
// said among other words is taken; the request said again restates its
// values; and the creation can be left by voice at any step.
TEST_F(AssistantOrchestratorTest, AMisheardRequestIsAskedAgainAndTheConversationGoesOn) {
  AssistantResult result = say(u"registra un cliente con celular uno siete uno cero cero tres nueve cinco nueve cinco"_s);
  EXPECT_EQ(result.data.text(u"step"_s), u"identificationType"_s);
  for (const QString& unfit : {u"celular"_s, u"número"_s}) {
    result = say(unfit);
    EXPECT_EQ(result.data.text(u"step"_s), u"identificationType"_s) << unfit.toStdString();
    EXPECT_EQ(result.error, u"Debes indicar el tipo de identificación."_s);
    EXPECT_TRUE(result.message.contains(u"por ejemplo: cédula de identidad"_s)) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(u"Para dejarlo, di cancelar."_s));
  }
  // The whole request is said again as the answer to the type question. It gives both the type and
  // the number, so the dialogue skips the identification and asks for the name.
  result = say(u"registra un cliente con cédula 1710039595"_s);
  EXPECT_EQ(result.data.text(u"typeId"_s), u"05"_s);
  EXPECT_EQ(result.data.text(u"identification"_s), u"1710039595"_s);
  EXPECT_EQ(result.message, u"¿Cuál es el nombre o razón social del cliente?"_s);
  // At the name step nearly any words could be a name, so this shows that leaving is checked
  // before the text is taken as an answer.
  result = say(u"cancelar cliente"_s);
  EXPECT_EQ(result.status, AssistantResultStatus::cancelled);
  EXPECT_FALSE(orchestrator->conversation().has_value());

  // A wrong count of digits is asked again with an example.
  say(u"crear cliente"_s);
  // As an answer to the type question this gives only the type: the spoken digits after it are not
  // used, and the number is asked for next.
  EXPECT_EQ(say(u"con cédula uno siete uno cero cero tres nueve cinco nueve cinco"_s).message,
            u"¿Cuál es la cédula del cliente?"_s);
  result = say(u"uno siete"_s);
  EXPECT_EQ(result.error, u"La cédula debe contener 10 dígitos."_s);
  EXPECT_TRUE(result.message.contains(u"Di los diez dígitos uno por uno, por ejemplo:"_s));
  EXPECT_EQ(say(u"salir"_s).status, AssistantResultStatus::cancelled);
}

}  // namespace
}  // namespace tallora
