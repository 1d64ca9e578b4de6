#include "features/pos/application/voice/invoice_voice_hearing.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "invoice_voice/intent_expectation.h"
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/spanish_pronunciations.h"
#include "platform/speech/speech_decoder_worker.h"
#include "platform/speech/speech_grammar.h"
#include "support/await_task.h"
#include "support/heard_exactly.h"
#include "support/recorded_audio.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using Step = InvoiceVoiceStep;
using Type = InvoiceVoiceIntentType;
using Op = InvoiceVoiceProductOperationType;
using testing::expectCustomer;
using testing::expectOps;
using testing::expectType;
using testing::op;

SpeechGrammar saleGrammar() {
  return SpeechGrammarBuilder::build(InvoiceVoiceVocabulary::build(
      {u"Arroz Flor 2 kg"_s, u"Pan de molde"_s, u"Leche entera 1 L"_s, u"Azúcar blanca 1 kg"_s},
      {u"Consumidor Final"_s, u"María Cedeño"_s, u"Distribuidora Villacís Cía. Ltda."_s}));
}

// What the recogniser would write for `sentence`: its words as the grammar's
// tokens, read back in their written forms. Empty when a word is not in the grammar.
QString heardAs(const SpeechGrammar& grammar, const QString& sentence) {
  QStringList tokens;
  for (const QString& word : SpeechGrammarBuilder::spokenWords(sentence)) {
    const QString token = SpeechGrammarBuilder::tokenFor(word);
    if (!grammar.writtenForms.contains(token)) return {};
    tokens << token;
  }
  return grammar.toText(tokens.join(u' '));
}

struct Case {
  Step step;
  QString sentence;
  testing::IntentExpectation expected;
  bool natural = false;
};

// Sentences of a sale said within the grammar reach the parser as words it
// reads to the same intent as the typed sentence.
TEST(InvoiceVoiceVocabularyTest, TheRecognisersWordsReadAsTheSaleMeansThem) {
  const SpeechGrammar grammar = saleGrammar();
  const QList<Case> cases{
      {Step::waitingCustomer, u"consumidor final"_s, expectCustomer(u"Consumidor final"_s)},
      {Step::waitingCustomer, u"a nombre de María Cedeño"_s, expectCustomer(u"maría cedeño"_s)},
      {Step::waitingProducts, u"agrega dos arroz flor"_s, expectOps({op(Op::add, u"arroz flor"_s, 2)})},
      {Step::waitingProducts, u"añade dos pan de molde y tres leche entera"_s,
       expectOps({op(Op::add, u"pan de molde"_s, 2), op(Op::add, u"leche entera"_s, 3)})},
      {Step::waitingProducts, u"la leche cuesta un dólar con veinte"_s,
       expectOps({op(Op::setUnitPrice, u"leche"_s, std::nullopt, 1.20)})},
      {Step::waitingProducts, u"cambia el precio de arroz flor a dos punto cinco"_s,
       expectOps({op(Op::setUnitPrice, u"arroz flor"_s, std::nullopt, 2.50)})},
      {Step::waitingProducts, u"deja el pan de molde en cuatro"_s,
       expectOps({op(Op::setQuantity, u"pan de molde"_s, 4)})},
      {Step::waitingProducts, u"quita el último producto"_s,
       expectOps({op(Op::remove, InvoiceVoiceProductOperation::kLastTarget, std::nullopt)})},
      {Step::waitingConfirmation, u"sí factura"_s, expectType(Type::checkout)},
      {Step::waitingConfirmation, u"facturar"_s, expectType(Type::checkout)},
      {Step::waitingProducts, u"ponle otra más"_s,
       expectOps({op(Op::increment, InvoiceVoiceProductOperation::kCurrentTarget, 1)}), true},
      {Step::waitingProducts, u"búscame a María Cedeño"_s, expectCustomer(u"maria cedeno"_s), true},
      {Step::waitingProducts, u"cobra eso"_s, expectType(Type::checkout), true},
      {Step::waitingProducts, u"treinta y cinco azúcar"_s, expectOps({op(Op::add, u"azucar"_s, 35)}), true},
  };
  const InvoiceVoiceParser parser;
  for (const Case& c : cases) {
    const QString heard = heardAs(grammar, c.sentence);
    ASSERT_FALSE(heard.isEmpty()) << "the grammar cannot hear: " << c.sentence.toStdString();
    const InvoiceVoiceIntent intent =
        c.natural ? parser.parseNatural(false, heard) : parser.parse(c.step, heard);
    EXPECT_TRUE(testing::meets(intent, c.expected))
        << c.sentence.toStdString() << " heard as " << heard.toStdString() << "\n  got:  " << testing::describe(intent)
        << "\n  want: " << testing::describe(c.expected);
  }
}

// The sheet and push-to-talk hear the same grammar, so a phrase either one
// reads as the checkout ends the sale through both: "finaliza la venta",
// "haz la factura" and "cobra" were heard exactly and the sheet asked
// "¿Qué producto?".
TEST(InvoiceVoiceVocabularyTest, ACheckoutTheGrammarOffersChecksOutThroughTheSheetAndPushToTalk) {
  const InvoiceVoiceParser parser;
  for (const QString& phrase : InvoiceVoiceVocabulary::phrases()) {
    const bool bySheet = parser.parse(Step::waitingProducts, phrase).type == Type::checkout;
    const bool byPush = parser.parseNatural(false, phrase).type == Type::checkout;
    EXPECT_EQ(bySheet, byPush) << phrase.toStdString() << ": the sheet " << (bySheet ? "checks out" : "does not")
                               << ", push-to-talk " << (byPush ? "does" : "does not");
  }
  for (const QString& phrase : {u"finaliza la venta"_s, u"haz la factura"_s, u"cobra"_s, u"genera la factura"_s}) {
    ASSERT_TRUE(InvoiceVoiceVocabulary::phrases().contains(phrase)) << phrase.toStdString();
    EXPECT_EQ(parser.parse(Step::waitingProducts, phrase).type, Type::checkout) << phrase.toStdString();
  }
}

// The real decoder with a sale's grammar, and a microphone that plays what
// espeak-ng says.
class SpokenToTheSale {
 public:
  SpokenToTheSale(const QStringList& products, const QStringList& customers)
      : vocabulary_(InvoiceVoiceVocabulary::build(products, customers)) {
    auto audio = std::make_unique<testing::RecordedAudio>();
    microphone_ = audio.get();
    recognizer_ = std::make_unique<PocketsphinxRecognizer>(std::move(audio));
    recognizer_->setVocabulary(vocabulary_);
  }

  bool ready() {
    return QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s) && folder_.isValid() &&
           testing::awaitTask(recognizer_->initialize([](const SpeechRecognitionError&) {}, [](const QString&) {}));
  }

  // `sentence` said by `voice` over a quiet room's noise, heard; none without espeak-ng.
  std::optional<SpeechRecognitionResult> hear(const QString& sentence, const QString& voice = u"es-419"_s) {
    const QString path = folder_.filePath(u"said.wav"_s);
    if (!testing::speakToWav(voice, sentence, path)) return std::nullopt;
    SpeechRecognitionResult heard;
    testing::awaitTask(recognizer_->listen(
        [&heard](const SpeechRecognitionResult& result) {
          if (result.finalResult) heard = result;
        },
        [](double) {}, SpeechListenOptions{}));
    microphone_->play(testing::withRoomNoise(testing::readWavAt16k(path)));
    testing::awaitTask(recognizer_->stop());
    std::printf("%s: \"%s\" heard \"%s\" %.3f\n", qPrintable(voice), qPrintable(sentence),
                qPrintable(heard.recognizedWords), heard.confidence);
    return heard;
  }

  // What the recogniser writes for `sentence` heard exactly.
  QString written(const QString& sentence) const {
    const SpeechGrammar grammar = SpeechGrammarBuilder::build(vocabulary_);
    const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
    return graph ? testing::writtenAsHeard(grammar, *graph, sentence) : sentence;
  }

 private:
  SpeechVocabulary vocabulary_;
  QTemporaryDir folder_;
  testing::RecordedAudio* microphone_ = nullptr;
  std::unique_ptr<PocketsphinxRecognizer> recognizer_;
};

// Said aloud (espeak-ng's Latin American voice in a quiet room, through the
// real decoder), a count before a product named in the plural is heard as
// said, written as the product's own words, and sure enough to act on; a
// plural the sale's singular rule cuts below its name ("panes" is "pane",
// "leches" "lech") among them.
TEST(InvoiceVoiceVocabularyTest, AProductCountedInThePluralIsHeardAsSaid) {
  SpokenToTheSale spoken({u"Arroz Flor 2 kg"_s, u"Cola 1,5 L"_s, u"Leche entera 1 L"_s, u"Pan de molde"_s,
                          u"Manzana roja kg"_s, u"Helado de vainilla"_s, u"Shampoo 400 ml"_s, u"Cloro 1 L"_s},
                         {u"Consumidor Final"_s, u"María Cedeño"_s});
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  for (const auto& [sentence, written] :
       {std::pair{u"quita dos colas"_s, u"quita dos cola"_s},
        std::pair{u"agrega tres manzanas rojas"_s, u"agrega tres manzana roja"_s},
        std::pair{u"agrega dos panes de molde"_s, u"agrega dos pan de molde"_s}}) {
    SCOPED_TRACE(sentence.toStdString());
    const std::optional<SpeechRecognitionResult> heard = spoken.hear(sentence);
    if (!heard) GTEST_SKIP() << "espeak-ng is missing";
    EXPECT_EQ(spoken.written(sentence), written);
    EXPECT_EQ(heard->recognizedWords, written);
    EXPECT_TRUE(InvoiceVoiceHearing::mayAct(*heard, InvoiceVoiceHearing::readingOfPushToTalk(heard->recognizedWords)))
        << heard->confidence;
  }
}

// A name is said up to its first figure or its unit, or whole; a product also
// by its first word, and after a count in the plural; a customer only as written.
TEST(InvoiceVoiceVocabularyTest, NamesAsTheyAreSaid) {
  const SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build(
      {u"Arroz Flor 2 kg"_s, u"Cola 1,5 L"_s, u"Tomate riñón kg"_s, u"Helado de vainilla"_s, u"Pan de molde"_s},
      {u"Consumidor Final"_s, u"Ana Flores"_s});
  EXPECT_EQ(vocabulary.names,
            (QStringList{u"arroz"_s, u"arroz flor"_s, u"arroz flor kg"_s, u"cola"_s, u"cola l"_s, u"tomate"_s,
                         u"tomate riñón"_s, u"tomate riñón kg"_s, u"helado"_s, u"helado de vainilla"_s, u"pan"_s,
                         u"pan de molde"_s, u"consumidor final"_s, u"ana flores"_s}));
  EXPECT_EQ(vocabulary.countedNames,
            (QStringList{u"arroces"_s, u"arroces flor"_s, u"arroz flores"_s, u"arroces flores"_s, u"colas"_s,
                         u"tomates"_s, u"tomates riñón"_s, u"tomate riñones"_s, u"tomates riñones"_s, u"helados"_s,
                         u"helados de vainilla"_s, u"panes"_s, u"panes de molde"_s}));
  EXPECT_EQ(vocabulary.countedWordsWritten,
            (QHash<QString, QString>{{u"arroces"_s, u"arroz"_s},
                                     {u"flores"_s, u"flor"_s},
                                     {u"colas"_s, u"cola"_s},
                                     {u"tomates"_s, u"tomate"_s},
                                     {u"riñones"_s, u"riñón"_s},
                                     {u"helados"_s, u"helado"_s},
                                     {u"panes"_s, u"pan"_s}}));
}

// A word's plural as Spanish makes it, whatever the sale's singular rule
// makes of it.
TEST(InvoiceVoiceVocabularyTest, AWordsPluralIsTheSpanishOne) {
  const struct {
    QString word;
    std::optional<QString> plural;
  } cases[] = {
      {u"Cola"_s, u"colas"_s},        {u"leche"_s, u"leches"_s},       {u"tomate"_s, u"tomates"_s},
      {u"pan"_s, u"panes"_s},         {u"flor"_s, u"flores"_s},        {u"arroz"_s, u"arroces"_s},
      {u"jabón"_s, u"jabones"_s},     {u"riñón"_s, u"riñones"_s},      {u"azúcar"_s, u"azúcares"_s},
      {u"maní"_s, u"maníes"_s},       {u"café"_s, u"cafés"_s},         {u"paracetamol"_s, u"paracetamoles"_s},
      // Already plural, or invariable; a lone letter, a figure, nothing.
      {u"audífonos"_s, std::nullopt}, {u"tórax"_s, std::nullopt},      {u"c"_s, std::nullopt},
      {u"500ml"_s, std::nullopt},     {QString(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(InvoiceVoiceVocabulary::pluralOf(c.word), c.plural) << c.word.toStdString();
}

// Every plural the grammar holds for a product, heard and written as the
// recogniser writes it, finds that product as the sale compares a spoken
// name with its lines and as the catalogue search does (a search for the
// text within the name), the plurals the sale's singular rule cuts below
// their name too ("leches" is "lech" to it, "panes" "pane", "detergentes"
// "detergent"); and a plural comes only after a count.
TEST(InvoiceVoiceVocabularyTest, APluralNameIsHeardAndFindsItsProduct) {
  const QStringList products{u"Cola 1,5 L"_s,         u"Manzana roja kg"_s,        u"Helado de vainilla"_s,
                             u"Cuaderno universitario"_s, u"Croquetas para perro"_s, u"Camiseta algodón"_s,
                             u"Balón de fútbol"_s,      u"Cable USB-C"_s,            u"Leche entera 1 L"_s,
                             u"Tomate riñón kg"_s,      u"Aceite de girasol 1 L"_s,  u"Pan de molde"_s,
                             u"Detergente 1 kg"_s,      u"Ron añejo 750 ml"_s};
  const SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build(products, {});
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(vocabulary);
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const InvoiceVoiceParser parser;
  // Each counted name, after a count, as push-to-talk reads what is written.
  for (const QString& plural : vocabulary.countedNames) {
    const QString sentence = u"agrega dos "_s + plural;
    const std::optional<QStringList> tokens = testing::heardTokens(grammar, *graph, sentence);
    ASSERT_TRUE(tokens) << sentence.toStdString();
    const InvoiceVoiceIntent intent = parser.parseNatural(false, grammar.toText(tokens->join(u' ')));
    ASSERT_EQ(intent.productOperations.size(), 1) << sentence.toStdString();
    const QString query = intent.productOperations.first().productQuery;
    const bool found = std::ranges::any_of(products, [&query](const QString& product) {
      return InvoiceVoiceTextNormalizer::matchesSpokenQuery(product, query, true) &&
             InvoiceVoiceTextNormalizer::normalize(product).contains(InvoiceVoiceTextNormalizer::normalizeForSearch(query));
    });
    EXPECT_TRUE(found) << sentence.toStdString() << " is written " << query.toStdString() << ", which finds nothing";
  }
  for (const auto& [sentence, product] :
       {std::pair{u"quita dos colas"_s, 0}, std::pair{u"agrega tres manzanas rojas"_s, 1},
        std::pair{u"agrega dos helados de vainilla"_s, 2}, std::pair{u"resta dos cuadernos universitarios"_s, 3},
        std::pair{u"dame dos camisetas algodón"_s, 5}, std::pair{u"agrega dos balones de fútbol"_s, 6},
        std::pair{u"suma dos cables"_s, 7}, std::pair{u"quita dos leches enteras"_s, 8},
        std::pair{u"dame cuatro tomates riñón"_s, 9}, std::pair{u"incluye dos aceites de girasol"_s, 10},
        std::pair{u"agrega dos panes de molde"_s, 11}, std::pair{u"añade tres detergentes"_s, 12},
        std::pair{u"dame dos rones añejos"_s, 13}}) {
    SCOPED_TRACE(sentence.toStdString());
    const std::optional<QStringList> tokens = testing::heardTokens(grammar, *graph, sentence);
    ASSERT_TRUE(tokens);
    const InvoiceVoiceIntent intent = parser.parseNatural(false, grammar.toText(tokens->join(u' ')));
    ASSERT_EQ(intent.productOperations.size(), 1);
    EXPECT_TRUE(InvoiceVoiceTextNormalizer::matchesSpokenQuery(products[product],
                                                                intent.productOperations.first().productQuery, true));
  }
  // A plural comes only after a count: "agrega yogures" took the place of
  // "agrégale tres", "cambia el precio del colas" of "de arroz flor".
  for (const QString& sentence :
       {u"agrega colas"_s, u"cambia el precio de colas a dos"_s, u"elimina las colas"_s, u"agrega panes"_s}) {
    EXPECT_FALSE(testing::heardTokens(grammar, *graph, sentence)) << sentence.toStdString();
  }
}

// Before a product's name stand only the articles that agree with it, in
// number and, where its ending says it, in gender: "dos" before a singular
// name was heard "los"/"las" (in every voice and line "añade dos shampoo"
// came as "añadir las shampoo"), which the grammar no longer holds there.
TEST(InvoiceVoiceVocabularyTest, AnArticleAgreesWithTheNameItStandsBefore) {
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(InvoiceVoiceVocabulary::build(
      {u"Shampoo 400 ml"_s, u"Cola 1,5 L"_s, u"Leche entera 1 L"_s, u"Papas fritas 150 g"_s, u"Agua sin gas 600 ml"_s,
       u"Audífonos inalámbricos"_s},
      {u"María Cedeño"_s}));
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const struct {
    QString sentence;
    bool held;
  } cases[] = {
      {u"añade dos shampoo"_s, true},
      {u"añade un shampoo"_s, true},
      {u"elimina el shampoo"_s, true},
      {u"elimina la cola"_s, true},
      {u"quita una cola"_s, true},
      {u"elimina la leche entera"_s, true},
      {u"elimina el agua sin gas"_s, true},
      {u"borra las papas fritas"_s, true},
      {u"elimina los audífonos"_s, true},
      {u"cambia el precio de la cola a dos dólares"_s, true},
      {u"el producto shampoo cuesta tres"_s, true},
      {u"añade dos papas fritas"_s, true},
      {u"añade los shampoo"_s, false},
      {u"añade las shampoo"_s, false},
      {u"añadir las shampoo"_s, false},
      {u"elimina la shampoo"_s, false},
      {u"elimina el cola"_s, false},
      {u"quita los leche entera"_s, false},
      {u"borra la papas fritas"_s, false},
      {u"elimina las audífonos"_s, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::heardTokens(grammar, *graph, c.sentence).has_value(), c.held) << c.sentence.toStdString();
  }
}

// Said aloud through the real decoder, a count before a product named in
// the singular is heard as a count, in both voices: the sale adds two.
TEST(InvoiceVoiceVocabularyTest, ACountBeforeASingularNameIsHeardAsACount) {
  SpokenToTheSale spoken({u"Shampoo 400 ml"_s, u"Cola 1,5 L"_s, u"Cloro 1 L"_s, u"Detergente 1 kg"_s,
                          u"Pan de molde"_s, u"Yogur de fresa"_s},
                         {u"Consumidor Final"_s, u"María Cedeño"_s});
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  for (const QString& voice : {u"es-419"_s, u"es"_s}) {
    const QString sentence = u"añade dos shampoo"_s;
    const std::optional<SpeechRecognitionResult> heard = spoken.hear(sentence, voice);
    if (!heard) GTEST_SKIP() << "espeak-ng is missing";
    const InvoiceVoiceIntent reading = InvoiceVoiceHearing::readingOfPushToTalk(heard->recognizedWords);
    EXPECT_TRUE(testing::meets(reading, expectOps({op(Op::add, u"shampoo"_s, 2)})))
        << voice.toStdString() << ": " << testing::describe(reading);
    EXPECT_TRUE(InvoiceVoiceHearing::mayAct(*heard, reading)) << voice.toStdString() << " " << heard->confidence;
  }
}

// The final consumer is a customer's name in every customer sentence, as
// well as a phrase of its own: "factura para consumidor final" was never
// heard (the name was dropped for being a phrase), alone it was.
TEST(InvoiceVoiceVocabularyTest, TheFinalConsumerIsNamedInACustomerSentence) {
  SpokenToTheSale spoken({u"Shampoo 400 ml"_s, u"Cola 1,5 L"_s}, {u"María Cedeño"_s});
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(InvoiceVoiceVocabulary::build({}, {u"María Cedeño"_s}));
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  for (const QString& sentence : {u"consumidor final"_s, u"cliente consumidor final"_s,
                                  u"factura para consumidor final"_s, u"es para consumidor final"_s,
                                  u"el cliente es consumidor final"_s}) {
    EXPECT_TRUE(testing::heardTokens(grammar, *graph, sentence)) << sentence.toStdString();
  }
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  const std::optional<SpeechRecognitionResult> heard = spoken.hear(u"factura para consumidor final"_s);
  if (!heard) GTEST_SKIP() << "espeak-ng is missing";
  EXPECT_EQ(heard->recognizedWords, u"factura para consumidor final"_s);
  EXPECT_TRUE(testing::meets(InvoiceVoiceParser().parse(Step::waitingCustomer, heard->recognizedWords),
                             expectCustomer(u"Consumidor final"_s)));
  EXPECT_GE(heard->confidence, SpeechRecognitionResult::kMinimumConfidence);
}

// A sale whose catalogue gives no plural (none at all, or names without
// one) has a grammar the decoder takes, and hears its commands: the sale's
// sentences refer to counted names only where there are some.
TEST(InvoiceVoiceVocabularyTest, ACatalogueWithoutPluralsIsHeard) {
  for (const QStringList& products : {QStringList{}, QStringList{u"Gas 15 kg"_s, u"Tórax"_s}}) {
    const SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build(products, {});
    EXPECT_TRUE(vocabulary.countedNames.isEmpty());
    EXPECT_FALSE(SpeechGrammarBuilder::build(vocabulary).jsgf.contains(u"<counted>"_s));
  }
  SpokenToTheSale spoken({u"Gas 15 kg"_s, u"Tórax"_s}, {});
  if (!spoken.ready()) GTEST_SKIP() << "no acoustic model";
  for (const auto& [sentence, expected] :
       {std::pair{u"agrega dos gas"_s, expectOps({op(Op::add, u"gas"_s, 2)})},
        std::pair{u"cambia la cantidad a cinco"_s,
                  expectOps({op(Op::setQuantity, InvoiceVoiceProductOperation::kCurrentTarget, 5)})}}) {
    const std::optional<SpeechRecognitionResult> heard = spoken.hear(sentence);
    if (!heard) GTEST_SKIP() << "espeak-ng is missing";
    EXPECT_EQ(heard->recognizedWords, sentence);
    EXPECT_TRUE(testing::meets(InvoiceVoiceHearing::readingOfPushToTalk(heard->recognizedWords), expected))
        << sentence.toStdString();
  }
}

// Digits and bare quantities start with a number said alone: the number
// words also hold "con", "y", "centavos" and "dólares", and a run of them
// starting with one took the place of "mejor seis" ("con seis") and "genera la
// factura" ("con una diez una").
TEST(InvoiceVoiceVocabularyTest, ARunOfNumbersStartsWithANumber) {
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(saleGrammar().jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const struct {
    QString sentence;
    bool held;
  } cases[] = {
      {u"uno siete uno cero cero tres nueve cinco nueve cinco"_s, true},
      {u"cero nueve ocho siete"_s, true},
      {u"dos"_s, true},
      {u"treinta y cinco"_s, true},
      {u"mejor seis"_s, true},
      {u"con seis"_s, false},
      {u"con una diez una"_s, false},
      {u"y dos"_s, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graph->accepts(c.sentence.split(u' ')), c.held) << c.sentence.toStdString();
  }
}

// A recogniser without sentence grammars (the Windows one) hears the words of
// the sentences instead: every sentence word of the grammar, and nothing else.
TEST(InvoiceVoiceVocabularyTest, ASentencesWordsAreItsWordsWithoutSlotsOrMarks) {
  EXPECT_EQ(SpeechGrammarBuilder::sentenceWords(u"(agrega|añade) [<number>] <name>+ y <name>*"_s),
            (QStringList{u"agrega"_s, u"añade"_s, u"y"_s}));
  const SpeechGrammar grammar = saleGrammar();
  const SpeechVocabulary vocabulary = InvoiceVoiceVocabulary::build({}, {});
  for (const QString& sentence : vocabulary.sentences) {
    for (const QString& word : SpeechGrammarBuilder::sentenceWords(sentence)) {
      EXPECT_TRUE(grammar.writtenForms.contains(SpeechGrammarBuilder::tokenFor(word))) << word.toStdString();
    }
  }
}

// The decoder refuses a dictionary word without phones: every word of the
// sale's grammar gets a pronunciation from espeak-ng.
TEST(InvoiceVoiceVocabularyTest, EveryWordOfTheSaleCanBePronounced) {
  const SpeechGrammar grammar = saleGrammar();
  QStringList written;
  for (const QString& token : grammar.tokens) written << grammar.writtenForms.value(token);
  const QList<QList<QStringList>> pronunciations = SpanishPronunciations::pronounceAll(written);
  if (pronunciations.isEmpty()) GTEST_SKIP() << "espeak-ng is missing";
  ASSERT_EQ(pronunciations.size(), written.size());
  for (qsizetype i = 0; i < written.size(); ++i) {
    EXPECT_FALSE(pronunciations[i].isEmpty()) << written[i].toStdString();
  }
}

// The sale's rivals: one meaning per count (its forms together, a singular
// article among the ones) and per thing done to a product; every rival word
// is one the grammar holds, or the check could never hear it.
TEST(InvoiceVoiceVocabularyTest, RivalsSetEachCountAndEachProductVerbAgainstTheOthers) {
  const QList<SpeechRivalGroup>& rivals = InvoiceVoiceVocabulary::rivals();
  const auto meaningOf = [&](const QString& phrase) -> std::pair<qsizetype, qsizetype> {
    for (qsizetype group = 0; group < rivals.size(); ++group) {
      for (qsizetype meaning = 0; meaning < rivals[group].meanings.size(); ++meaning) {
        if (rivals[group].meanings[meaning].contains(phrase)) return {group, meaning};
      }
    }
    return {-1, -1};
  };
  const struct {
    QString a;
    QString b;
    bool same;
  } pairs[] = {
      {u"una"_s, u"un"_s, true},          {u"una"_s, u"la"_s, true},
      {u"veintiún"_s, u"veintiuno"_s, true}, {u"una"_s, u"ocho"_s, false},
      {u"veinte"_s, u"veintiún"_s, false}, {u"incluir"_s, u"agrega una"_s, true},
      {u"incluir"_s, u"elimina el"_s, false}, {u"quita"_s, u"aumenta"_s, false},
  };
  for (const auto& pair : pairs) {
    const auto a = meaningOf(pair.a);
    const auto b = meaningOf(pair.b);
    ASSERT_NE(a.first, -1) << pair.a.toStdString();
    ASSERT_NE(b.first, -1) << pair.b.toStdString();
    EXPECT_EQ(a.first, b.first) << pair.a.toStdString() << " / " << pair.b.toStdString();
    EXPECT_EQ(a.second == b.second, pair.same) << pair.a.toStdString() << " / " << pair.b.toStdString();
  }
  const SpeechGrammar grammar = saleGrammar();
  for (const SpeechRivalGroup& group : rivals) {
    for (const QStringList& meaning : group.meanings) {
      for (const QString& phrase : meaning) EXPECT_FALSE(heardAs(grammar, phrase).isEmpty()) << phrase.toStdString();
    }
  }
}

// Product names rival one another, each after a count or none ("añade dos
// shampoo" came as "añadir azúcar" with every word sure): one meaning per
// product, its spoken forms together; customers are no part of it.
TEST(InvoiceVoiceVocabularyTest, ProductNamesRivalEachOtherWithAnyCountBefore) {
  const SpeechVocabulary sale = InvoiceVoiceVocabulary::build({u"Shampoo anticaspa"_s, u"Azúcar blanca 1 kg"_s},
                                                              {u"Ana Paredes"_s});
  const auto holdsShampoo = [](const QStringList& meaning) { return meaning.contains(u"shampoo"_s); };
  const auto names = std::ranges::find_if(
      sale.rivals, [&](const SpeechRivalGroup& group) { return std::ranges::any_of(group.meanings, holdsShampoo); });
  ASSERT_NE(names, sale.rivals.end());
  EXPECT_EQ(names->meanings.size(), 2);
  EXPECT_TRUE(names->meanings.value(0).contains(u"shampoo anticaspa"_s));
  EXPECT_TRUE(names->meanings.value(1).contains(u"azúcar"_s));
  EXPECT_TRUE(names->meanings.value(1).contains(u"azúcar blanca"_s));
  for (const QString& count : {u"un"_s, u"dos"_s, u"veinte"_s}) EXPECT_TRUE(names->leads.contains(count));
}

}  // namespace
}  // namespace tallora
