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
#include "support/recorded_audio.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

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

// Said aloud (espeak-ng's Latin American voice in a quiet room, through the
// real decoder), a count before a product named in the plural is heard as
// said, sure enough to act on.
TEST(InvoiceVoiceVocabularyTest, AProductCountedInThePluralIsHeardAsSaid) {
  if (!QFileInfo::exists(PocketsphinxRecognizer::defaultModelPath() + u"/mdef"_s)) GTEST_SKIP() << "no acoustic model";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  auto audio = std::make_unique<testing::RecordedAudio>();
  testing::RecordedAudio* microphone = audio.get();
  PocketsphinxRecognizer recognizer(std::move(audio));
  recognizer.setVocabulary(InvoiceVoiceVocabulary::build(
      {u"Arroz Flor 2 kg"_s, u"Cola 1,5 L"_s, u"Leche entera 1 L"_s, u"Pan de molde"_s, u"Manzana roja kg"_s,
       u"Helado de vainilla"_s, u"Shampoo 400 ml"_s, u"Cloro 1 L"_s},
      {u"Consumidor Final"_s, u"María Cedeño"_s}));
  ASSERT_TRUE(testing::awaitTask(recognizer.initialize([](const SpeechRecognitionError&) {}, [](const QString&) {})));
  for (const QString& sentence : {u"quita dos colas"_s, u"agrega tres manzanas rojas"_s}) {
    SCOPED_TRACE(sentence.toStdString());
    const QString path = folder.filePath(u"%1.wav"_s.arg(qHash(sentence)));
    if (!testing::speakToWav(u"es-419"_s, sentence, path)) GTEST_SKIP() << "espeak-ng is missing";
    SpeechRecognitionResult heard;
    testing::awaitTask(recognizer.listen(
        [&heard](const SpeechRecognitionResult& result) {
          if (result.finalResult) heard = result;
        },
        [](double) {}, SpeechListenOptions{}));
    microphone->play(testing::withRoomNoise(testing::readWavAt16k(path)));
    testing::awaitTask(recognizer.stop());
    EXPECT_EQ(heard.recognizedWords, sentence);
    EXPECT_TRUE(InvoiceVoiceHearing::mayAct(heard, InvoiceVoiceHearing::readingOfPushToTalk(heard.recognizedWords)))
        << heard.confidence;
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
            (QStringList{u"arroces flor"_s, u"arroz flores"_s, u"arroces flores"_s, u"colas"_s, u"tomate riñones"_s,
                         u"helados de vainilla"_s}));
}

// Every plural name the grammar holds for a product finds that product as
// the sale compares a spoken name with its lines, and as the catalogue search
// for its singular form does (a search for the text within the name); and
// the grammar holds a count before a plural name in the sale's sentences.
TEST(InvoiceVoiceVocabularyTest, APluralNameIsHeardAndFindsItsProduct) {
  const QStringList products{u"Cola 1,5 L"_s,         u"Manzana roja kg"_s,        u"Helado de vainilla"_s,
                             u"Cuaderno universitario"_s, u"Croquetas para perro"_s, u"Camiseta algodón"_s,
                             u"Balón de fútbol"_s,      u"Cable USB-C"_s,            u"Leche entera 1 L"_s,
                             u"Tomate riñón kg"_s,      u"Aceite de girasol 1 L"_s};
  for (const QString& product : products) {
    for (const QString& name : InvoiceVoiceVocabulary::pluralsOf(InvoiceVoiceVocabulary::partsOf(product).first())) {
      EXPECT_TRUE(InvoiceVoiceTextNormalizer::matchesSpokenQuery(product, name, true))
          << name.toStdString() << " does not find " << product.toStdString();
      EXPECT_TRUE(InvoiceVoiceTextNormalizer::normalize(product).contains(
          InvoiceVoiceTextNormalizer::normalizeForSearch(name)))
          << "a search for " << name.toStdString() << " does not find " << product.toStdString();
    }
  }
  const SpeechGrammar grammar = SpeechGrammarBuilder::build(InvoiceVoiceVocabulary::build(products, {}));
  const std::optional<SpeechGrammarGraph> graph = SpeechDecoderWorker::grammarGraph(grammar.jsgf);
  if (!graph) GTEST_SKIP() << "pocketsphinx is missing";
  const InvoiceVoiceParser parser;
  for (const auto& [sentence, product] :
       {std::pair{u"quita dos colas"_s, 0}, std::pair{u"agrega tres manzanas rojas"_s, 1},
        std::pair{u"agrega dos helados de vainilla"_s, 2}, std::pair{u"resta dos cuadernos universitarios"_s, 3},
        std::pair{u"dame dos camisetas algodón"_s, 5}, std::pair{u"agrega dos balones de fútbol"_s, 6}}) {
    SCOPED_TRACE(sentence.toStdString());
    QStringList tokens;
    for (const QString& word : sentence.split(u' ')) tokens << SpeechGrammarBuilder::tokenFor(word);
    EXPECT_TRUE(graph->accepts(tokens));
    const InvoiceVoiceIntent intent = parser.parseNatural(false, grammar.toText(tokens.join(u' ')));
    ASSERT_EQ(intent.productOperations.size(), 1);
    EXPECT_TRUE(InvoiceVoiceTextNormalizer::matchesSpokenQuery(products[product],
                                                                intent.productOperations.first().productQuery, true));
  }
  // Plurals the singular rule would not take back to their product stay
  // out, and a plural comes only after a count: "agrega yogures" took the
  // place of "agrégale tres", "cambia el precio del colas" of "de arroz flor".
  for (const QString& sentence : {u"agrega dos leches"_s, u"agrega dos cables"_s, u"agrega colas"_s,
                                  u"cambia el precio de colas a dos"_s, u"elimina las colas"_s}) {
    QStringList tokens;
    for (const QString& word : sentence.split(u' ')) tokens << SpeechGrammarBuilder::tokenFor(word);
    EXPECT_FALSE(graph->accepts(tokens)) << sentence.toStdString();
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
  const QList<QList<QStringList>>& rivals = InvoiceVoiceVocabulary::rivals();
  const auto meaningOf = [&](const QString& phrase) -> std::pair<qsizetype, qsizetype> {
    for (qsizetype group = 0; group < rivals.size(); ++group) {
      for (qsizetype meaning = 0; meaning < rivals[group].size(); ++meaning) {
        if (rivals[group][meaning].contains(phrase)) return {group, meaning};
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
  for (const QList<QStringList>& group : rivals) {
    for (const QStringList& meaning : group) {
      for (const QString& phrase : meaning) EXPECT_FALSE(heardAs(grammar, phrase).isEmpty()) << phrase.toStdString();
    }
  }
}

}  // namespace
}  // namespace tallora
