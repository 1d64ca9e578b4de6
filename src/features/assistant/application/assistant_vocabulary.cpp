#include "features/assistant/application/assistant_vocabulary.h"

#include "features/assistant/application/assistant_intent_resolver.h"
#include "features/assistant/application/assistant_orchestrator.h"
#include "platform/speech/speech_grammar.h"

#include <algorithm>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// The abbreviations of a company's legal form ("Cía. Ltda.", "S.A."): part of
// a name as written, never a word said alone. Short and everywhere, they
// competed with the number words in the slots where both may stand ("cero"
// heard as "cía").
bool isLegalForm(const QString& word) {
  static const QStringList forms{u"cia"_s, u"ltda"_s, u"sas"_s, u"sa"_s, u"ca"_s};
  return forms.contains(SpeechGrammarBuilder::tokenFor(word));
}

bool isPlainAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

}  // namespace

SpeechVocabulary AssistantVocabulary::build(const QStringList& customerNames) {
  // The tables hold most words both with and without accents; the recogniser
  // writes a word as first given, so the accented forms go first.
  QStringList phrases = AssistantOrchestrator::spokenPhrases();
  std::stable_partition(phrases.begin(), phrases.end(), [](const QString& phrase) { return !isPlainAscii(phrase); });
  phrases.removeDuplicates();

  QStringList names;
  for (const QString& name : customerNames.mid(0, kMaxCustomers)) {
    const QString whole = name.simplified();
    if (whole.isEmpty()) continue;
    names << whole;
    for (const QString& word : SpeechGrammarBuilder::spokenWords(whole)) {
      if (word.size() >= 3 && !isLegalForm(word)) names << word;
    }
  }
  names.removeDuplicates();
  // Besides the requests, the answers of a conversation that carry values:
  // digits, a name, an address spelt out.
  QStringList sentences = AssistantIntentResolver::spokenSentences();
  // An e-mail goes as e-mails go: its box, "arroba", a domain, "punto" and
  // the rest; or a part of it at a time. In any order its words let a name
  // or a number take the place of "arroba" and "gmail" ("ocho lucía").
  const QString part = u"( <name> | <number> ) +"_s;
  const QString box = part + u" ( ( punto | guion | guion bajo ) "_s + part + u" ) *"_s;
  // "gmail com" is said without its "punto" too.
  const QString domain = u"( gmail | hotmail | outlook | yahoo | <name> ) ( [ punto ] ( com | <name> ) ) *"_s;
  sentences << u"<number> +"_s << u"[ se llama ] <name> +"_s << box + u" [ arroba "_s + domain + u" ]"_s
            << u"arroba [ "_s + domain + u" ]"_s;
  // A verb or label heard for another that reads otherwise is acted on only
  // when it explains the audio better than the other would.
  return SpeechVocabulary{
      .phrases = phrases, .names = names, .sentences = sentences, .rivals = AssistantIntentResolver::spokenRivals()};
}

}  // namespace tallora
