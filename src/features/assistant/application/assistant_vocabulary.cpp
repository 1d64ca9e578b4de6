#include "features/assistant/application/assistant_vocabulary.h"

#include "features/assistant/application/assistant_intent_resolver.h"
#include "features/assistant/application/assistant_orchestrator.h"
#include "platform/speech/speech_grammar.h"

#include <algorithm>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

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
      if (word.size() >= 3) names << word;
    }
  }
  names.removeDuplicates();
  // Besides the requests, the answers of a conversation that carry values:
  // digits, a name, an address spelt out.
  QStringList sentences = AssistantIntentResolver::spokenSentences();
  sentences << u"<number> +"_s << u"[ se llama ] <name> +"_s
            << u"( <name> | <number> | punto | arroba | guion | guion bajo | gmail | hotmail | outlook | yahoo | com ) +"_s;
  return SpeechVocabulary{.phrases = phrases, .names = names, .sentences = sentences};
}

}  // namespace tallora
