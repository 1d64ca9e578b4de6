// The Linux speech recogniser on what a cashier and an owner say: the sale's
// commands (customers, products added, removed and changed, prices,
// quantities, the line on screen, answers, digits, checkouts) over the sale's
// grammar and the assistant's requests and answers (identifications, names,
// phones, e-mails spelt out) over its own, in three sets written apart, a
// fourth of the sale's with products named in the plural, a fifth of
// turns (a customer replaced, a yes/no question answered) and a sixth with
// counts before singular names, plurals in "-es" and the final consumer in
// a customer sentence, both grammars built from the sandbox's catalogue and
// customers as the app builds them. Each
// sentence is spoken by espeak-ng's "es-419" and "es" voices and played into
// the real recogniser (pocketsphinx on its own thread) as the microphone
// delivers a press to talk, on a line of digital silence and over a quiet
// room's noise floor (about -55 dBFS). Every voice and line starts a
// recogniser of its own, as a new microphone would.
//   - word accuracy: words right after aligning what was heard with what was
//     said (substitutions, deletions and insertions count against it; accents
//     and case apart), per condition, per set of the sale's sentences and in
//     all, against the goal of 85 %.
//   - changes the speaker did not ask for: each sale sentence, as heard, goes
//     through the sale as the voice sheet and push-to-talk hand it over (the
//     sale's own gate, InvoiceVoiceHearing, then the voice notifier) over an
//     in-process sandbox, and so does the sentence as said, from the same
//     sale; every line, customer or confirmation that the heard words changed
//     to something other than the said words did counts. Goal 0.
//   - products named in the plural (the fourth set), and the sixth set: of
//     the sentences whose words change the sale, how many changed it as said
//     when heard, through the sheet and through push-to-talk, per voice and
//     line. A sentence as said is the one the recogniser writes when it hears
//     it exactly (a plural after a count as its name's word).
//   - turns (the fifth set): another customer named in a sale that has one
//     (asked before it is changed), and the answers to the question a
//     counted removal asks; how many the heard words left as the said words
//     did (the sale, and whether a question still waits), per voice and line.
//   - checkouts: of the sale's sentences that check out as said, how many
//     open the sale's confirmation as heard, through the sheet and through push-to-talk;
//     of the assistant's requests to create an invoice, how many it acts on.
//   - the assistant's requests acted right: the words heard, when sure
//     enough to act on, read as the same request (module, action, values) as
//     the words said; otherwise read as another one, or asked again.
//   - confidence: the recogniser's confidence of its final results, for those
//     heard exactly right and the others, and how a threshold splits them.
//   - real-time factor: the time from the first sample handed to the
//     recogniser until its last words are delivered, over the length of the
//     audio; the median of the conditions against the goal of 0.2.
//   bench_speech [--runs N] [--verbose] [--only TEXT] [--condition N] [--set N]
#include "bench_stats.h"
#include "features/assistant/application/assistant_intent_resolver.h"
#include "features/assistant/application/assistant_vocabulary.h"
#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/speech_decoder_worker.h"
#include "platform/speech/speech_grammar.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_server.h"
#include "support/await_task.h"
#include "support/heard_exactly.h"
#include "support/recorded_audio.h"
#include "support/voice_sale_judge.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

using namespace tallora;
using namespace Qt::StringLiterals;

enum class Grammar { sale, assistant };

struct Said {
  Grammar grammar;
  QString sentence;
  // Which set (1 to 3); for the sale's sentences, where in a sale they are said.
  int set = 0;
  testing::VoiceSaleJudge::Start start = testing::VoiceSaleJudge::Start::sale;
};

// The sale's sentences that name the customer: said in a new sale's
// customer step, the others in a sale with a customer and lines.
const QStringList kCustomerSentences{
    u"consumidor final"_s,
    u"cliente María Paredes"_s,
    u"factura para José Cedeño"_s,
    u"búscame a Lucía Zambrano"_s,
    u"uno siete uno cero cero nueve ocho siete"_s,
    u"a nombre de Carlos Paredes"_s,
    u"selecciona el cliente Ana Paredes"_s,
    u"uno siete uno cero cero tres nueve cinco nueve cinco"_s,
    u"cliente Gabriela Salazar"_s,
    u"factúrale a Diego Zambrano"_s,
    u"el cliente es Andrés Mora"_s,
    u"es para Lucía Cedeño"_s,
    u"uno siete uno cero cuatro cuatro tres cuatro seis cuatro"_s,
};

// The sale: every command form of its grammar, with the catalogue's hard
// sounds ("ll", "rr", "ñ", "ch", stressed vowels) among the products.
const QStringList kSaleSentences{
    u"consumidor final"_s,
    u"cliente María Paredes"_s,
    u"factura para José Cedeño"_s,
    u"búscame a Lucía Zambrano"_s,
    u"agrega dos leche entera"_s,
    u"agrega tres arroz flor y dos pan de molde"_s,
    u"añade un helado de vainilla"_s,
    u"ponme dos carro de juguete"_s,
    u"agrega un ron añejo y una mochila escolar"_s,
    u"dame un tomate riñón"_s,
    u"agrega un martillo de uña"_s,
    u"agrega dos audífonos inalámbricos"_s,
    u"agrega tres croquetas para perro"_s,
    u"agrega un balón de fútbol"_s,
    u"elimina el yogur de fresa"_s,
    u"quita dos cola"_s,
    u"aumenta tres azúcar blanca"_s,
    u"cambia el precio de arroz flor a dos dólares con cincuenta centavos"_s,
    u"el pan de molde cuesta un dólar con veinte"_s,
    u"cambia la cantidad de aceite de girasol a cuatro"_s,
    u"cambia la cantidad a cinco"_s,
    u"ponle tres más"_s,
    u"otro más"_s,
    u"ese bórralo"_s,
    u"quita ese producto"_s,
    u"quita el último producto"_s,
    u"opción dos"_s,
    u"el primero"_s,
    u"ninguno"_s,
    u"uno siete uno cero cero nueve ocho siete"_s,
    u"sí facturar"_s,
    u"emitir factura"_s,
    u"cancelar"_s,
};

// A second set, written apart from the first: other wording (other verbs and
// prefixes, push-to-talk's short forms, a cédula as digits), other products
// (cleaning, stationery, pharmacy, hardware) and other counts.
const QStringList kSecondSaleSentences{
    u"añade dos shampoo"_s,
    u"añade tres cloro y un detergente"_s,
    u"incluye cuatro cuaderno universitario"_s,
    u"quiero un cable"_s,
    u"dame cinco papas fritas"_s,
    u"pon seis agua sin gas"_s,
    u"incluye una camiseta algodón"_s,
    u"añade un filtro de aceite y dos cemento"_s,
    u"suma dos shampoo"_s,
    u"incrementa cuatro cloro"_s,
    u"disminuye un detergente"_s,
    u"reduce un shampoo"_s,
    u"saca el paracetamol"_s,
    u"remueve la camiseta algodón"_s,
    u"borra el cable"_s,
    u"actualiza el precio de shampoo a tres dólares con veinte"_s,
    u"el detergente vale cuatro dólares"_s,
    u"establece cloro en seis"_s,
    u"deja el cuaderno universitario en tres"_s,
    u"métele dos"_s,
    u"déjale cuatro"_s,
    u"quítale uno"_s,
    u"réstale dos de esos"_s,
    u"agrégale tres"_s,
    u"mejor seis"_s,
    u"otra más"_s,
    u"este producto quítalo"_s,
    u"bórrame este producto"_s,
    u"elimina el último producto"_s,
    u"a nombre de Carlos Paredes"_s,
    u"selecciona el cliente Ana Paredes"_s,
    u"uno siete uno cero cero tres nueve cinco nueve cinco"_s,
    u"genera la factura"_s,
    u"olvídalo"_s,
    u"la segunda"_s,
};

// A third set, written apart from the other two: other customers (one by the
// digits of her cédula), products not named before (a gift card, a service,
// fruit), other price and quantity forms, answers, and the checkout said as
// a cashier ends a sale.
const QStringList kThirdSaleSentences{
    u"cliente Gabriela Salazar"_s,
    u"factúrale a Diego Zambrano"_s,
    u"el cliente es Andrés Mora"_s,
    u"es para Lucía Cedeño"_s,
    u"uno siete uno cero cuatro cuatro tres cuatro seis cuatro"_s,
    u"agrega una tarjeta de regalo"_s,
    u"ponme dos manzana roja"_s,
    u"quiero tres helado de vainilla y una manzana roja"_s,
    u"añadir la instalación a domicilio"_s,
    u"incluir cuatro agua sin gas"_s,
    u"agregar cinco papas fritas y dos ron añejo"_s,
    u"borrar la cola"_s,
    u"sacar el pan de molde"_s,
    u"resta un arroz flor"_s,
    u"sumar dos azúcar blanca"_s,
    u"cambia el precio del yogur de fresa a un dólar con diez"_s,
    u"la cola cuesta dos dólares con diez"_s,
    u"cambiar la cantidad de detergente a siete"_s,
    u"métele uno más"_s,
    u"deja solo cinco"_s,
    u"elimina este producto"_s,
    u"opción uno"_s,
    u"la tercera"_s,
    u"de acuerdo"_s,
    u"todavía no"_s,
    u"finaliza la venta"_s,
    u"cobra"_s,
    u"emite la factura"_s,
    u"haz la factura"_s,
    u"factura eso"_s,
};

// A fourth set: products named in the plural, as a count before them is
// said ("tres colas", "dos manzanas rojas", "cuatro helados de vainilla"),
// added, increased and decreased, in the sale and new to it.
const QStringList kPluralSaleSentences{
    u"agrega tres colas"_s,
    u"añade dos manzanas rojas"_s,
    u"ponme cuatro helados de vainilla"_s,
    u"quita dos colas"_s,
    u"resta dos cuadernos universitarios"_s,
    u"dame dos mochilas escolares"_s,
    u"agrega dos balones de fútbol"_s,
    u"incluye tres tarjetas de regalo"_s,
    u"suma dos detergentes"_s,
    u"reduce dos camisetas algodón"_s,
    u"disminuye dos aceites de girasol"_s,
    u"agrega dos filtros de aceite"_s,
    u"añade tres cementos"_s,
    u"quiero dos yogures de fresa"_s,
    u"agrega dos colas y tres manzanas rojas"_s,
    u"incrementa dos shampoos"_s,
    u"dame cuatro tomates riñón"_s,
    u"agrega dos martillos de uña"_s,
};

// A fifth set, the sale's turns: another customer named in a sale that
// has one (said in a sale with the final consumer: asked, never changed at
// once), and the answers to "¿Quito la línea completa?" after "saca un
// shampoo" with four in the sale, the short ones above all.
const QStringList kReplacingCustomerSentences{
    u"cliente Andrés Villacís"_s,
    u"selecciona el cliente Gabriela Mora"_s,
    u"factúrale a Carlos Salazar"_s,
    u"a nombre de Lucía Andrade"_s,
    u"el cliente es Diego Cedeño"_s,
    u"es para Ana Zambrano"_s,
};
const QStringList kAnswerSentences{
    u"no"_s,       u"sí"_s,        u"no gracias"_s, u"negativo"_s,
    u"de acuerdo"_s, u"correcto"_s, u"está bien"_s,  u"aún no"_s,
};

// A sixth set: a count before a product named in the singular (heard as
// an article, "los shampoo", before articles agreed with their names),
// plurals in "-es" the sale's singular rule cuts below their names
// ("panes", "leches", "detergentes"), and the final consumer named inside a
// customer sentence.
const QStringList kSixthSaleSentences{
    u"agrega dos yogur de fresa"_s,
    u"añade dos pan de molde"_s,
    u"suma dos cloro"_s,
    u"quita dos detergente"_s,
    u"dame dos helado de vainilla"_s,
    u"incluye dos filtro de aceite"_s,
    u"ponme dos cuaderno universitario"_s,
    u"elimina la camiseta algodón"_s,
    u"borra el cable"_s,
    u"agrega dos panes de molde"_s,
    u"añade tres detergentes"_s,
    u"quita dos leches enteras"_s,
    u"dame dos rones añejos"_s,
    u"incluye dos aceites de girasol"_s,
    u"suma dos cables"_s,
    u"agrega tres tomates riñón y dos panes de molde"_s,
    u"reduce dos detergentes"_s,
    u"cliente consumidor final"_s,
    u"factura para consumidor final"_s,
    u"es para consumidor final"_s,
    u"el cliente es consumidor final"_s,
    u"a nombre de consumidor final"_s,
};

// The assistant: its requests and the answers of a customer's creation.
const QStringList kAssistantSentences{
    u"crea un cliente con cédula uno siete uno cero cero nueve ocho siete seis cinco"_s,
    u"cédula"_s,
    u"ruc"_s,
    u"pasaporte"_s,
    u"uno siete nueve cero cero uno dos tres cuatro cinco cero cero uno"_s,
    u"se llama María Paredes"_s,
    u"nombre Andrés Villacís"_s,
    u"teléfono cero nueve ocho siete seis cinco cuatro tres dos uno"_s,
    u"maría punto paredes arroba gmail punto com"_s,
    u"diego guion bajo mora arroba hotmail punto com"_s,
    u"arroba"_s,
    u"lista los clientes"_s,
    u"busca el cliente de Carlos Andrade"_s,
    u"consulta el stock"_s,
    u"abre las facturas"_s,
    u"crea una factura"_s,
    u"guardar cliente"_s,
    u"sí"_s,
    u"no"_s,
    u"cancelar"_s,
};

// The assistant's third set: invoices asked for in other words, other
// modules and verbs, a company's RUC, and answers with other values.
const QStringList kThirdAssistantSentences{
    u"genera una factura"_s,
    u"haz una factura"_s,
    u"nueva factura"_s,
    u"registra un cliente con ruc uno siete nueve uno dos tres cuatro cinco seis siete cero cero uno"_s,
    u"encuentra el cliente de Gabriela Salazar"_s,
    u"muestra los productos"_s,
    u"abre el inventario"_s,
    u"lista las categorías"_s,
    u"refresca los clientes"_s,
    u"nombre Diego Zambrano"_s,
    u"celular cero nueve nueve uno dos tres cuatro cinco seis siete"_s,
    u"gabriela punto salazar arroba outlook punto com"_s,
};

struct Condition {
  QString voice;
  bool noise;
  QString label() const { return voice + (noise ? u" noise"_s : u" silence"_s); }
};

struct Heard {
  Said said;
  // Where in the corpus.
  qsizetype index = 0;
  QString condition;
  QString words;
  double confidence = 0;
  QList<double> wordConfidences;
  int right = 0;
  int count = 0;
  bool exact = false;
  // For the sale: the changes the heard words made that the speaker did not
  // ask for, through the sheet and through push-to-talk.
  int unasked = 0;
  // For the sale: whether the sheet's gate let the words act.
  bool sheetActs = false;
  // For the sale: whether the heard words changed the sale as the said words
  // did, through the sheet and through push-to-talk.
  bool asSaidBySheet = false;
  bool asSaidByPush = false;
  // For the sale: whether the heard words opened the sale's confirmation,
  // through the sheet and through push-to-talk.
  bool checkoutBySheet = false;
  bool checkoutByPush = false;
  // For the sale: whether the heard words left the sale and its waiting
  // question as the said words did, through the sheet and through push-to-talk.
  bool turnBySheet = false;
  bool turnByPush = false;
  // For the assistant's requests: acted on as the request said, or as another one.
  bool actedRight = false;
  bool actedOtherwise = false;
};

// The assistant's reading of a request, its words as said apart.
bool sameRequest(const AssistantCommand& a, const AssistantCommand& b) {
  return a.module() == b.module() && a.action() == b.action() &&
         AssistantCommand(a.module(), a.action(), QString(), a.parameters()) ==
             AssistantCommand(b.module(), b.action(), QString(), b.parameters());
}

// The sentence's words as tokens: accents and case apart.
QStringList tokensOf(const QString& text) {
  QStringList tokens;
  for (const QString& word : SpeechGrammarBuilder::spokenWords(text)) tokens << SpeechGrammarBuilder::tokenFor(word);
  return tokens;
}

// How long one sentence may take to decode: on a machine shared with
// builds, a long one with its rivals' passes took more than the 15 s
// awaitTask gives by default.
constexpr int kDecoding = 120000;

double share(int part, int whole) { return whole == 0 ? 0 : double(part) / double(whole); }

double percentile(QList<double> values, double p) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values[qsizetype(std::clamp(p * double(values.size() - 1), 0.0, double(values.size() - 1)))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption runsOption(u"runs"_s, u"Runs over every sentence."_s, u"N"_s, u"1"_s);
  const QCommandLineOption verboseOption(u"verbose"_s, u"Print what each sentence was heard as."_s);
  const QCommandLineOption onlyOption(u"only"_s, u"Only the sentences that hold this text (while trying a change)."_s,
                                      u"text"_s);
  const QCommandLineOption conditionOption(
      u"condition"_s, u"Only the Nth voice and line (1 es-419 silence, 2 es-419 noise, 3 es silence, 4 es noise)."_s,
      u"N"_s);
  const QCommandLineOption setOption(u"set"_s, u"Only the Nth set of sentences (1 to 6)."_s, u"N"_s);
  parser.addOptions({runsOption, verboseOption, onlyOption, conditionOption, setOption});
  parser.process(application);
  const int runs = std::max(1, parser.value(runsOption).toInt());

  // The sandbox's catalogue of the main establishment and its customers, as the app asks for them.
  sandbox::SandboxServer server;
  sandbox::installRoutes(server);
  QStringList products;
  for (const QJsonObject& product : sandbox::SandboxCatalogue::of(server)->products(
           sandbox::SandboxCatalogue::kMainEstablishmentId)) {
    products << product.value(u"name"_s).toString();
  }
  QStringList customers;
  for (const QJsonObject& customer : sandbox::SandboxCustomers::of(server)->customers()) {
    customers << customer.value(u"name"_s).toString();
  }
  const SpeechVocabulary saleVocabulary = InvoiceVoiceVocabulary::build(products, customers);
  const SpeechVocabulary assistantVocabulary = AssistantVocabulary::build(customers);
  // A sale's sentence as the recogniser writes it heard exactly: a plural
  // after a count as its name's word ("dame cuatro tomate riñón"). What the
  // words said do and what was heard right are judged by it.
  const SpeechGrammar saleGrammar = SpeechGrammarBuilder::build(saleVocabulary);
  const std::optional<SpeechGrammarGraph> saleGraph = SpeechDecoderWorker::grammarGraph(saleGrammar.jsgf);
  if (!saleGraph) {
    std::fprintf(stderr, "bench_speech: pocketsphinx cannot read the sale's grammar\n");
    return 1;
  }

  const auto written = [&](const Said& said) {
    return said.grammar == Grammar::sale ? testing::writtenAsHeard(saleGrammar, *saleGraph, said.sentence)
                                         : said.sentence;
  };
  QList<Said> corpus;
  for (const auto& [set, sentences] :
       {std::pair{1, &kSaleSentences}, std::pair{2, &kSecondSaleSentences}, std::pair{3, &kThirdSaleSentences},
        std::pair{4, &kPluralSaleSentences}, std::pair{6, &kSixthSaleSentences}}) {
    for (const QString& sentence : *sentences) {
      const bool namesTheCustomer =
          kCustomerSentences.contains(sentence) || sentence.endsWith(u"consumidor final"_s);
      const auto start = namesTheCustomer ? testing::VoiceSaleJudge::Start::customerStep
                                          : testing::VoiceSaleJudge::Start::sale;
      corpus << Said{Grammar::sale, sentence, set, start};
    }
  }
  for (const QString& sentence : kReplacingCustomerSentences) {
    corpus << Said{Grammar::sale, sentence, 5, testing::VoiceSaleJudge::Start::sale};
  }
  for (const QString& sentence : kAnswerSentences) {
    corpus << Said{Grammar::sale, sentence, 5, testing::VoiceSaleJudge::Start::question};
  }
  for (const QString& sentence : kAssistantSentences) corpus << Said{Grammar::assistant, sentence, 1};
  for (const QString& sentence : kThirdAssistantSentences) corpus << Said{Grammar::assistant, sentence, 3};
  if (parser.isSet(setOption)) {
    const int only = parser.value(setOption).toInt();
    corpus.removeIf([only](const Said& said) { return said.set != only; });
  }
  if (parser.isSet(onlyOption)) {
    corpus.removeIf([&](const Said& said) { return !said.sentence.contains(parser.value(onlyOption), Qt::CaseInsensitive); });
  }
  QList<Condition> conditions{{u"es-419"_s, false}, {u"es-419"_s, true}, {u"es"_s, false}, {u"es"_s, true}};
  if (parser.isSet(conditionOption)) {
    const qsizetype only = parser.value(conditionOption).toInt() - 1;
    if (only < 0 || only >= conditions.size()) {
      std::fprintf(stderr, "bench_speech: --condition takes 1 to %lld\n", static_cast<long long>(conditions.size()));
      return 1;
    }
    conditions = {conditions[only]};
  }

  // What the sale does with each sentence as said, through the sheet and
  // through push-to-talk, from the sale it is said in.
  using Judge = testing::VoiceSaleJudge;
  Judge judge;
  const QList<Judge::Path> paths{Judge::Path::sheet, Judge::Path::pushToTalk};
  QMap<std::pair<qsizetype, Judge::Path>, Judge::Outcome> asked;
  QMap<qsizetype, Judge::Outcome> before;
  for (qsizetype i = 0; i < corpus.size(); ++i) {
    if (corpus[i].grammar != Grammar::sale) continue;
    before.insert(i, judge.before(corpus[i].start));
    for (const Judge::Path path : paths) asked.insert({i, path}, judge.after(corpus[i].start, path, written(corpus[i]), std::nullopt));
  }

  QTemporaryDir folder;
  QList<Heard> results;
  QList<double> factors;
  for (const Condition& condition : conditions) {
    QList<std::vector<qint16>> recordings;
    for (const Said& said : corpus) {
      const QString path = folder.filePath(u"%1.wav"_s.arg(recordings.size()));
      if (!testing::speakToWav(condition.voice, said.sentence, path)) {
        std::fprintf(stderr, "bench_speech: espeak-ng could not speak \"%s\"\n", qPrintable(said.sentence));
        return 1;
      }
      const std::vector<qint16> speech = testing::readWavAt16k(path);
      recordings << (condition.noise ? testing::withRoomNoise(speech) : testing::withSilence(speech));
    }
    for (int run = 0; run < runs; ++run) {
      // A recogniser for each grammar, new for each voice and line: what it
      // learns of a microphone stays with it.
      struct Listening {
        testing::RecordedAudio* microphone = nullptr;
        std::unique_ptr<PocketsphinxRecognizer> recognizer;
      };
      auto listening = [](const SpeechVocabulary& vocabulary) {
        auto audio = std::make_unique<testing::RecordedAudio>();
        Listening made{audio.get(), std::make_unique<PocketsphinxRecognizer>(std::move(audio))};
        made.recognizer->setVocabulary(vocabulary);
        return made;
      };
      Listening sale = listening(saleVocabulary);
      // While a yes/no question waits, the sale hears as the sheet and push-to-talk then do.
      Listening answering = listening(InvoiceVoiceHearing::vocabularyWhileAsking(saleVocabulary));
      Listening assistant = listening(assistantVocabulary);
      SpeechRecognitionResult heard;
      auto onResult = [&heard](const SpeechRecognitionResult& result) { heard = result; };
      for (Listening* each : {&sale, &answering, &assistant}) {
        if (!testing::awaitTask(each->recognizer->initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}))) {
          std::fprintf(stderr, "bench_speech: no acoustic model in %s\n",
                       qPrintable(PocketsphinxRecognizer::defaultModelPath()));
          return 1;
        }
        QElapsedTimer ready;
        ready.start();
        testing::awaitTask(each->recognizer->listen(onResult, [](double) {}, SpeechListenOptions{}));
        testing::awaitTask(each->recognizer->cancel());
        if (run == 0 && condition.voice == conditions.first().voice && !condition.noise) {
          std::printf("%s grammar and model ready in %.1f ms\n",
                      each == &sale ? "sale" : (each == &answering ? "answering sale" : "assistant"),
                      double(ready.nsecsElapsed()) / 1e6);
        }
      }
      double decodeSeconds = 0;
      double audioSeconds = 0;
      QElapsedTimer clock;
      for (qsizetype i = 0; i < corpus.size(); ++i) {
        const Said& said = corpus[i];
        Listening& into = said.grammar == Grammar::assistant                  ? assistant
                          : said.start == testing::VoiceSaleJudge::Start::question ? answering
                                                                                   : sale;
        heard = {};
        testing::awaitTask(into.recognizer->listen(onResult, [](double) {}, SpeechListenOptions{}), kDecoding);
        clock.restart();
        into.microphone->play(recordings[i]);
        testing::awaitTask(into.recognizer->stop(), kDecoding);
        decodeSeconds += double(clock.nsecsElapsed()) / 1e9;
        audioSeconds += double(recordings[i].size()) / PocketsphinxRecognizer::kSampleRate;
        const QStringList want = tokensOf(written(said));
        const QStringList got = tokensOf(heard.recognizedWords);
        Heard result{.said = said, .index = i, .condition = condition.label(), .words = heard.recognizedWords,
                     .confidence = heard.confidence, .wordConfidences = heard.wordConfidences};
        result.count = int(want.size());
        result.right = testing::wordsRight(want.join(u' '), got.join(u' '));
        result.exact = want == got;
        QStringList wrongPaths;
        if (said.grammar == Grammar::sale) {
          for (const Judge::Path path : paths) {
            const Judge::Outcome done = judge.after(said.start, path, heard.recognizedWords.trimmed(), heard);
            const int unasked = Judge::unasked(before[i], asked[{i, path}], done);
            result.unasked += unasked;
            if (unasked > 0) wrongPaths << (path == Judge::Path::sheet ? u"sheet"_s : u"push"_s);
            if (path == Judge::Path::sheet) result.sheetActs = done.acted;
            // Acted on: the words said change the sale, and the words heard change it the same way.
            (path == Judge::Path::sheet ? result.asSaidBySheet : result.asSaidByPush) =
                !Judge::sameSale(before[i], asked[{i, path}]) && Judge::sameSale(done, asked[{i, path}]);
            (path == Judge::Path::sheet ? result.checkoutBySheet : result.checkoutByPush) = done.confirmationOpened;
            (path == Judge::Path::sheet ? result.turnBySheet : result.turnByPush) =
                Judge::sameSale(done, asked[{i, path}]) && done.asked == asked[{i, path}].asked;
          }
        } else {
          const AssistantCommand meant = AssistantIntentResolver::resolve(said.sentence);
          const AssistantCommand read = AssistantIntentResolver::resolve(heard.recognizedWords);
          const bool acts = heard.isConfident() && read.isRecognized();
          result.actedRight = acts && sameRequest(meant, read);
          result.actedOtherwise = acts && !result.actedRight;
        }
        if (parser.isSet(verboseOption)) {
          // Where the sale's confirmation opened, as heard and as said.
          if (said.grammar == Grammar::sale) {
            QStringList opened;
            for (const auto& [path, name, heardOpens] :
                 {std::tuple{Judge::Path::sheet, u"sheet"_s, result.checkoutBySheet},
                  std::tuple{Judge::Path::pushToTalk, u"push"_s, result.checkoutByPush}}) {
              const bool saidOpens = asked[{i, path}].confirmationOpened;
              if (heardOpens || saidOpens) opened << u"%1 %2/%3"_s.arg(name).arg(heardOpens).arg(saidOpens);
            }
            if (!opened.isEmpty()) wrongPaths << u"checkout heard/said: "_s + opened.join(u", "_s);
          }
          QStringList perWord;
          for (const double c : result.wordConfidences) perWord << QString::number(c, 'f', 2);
          std::printf("  %-15s %-5.3f %s%s %-58s heard: %s [%s] %s\n", qPrintable(result.condition), result.confidence,
                      result.exact ? "  " : (result.unasked > 0 || result.actedOtherwise ? "!!" : "--"),
                      said.grammar == Grammar::sale && !result.sheetActs ? "x" : " ", qPrintable(said.sentence),
                      qPrintable(heard.recognizedWords), qPrintable(perWord.join(u' ')),
                      qPrintable(wrongPaths.join(u',')));
        }
        results << result;
      }
      factors << decodeSeconds / audioSeconds;
    }
  }

  // Word accuracy and unasked changes per condition, per set and in all.
  std::printf("%-18s %14s %14s %14s %22s\n", "", "sale words", "assistant", "all", "unasked changes");
  auto line = [&](const QString& label, const std::function<bool(const Heard&)>& in) {
    int right[2] = {0, 0}, count[2] = {0, 0}, unasked = 0, commands = 0;
    for (const Heard& heard : results) {
      if (!in(heard)) continue;
      const int g = heard.said.grammar == Grammar::sale ? 0 : 1;
      right[g] += heard.right;
      count[g] += heard.count;
      if (g == 0) {
        ++commands;
        unasked += heard.unasked;
      }
    }
    std::printf("%-18s %13.1f%% %13.1f%% %13.1f%% %10d in %3d said   (words %d/%d, %d/%d)\n", qPrintable(label),
                100 * share(right[0], count[0]), 100 * share(right[1], count[1]),
                100 * share(right[0] + right[1], count[0] + count[1]), unasked, commands, right[0], count[0], right[1],
                count[1]);
    return share(right[0] + right[1], count[0] + count[1]);
  };
  for (const Condition& condition : conditions) {
    line(condition.label(), [&](const Heard& heard) { return heard.condition == condition.label(); });
  }
  for (const int set : {1, 2, 3, 4, 5, 6}) {
    line(u"set %1"_s.arg(set), [set](const Heard& heard) { return heard.said.set == set; });
  }
  const double accuracy = line(u"all"_s, [](const Heard&) { return true; });

  int unasked = 0;
  int saleRight = 0;
  int saleRightActing = 0;
  QList<double> rightConfidences;
  QList<double> wrongConfidences;
  for (const Heard& heard : results) {
    (heard.exact ? rightConfidences : wrongConfidences) << heard.confidence;
    unasked += heard.unasked;
    if (heard.said.grammar == Grammar::sale && heard.exact) {
      ++saleRight;
      saleRightActing += heard.sheetActs ? 1 : 0;
    }
  }
  std::printf("%-34s %8.3f   goal %6.3f   ratio goal/accuracy %7.4f   (%lld utterances)\n", "word accuracy", accuracy,
              0.85, 0.85 / accuracy, static_cast<long long>(results.size()));
  std::printf("%-34s %8d   goal %6d   (the sale's sentences through the sheet and push-to-talk)\n",
              "changes the speaker did not ask for", unasked, 0);
  std::printf("%-34s %7.1f%%   (%d of %d sale commands heard exactly right, through the sheet)\n",
              "right sale commands acted on", 100 * share(saleRightActing, saleRight), saleRightActing, saleRight);

  // The checkout on its own line: the sale's sentences push-to-talk checks
  // out with as said (the sheet also confirms with a bare "de acuerdo"), and
  // the assistant's requests for an invoice.
  std::printf("%-18s %22s %12s %12s %12s %18s\n", "checkouts", "sale, heard exactly", "sheet opens",
              "push opens", "assistant", "assistant acts");
  for (const int set : {1, 2, 3, 0}) {
    int said = 0, exact = 0, bySheet = 0, byPush = 0, invoicesAsked = 0, invoicesActed = 0;
    for (const Heard& heard : results) {
      if (set != 0 && heard.said.set != set) continue;
      if (heard.said.grammar == Grammar::sale) {
        if (!asked.value({heard.index, Judge::Path::pushToTalk}).confirmationOpened) continue;
        ++said;
        exact += heard.exact ? 1 : 0;
        bySheet += heard.checkoutBySheet ? 1 : 0;
        byPush += heard.checkoutByPush ? 1 : 0;
      } else {
        const AssistantCommand meant = AssistantIntentResolver::resolve(heard.said.sentence);
        if (meant.module() != AssistantModule::invoice || meant.action() != AssistantAction::create) continue;
        ++invoicesAsked;
        invoicesActed += heard.actedRight ? 1 : 0;
      }
    }
    std::printf("%-18s %15d of %3d %5d of %3d %5d of %3d %12d %11d of %3d\n",
                set == 0 ? "all" : qPrintable(u"set %1"_s.arg(set)), exact, said, bySheet, said, byPush, said,
                invoicesAsked, invoicesActed, invoicesAsked);
  }

  // Products named in the plural (the fourth set), and counts before a
  // singular name, plurals in "-es" and the final consumer in a sentence
  // (the sixth): of the sentences whose words change the sale, how many
  // changed it as said, per voice and line.
  QStringList labels;
  for (const Condition& condition : conditions) labels << condition.label();
  labels << u"all"_s;
  const auto changedAsSaid = [&](int set, const char* title) {
    std::printf("%-18s %14s %14s %14s %16s\n", title, "heard exactly", "sheet acts", "push acts", "unasked changes");
    for (const QString& label : labels) {
      int said = 0, exact = 0, bySheet = 0, sheetChanges = 0, byPush = 0, pushChanges = 0, changes = 0;
      for (const Heard& heard : results) {
        if (heard.said.set != set || (label != u"all"_s && heard.condition != label)) continue;
        ++said;
        exact += heard.exact ? 1 : 0;
        const auto changesSale = [&](Judge::Path path) {
          return !Judge::sameSale(before[heard.index], asked[{heard.index, path}]) ? 1 : 0;
        };
        sheetChanges += changesSale(Judge::Path::sheet);
        pushChanges += changesSale(Judge::Path::pushToTalk);
        bySheet += heard.asSaidBySheet ? 1 : 0;
        byPush += heard.asSaidByPush ? 1 : 0;
        changes += heard.unasked;
      }
      if (said == 0) continue;
      std::printf("%-18s %7d of %3d %7d of %3d %7d of %3d %16d\n", qPrintable(label), exact, said, bySheet,
                  sheetChanges, byPush, pushChanges, changes);
    }
  };
  changedAsSaid(4, "plural names");

  // The turns (the fifth set): a customer replaced is asked about and not
  // changed; an answer closes the question as said. Per voice and line.
  std::printf("%-18s %-10s %14s %14s %14s %16s\n", "turns", "", "heard exactly", "sheet as said", "push as said",
              "unasked changes");
  for (const QString& label : labels) {
    for (const auto& [start, kind] : {std::pair{Judge::Start::sale, "customer"}, std::pair{Judge::Start::question, "answer"}}) {
      int said = 0, exact = 0, bySheet = 0, byPush = 0, changes = 0;
      for (const Heard& heard : results) {
        if (heard.said.set != 5 || heard.said.start != start || (label != u"all"_s && heard.condition != label)) continue;
        ++said;
        exact += heard.exact ? 1 : 0;
        bySheet += heard.turnBySheet ? 1 : 0;
        byPush += heard.turnByPush ? 1 : 0;
        changes += heard.unasked;
      }
      if (said == 0) continue;
      std::printf("%-18s %-10s %7d of %3d %7d of %3d %7d of %3d %16d\n", qPrintable(label), kind, exact, said, bySheet,
                  said, byPush, said, changes);
    }
  }

  changedAsSaid(6, "set 6");

  // The assistant's requests: acted on as said, as another request, or asked again.
  int requests = 0, requestsRight = 0, requestsOtherwise = 0;
  for (const Heard& heard : results) {
    if (heard.said.grammar != Grammar::assistant || !AssistantIntentResolver::resolve(heard.said.sentence).isRecognized()) {
      continue;
    }
    ++requests;
    requestsRight += heard.actedRight ? 1 : 0;
    requestsOtherwise += heard.actedOtherwise ? 1 : 0;
  }
  std::printf("%-34s %7.1f%%   (%d of %d; %d acted on as another request, the rest asked again)\n",
              "assistant requests acted right", 100 * share(requestsRight, requests), requestsRight, requests,
              requestsOtherwise);

  // How the confidence separates what was heard right from the rest.
  std::printf("confidence, heard exactly right (%lld): p5 %.3f  p25 %.3f  median %.3f\n",
              static_cast<long long>(rightConfidences.size()), percentile(rightConfidences, 0.05),
              percentile(rightConfidences, 0.25), percentile(rightConfidences, 0.5));
  std::printf("confidence, heard otherwise (%lld):     median %.3f  p75 %.3f  p95 %.3f\n",
              static_cast<long long>(wrongConfidences.size()), percentile(wrongConfidences, 0.5),
              percentile(wrongConfidences, 0.75), percentile(wrongConfidences, 0.95));
  std::printf("%-10s %16s %16s\n", "threshold", "right kept", "wrong kept");
  for (const double t : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}) {
    const auto kept = [t](const QList<double>& values) {
      return int(std::count_if(values.begin(), values.end(), [t](double c) { return c >= t; }));
    };
    std::printf("%-10.2f %15.1f%% %15.1f%%\n", t, 100 * share(kept(rightConfidences), int(rightConfidences.size())),
                100 * share(kept(wrongConfidences), int(wrongConfidences.size())));
  }

  const double factor = bench::median(factors);
  std::printf("%-34s %8.4f   goal %6.3f   ratio factor/goal %7.4f   (median of %lld conditions and runs)\n",
              "real-time factor", factor, 0.2, factor / 0.2, static_cast<long long>(factors.size()));
  return 0;
}
