#pragma once

// A sentence as the recogniser writes it when it hears every word as said:
// its words as the grammar's tokens, a counted name's plural as the token of
// its own where that is how the grammar holds the sentence, and the plural
// written as its name's word ("dame cuatro tomates riñón" is written "dame
// cuatro tomate riñón"). Used by the speech tests and bench_speech to say
// what hearing a sentence right gives.

#include "platform/speech/speech_grammar.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace tallora::testing {

// The tokens the decoder gives for `sentence` heard exactly; none when the
// grammar cannot hear it.
inline std::optional<QStringList> heardTokens(const SpeechGrammar& grammar, const SpeechGrammarGraph& graph,
                                              const QString& sentence) {
  const QStringList words = SpeechGrammarBuilder::spokenWords(sentence);
  // Each word's readings: its own token and, for a counted name's plural, that one's.
  QList<QStringList> readings;
  for (const QString& word : words) {
    QStringList tokens;
    for (const QString& token : {SpeechGrammarBuilder::tokenFor(word), SpeechGrammarBuilder::countedTokenFor(word)}) {
      if (grammar.writtenForms.contains(token)) tokens << token;
    }
    if (tokens.isEmpty()) return std::nullopt;
    readings << tokens;
  }
  // Few words have two readings: every combination is tried.
  QList<QStringList> candidates{QStringList{}};
  for (const QStringList& tokens : readings) {
    QList<QStringList> longer;
    for (const QStringList& start : candidates) {
      for (const QString& token : tokens) longer << start + QStringList{token};
    }
    candidates = longer;
  }
  for (const QStringList& candidate : candidates) {
    if (graph.accepts(candidate)) return candidate;
  }
  return std::nullopt;
}

// `sentence` with each counted plural written as the recogniser writes it,
// every other word as said; unchanged when the grammar cannot hear it.
inline QString writtenAsHeard(const SpeechGrammar& grammar, const SpeechGrammarGraph& graph, const QString& sentence) {
  const std::optional<QStringList> tokens = heardTokens(grammar, graph, sentence);
  if (!tokens || std::ranges::none_of(*tokens, [&](const QString& token) { return grammar.writtenAs.contains(token); })) {
    return sentence;
  }
  QStringList words = SpeechGrammarBuilder::spokenWords(sentence);
  for (qsizetype i = 0; i < words.size(); ++i) words[i] = grammar.writtenAs.value((*tokens)[i], words[i]);
  return words.join(u' ');
}

}  // namespace tallora::testing
