#include "features/pos/application/voice/invoice_voice_vocabulary.h"

#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_phrases.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "platform/speech/speech_grammar.h"

#include <QMap>

#include <algorithm>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// JSGF alternatives of a phrase table, each phrase trimmed.
QString anyOf(const QStringList& phrases) {
  QStringList trimmed;
  for (const QString& phrase : phrases) trimmed << phrase.trimmed();
  trimmed.removeDuplicates();
  return u"( "_s + trimmed.join(u" | "_s) + u" )"_s;
}

QStringList split(const QString& table) { return table.split(u'|'); }

// Commands said as they are: the step grammar's keywords, the answers to a
// choice and push-to-talk's checkouts.
QStringList buildPhrases() {
  QStringList all;
  for (const QStringList* table : {&InvoiceVoicePhrases::cancel(), &InvoiceVoicePhrases::reject(),
                                   &InvoiceVoicePhrases::confirm(), &InvoiceVoicePhrases::checkout(),
                                   &InvoiceVoicePhrases::removeLast()}) {
    all << *table;
  }
  all << split(
      u"consumidor final|primero|primera|el primero|la primera|segundo|segunda|el segundo|la segunda|tercero|"
      "tercera|el tercero|la tercera|cuarto|cuarta|el cuarto|la cuarta|quinto|quinta|el quinto|la quinta|"
      "ninguno|ninguna|ese no|eso no|"
      "haz la factura|haz una factura|genera la factura|crea la factura|emite la factura|finaliza la factura|"
      "factura eso|factura esto|facturar eso|cobra|cobrar|cobra eso|termina la venta|finaliza la venta"_s);
  all.removeDuplicates();
  return all;
}

// How the parser's commands go around names and numbers, after its phrase
// tables and patterns: a product or customer is a name, amounts are numbers.
// Before a product's name only the articles that agree with it stand
// (`<named>`, InvoiceVoiceVocabulary::articlesOf), so a count is not heard
// as an article ("dos shampoo" came as "los shampoo").
QStringList buildSentences() {
  const QString quantity = u"<count>"_s;
  const QString money = u"<number> + [ ( dólar | dólares ) ] [ ( con | punto | coma ) <number> + ] [ centavos ]"_s;
  // A count or an article, not both: "ocho la yogur" is nothing one says. A
  // name in the plural comes only after a count.
  const QString item = u"( "_s + quantity + u" ( <name> | <counted> ) | <named> )"_s;
  const QString courtesy = u"[ ( oye | por favor | porfa | ya | dale ) ]"_s;
  const QString those = u"( de esos | de esas | de estos | de estas | esos | esas | estos | estas | ese | este )"_s;
  const QString verbs =
      u"( agrégale | agrega | agregar | añade | añadir | métele | mete | ponle | ponme | pon | dame | dale | quítale | "
      "quita | réstale | resta | déjale | deja | cámbiale | cambia | mejor )"_s;
  return {
      // Customers.
      u"[ "_s + anyOf(InvoiceVoicePhrases::customerPrefixes()) + u" ] <name>"_s,
      courtesy + u" ( busca | búscame | busca a | búscame a | pon a | ponle a | selecciona | selecciona a | "
                 "factúrale | factúrale a | es para | pon de cliente a | el cliente es ) <name>"_s,
      // Products, added as a list, or one changed.
      u"[ "_s + anyOf(InvoiceVoicePhrases::addPrefixes()) + u" ] "_s + item + u" ( y "_s + item + u" ) * [ más ]"_s,
      anyOf(InvoiceVoicePhrases::removePrefixes()) + u" <named>"_s,
      anyOf(InvoiceVoicePhrases::decrementPrefixes() + InvoiceVoicePhrases::incrementPrefixes()) + u" "_s + item,
      anyOf(InvoiceVoicePhrases::unitPricePrefixes()) + u" <named> ( a | en ) "_s + money,
      u"<named> ( cuesta | cuestan | vale | valen ) "_s + money,
      anyOf(InvoiceVoicePhrases::quantityPrefixes()) + u" <named> ( a | en ) "_s + quantity,
      u"cambia la cantidad a "_s + quantity,
      u"( si | sí ) ( factura | facturar | emitir | confirmar | genera | generar )"_s,
      // Digits of an identification, a bare quantity, an option by number.
      // They start with a number said alone: the number words also hold
      // "con", "y", "centavos" and "dólares", which start no such sentence
      // ("mejor seis" was heard "con seis", "genera la factura" "con una
      // diez una").
      u"( <count> | cero ) [ <number> + ]"_s,
      u"( opción | número | producto | cliente ) <number>"_s,
      // Push-to-talk, about the line on screen.
      courtesy + u" "_s + verbs + u" [ la cantidad ] [ ( a | en ) ] [ solo ] ( "_s + quantity +
          u" | otro | otra ) [ "_s + those + u" ] [ ( más | mejor | nomás | no más ) ] [ ( por favor | porfa ) ]"_s,
      u"( "_s + quantity + u" | otro | otra ) [ ( más | mejor | nomás | no más ) ]"_s,
      u"( ese | eso | este ) [ producto ] [ mejor ] ( bórralo | quítalo | elimínalo | no )"_s,
      u"( bórrame | borra | quítale | quita | elimina ) ( ese | este | eso ) [ producto ]"_s,
  };
}

// What the sale cannot take one for another: how many ("una" is not
// "ocho", nor "veinte" "veintiún"), and what is done with a product
// ("incluir" is not "elimina el", "agrégale" not "déjale"). The verbs stand with and without the
// article that may follow them, so a rival can take the place of both.
QList<SpeechRivalGroup> buildRivals() {
  // Words of one value are one meaning ("veintiún", "veintiuno"); a
  // singular article counts one.
  QMap<double, QStringList> byValue{{1.0, {u"el"_s, u"la"_s}}};
  QList<QStringList> counts;
  for (const QString& word : SpeechGrammarBuilder::countWords()) {
    if (const auto value = InvoiceVoiceNumberReader::readQuantity(word)) {
      byValue[*value] << word;
    } else {
      counts << QStringList{word};
    }
  }
  counts << byValue.values();
  const QStringList articles{u"el"_s, u"la"_s, u"un"_s, u"una"_s};
  const auto meaning = [&](const QStringList& prefixes) {
    QStringList phrases;
    for (const QString& prefix : prefixes) {
      phrases << prefix.trimmed();
      for (const QString& article : articles) phrases << prefix.trimmed() + u' ' + article;
    }
    return phrases;
  };
  QList<QStringList> verbs;
  for (const QStringList& each : InvoiceVoiceVocabulary::changeVerbs()) verbs << meaning(each);
  return {{.meanings = counts}, {.meanings = verbs}};
}

// The words of a plural name before the first that links its parts, the
// ones that take a plural ("helados de vainilla").
const QStringList& linkWords() {
  static const QStringList links{u"de"_s, u"del"_s, u"para"_s, u"con"_s, u"sin"_s,
                                 u"a"_s,  u"al"_s,  u"en"_s,   u"por"_s, u"y"_s};
  return links;
}

// A product is often asked for by its first word ("leche") and counted in
// the plural ("dos colas", "tres leches"), a customer by the whole name. A
// plural comes only after a count: "yogures" alone took the place of
// "agrégale tres". It is written as its name's word, so what is heard finds
// the product the name does ("panes" searches "pane", which no name holds).
// Names rival one another, each with a count before it or none: "añade dos
// shampoo" came as "añadir azúcar" with every word sure, and "añadir dos
// shampoo" explained the sound better than what was heard.
void addProducts(SpeechVocabulary& into, const QStringList& names) {
  QMap<QStringList, QStringList> byArticles;
  SpeechRivalGroup rivalNames{.leads = SpeechGrammarBuilder::countWords()};
  for (const QString& name : names.first(std::min<qsizetype>(InvoiceVoiceVocabulary::kMaxProducts, names.size()))) {
    const QStringList words = SpeechGrammarBuilder::spokenWords(name);
    const QStringList parts = InvoiceVoiceVocabulary::partsOf(name);
    if (words.isEmpty() || parts.isEmpty()) continue;
    QStringList said{words.first()};
    said << parts;
    into.names << said;
    rivalNames.meanings << said;
    byArticles[InvoiceVoiceVocabulary::articlesOf(words.first())] << said;
    into.countedNames << InvoiceVoiceVocabulary::pluralsOf(words.first())
                      << InvoiceVoiceVocabulary::pluralsOf(parts.first());
    for (const QString& word : parts.first().split(u' ')) {
      if (linkWords().contains(word)) break;
      if (const std::optional<QString> plural = InvoiceVoiceVocabulary::pluralOf(word)) {
        if (!into.countedWordsWritten.contains(*plural)) into.countedWordsWritten.insert(*plural, word);
      }
    }
  }
  for (auto group = byArticles.cbegin(); group != byArticles.cend(); ++group) {
    QStringList members = group.value();
    members.removeDuplicates();
    into.nameGroups << SpeechVocabulary::NameGroup{.leads = group.key(), .names = members};
  }
  into.rivals << rivalNames;
}

}  // namespace

const QStringList& InvoiceVoiceVocabulary::phrases() {
  static const QStringList all = buildPhrases();
  return all;
}

const QList<QStringList>& InvoiceVoiceVocabulary::changeVerbs() {
  static const QList<QStringList> all{
      addVerbs(),
      InvoiceVoicePhrases::removePrefixes() + QStringList{u"bórrame"_s},
      InvoiceVoicePhrases::decrementPrefixes() + QStringList{u"quítale"_s, u"réstale"_s},
      InvoiceVoicePhrases::incrementPrefixes(),
      setVerbs(),
  };
  return all;
}

const QStringList& InvoiceVoiceVocabulary::addVerbs() {
  static const QStringList all = InvoiceVoicePhrases::addPrefixes() + QStringList{u"agrégale"_s, u"métele"_s, u"mete"_s};
  return all;
}

const QStringList& InvoiceVoiceVocabulary::setVerbs() {
  // Push-to-talk's verbs that set the line's quantity ("déjale cuatro").
  static const QStringList all{u"déjale"_s, u"deja"_s, u"cámbiale"_s, u"cambia"_s};
  return all;
}

const QList<SpeechRivalGroup>& InvoiceVoiceVocabulary::rivals() {
  static const QList<SpeechRivalGroup> all = buildRivals();
  return all;
}

const QStringList& InvoiceVoiceVocabulary::sentences() {
  static const QStringList all = buildSentences();
  return all;
}

QStringList InvoiceVoiceVocabulary::partsOf(const QString& name) {
  // Words before the first one with a digit: "Arroz Flor 2 kg" is said "arroz flor".
  QStringList said;
  for (const QString& word : name.split(u' ', Qt::SkipEmptyParts)) {
    if (std::ranges::any_of(word, [](QChar c) { return c.isDigit(); })) break;
    said << word;
  }
  // Nor is a unit of measure at its end said: "Tomate riñón kg" is "tomate riñón".
  static const QStringList units{u"kg"_s, u"g"_s, u"gr"_s, u"l"_s, u"ml"_s, u"mg"_s, u"lb"_s, u"und"_s};
  QStringList withoutUnit = said;
  while (withoutUnit.size() > 1 && units.contains(withoutUnit.last().toLower())) withoutUnit.removeLast();
  QStringList parts;
  for (const QString& text : {withoutUnit.join(u' '), said.join(u' '), name}) {
    const QString spoken = SpeechGrammarBuilder::spokenWords(text).join(u' ');
    if (!spoken.isEmpty() && !parts.contains(spoken)) parts << spoken;
  }
  return parts;
}

std::optional<QString> InvoiceVoiceVocabulary::pluralOf(const QString& word) {
  const QString written = word.trimmed().toLower();
  // A lone letter ("c" of "USB-C") is no word one counts.
  if (written.size() < 2 || !std::ranges::all_of(written, [](QChar c) { return c.isLetter(); })) {
    return std::nullopt;
  }
  const QChar last = written.back();
  if (last == u's' || last == u'x') return std::nullopt;
  if (u"aeiouáéó"_s.contains(last)) return written + u's';
  if (u"íú"_s.contains(last)) return written + u"es"_s;
  if (last == u'z') return written.chopped(1) + u"ces"_s;
  // A stress written on the last syllable is no longer written once a
  // syllable follows it: "jabón" → "jabones", "azúcar" keeps its own.
  QString plural = written;
  const qsizetype stressed = plural.size() - 2;
  if (stressed >= 0 && u"áéíóú"_s.contains(plural[stressed])) {
    plural[stressed] = InvoiceVoiceTextNormalizer::withoutAccents(QString(plural[stressed])).front();
  }
  return plural + u"es"_s;
}

QStringList InvoiceVoiceVocabulary::articlesOf(const QString& firstWord) {
  const QString word = InvoiceVoiceTextNormalizer::normalize(firstWord);
  const QString singular = InvoiceVoiceTextNormalizer::singularize(word);
  const bool plural = word.endsWith(u's') && singular != word;
  // Feminine words that take "el" (a stressed "a" first: "el agua"), nouns
  // whose ending says the other gender, and the many in "-ma" of either.
  static const QStringList either{u"mano"_s, u"foto"_s,    u"moto"_s,   u"radio"_s,  u"dia"_s,
                                  u"mapa"_s, u"sofa"_s,    u"planeta"_s, u"cometa"_s, u"tranvia"_s};
  const bool exception = either.contains(singular) || singular.endsWith(u"ma"_s) ||
                         (singular.endsWith(u'a') && (singular.startsWith(u'a') || singular.startsWith(u"ha"_s)));
  const bool masculine = exception || !singular.endsWith(u'a');
  const bool feminine = exception || !singular.endsWith(u'o');
  QStringList articles;
  if (plural) {
    articles << u"los productos"_s << u"productos"_s;
    if (masculine) articles << u"los"_s << u"unos"_s;
    if (feminine) articles << u"las"_s << u"unas"_s;
  } else {
    articles << u"el producto"_s << u"producto"_s;
    if (masculine) articles << u"el"_s << u"un"_s;
    if (feminine) articles << u"la"_s << u"una"_s;
  }
  return articles;
}

QStringList InvoiceVoiceVocabulary::pluralsOf(const QString& spokenName) {
  const QStringList words = spokenName.split(u' ', Qt::SkipEmptyParts);
  const qsizetype head =
      std::ranges::find_if(words, [](const QString& word) { return linkWords().contains(word); }) - words.begin();
  QStringList plurals;
  // The words from `from` to `to` in the plural, when each has one.
  const auto pluralFrom = [&](qsizetype from, qsizetype to) {
    QStringList said = words;
    for (qsizetype i = from; i < to; ++i) {
      const std::optional<QString> plural = pluralOf(words[i]);
      if (!plural) return;
      said[i] = *plural;
    }
    const QString text = said.join(u' ');
    if (!plurals.contains(text)) plurals << text;
  };
  if (head == 0) return plurals;
  pluralFrom(0, 1);
  pluralFrom(head - 1, head);
  pluralFrom(0, head);
  return plurals;
}

SpeechVocabulary InvoiceVoiceVocabulary::build(const QStringList& productNames, const QStringList& customerNames) {
  SpeechVocabulary vocabulary{.phrases = phrases(), .sentences = sentences(), .rivals = rivals()};
  addProducts(vocabulary, productNames);
  for (const QString& name : customerNames.first(std::min<qsizetype>(kMaxCustomers, customerNames.size()))) {
    vocabulary.names << partsOf(name);
  }
  // The final consumer is named as a customer is ("cliente consumidor
  // final"), whatever page of customers came.
  vocabulary.names << u"consumidor final"_s;
  vocabulary.names.removeDuplicates();
  vocabulary.countedNames.removeDuplicates();
  return vocabulary;
}

}  // namespace tallora
