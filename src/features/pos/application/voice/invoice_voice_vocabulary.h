#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QStringList>

#include <optional>

namespace tallora {

// What a closed-grammar recogniser may hear while a sale is dictated: the
// step grammar's keywords and the answers to a choice as phrases, its
// commands and push-to-talk's as sentences around the names of products and
// customers and the number words (the recogniser knows those). A free run
// of short words would let the decoder fit "a", "y" or "ok" into any breath;
// sentences keep each word where the parser reads it. A name may be said in
// part: each of its leading runs of words counts ("arroz", "arroz flor",
// "arroz flor kg").
class InvoiceVoiceVocabulary {
 public:
  // Beyond these the grammar grows slower to build and easier to confuse;
  // one server page of each fits.
  static constexpr int kMaxProducts = 200;
  static constexpr int kMaxCustomers = 200;

  static const QStringList& phrases();
  static const QStringList& sentences();
  // Counts and product verbs, each meaning against the others.
  static const QList<SpeechRivalGroup>& rivals();
  // The verbs that say what a change does to a product, by meaning (add,
  // remove, decrease, increase, set), as the phrase tables write them
  // (prefixes end in a space).
  static const QList<QStringList>& changeVerbs();
  // Of those, the verbs that add to a product and those that set its
  // quantity: one word apart in push-to-talk's "agrégale cuatro" and
  // "déjale cuatro", with a line that grows or becomes the count.
  static const QStringList& addVerbs();
  static const QStringList& setVerbs();
  // The first kMaxProducts product and kMaxCustomers customer names are kept.
  static SpeechVocabulary build(const QStringList& productNames, const QStringList& customerNames);
  // `name` and its leading runs of words, as the recogniser writes them.
  static QStringList partsOf(const QString& name);
  // A product's spoken name in the plural, as a count before it asks ("dos
  // manzanas rojas", "tres coca colas", "dos helados de vainilla"): of the
  // words before the first one that links the name's parts ("de", "para"…),
  // the first, the last or all take their plural (pluralOf), the rest stays.
  // The grammar writes each plural word heard as its name's word
  // (SpeechVocabulary::countedWordsWritten), so what is heard finds the
  // product the name does, whatever the sale's singular rule makes of the
  // plural ("panes" is "pane" to it).
  static QStringList pluralsOf(const QString& spokenName);
  // A written word's plural as Spanish makes it: a vowel takes "s", a final
  // "z" becomes "ces", another consonant takes "es" and a stress written on
  // the last syllable goes ("jabón" → "jabones"). None for a word already
  // ending in "s" or "x", a lone letter, or one with a digit. Lower case,
  // accents kept.
  static std::optional<QString> pluralOf(const QString& word);
  // The articles that may stand before a product's name, by its first word:
  // they agree with it in number (a plural is a word the sale's singular
  // rule takes back to another, "papas" but not "gas") and in gender where
  // its ending says it ("el shampoo", "la cola"; "leche" and "agua" take
  // either). With "producto" in the same number ("el producto", "productos").
  static QStringList articlesOf(const QString& firstWord);
};

}  // namespace tallora
