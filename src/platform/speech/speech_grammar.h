#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tallora {

// A closed grammar for the recogniser: JSGF text over plain ASCII tokens, and
// the written word each token stands for ("cedula" → "cédula").
struct SpeechGrammar {
  QString jsgf;
  // Every token, in first-seen order, with the written word it came from.
  QStringList tokens;
  QHash<QString, QString> writtenForms;
  // The tokens written otherwise than they are said: a counted name's
  // plural as its name's word ("panes" said, "pan" written).
  QHash<QString, QString> writtenAs;

  // The written sentence for a hypothesis made of tokens.
  QString toText(const QString& hypothesis) const;
};

// The word sequences a grammar holds, as its states joined by words and by
// empty links: whether the decoder could ever hear a sentence.
class SpeechGrammarGraph {
 public:
  SpeechGrammarGraph() = default;
  SpeechGrammarGraph(int states, int start, int final);
  // A link from state `from` to `to` saying `word` (tokens), or taken without a word when it is empty.
  void addLink(int from, int to, const QString& word = {});
  bool accepts(const QStringList& tokens) const;

 private:
  std::vector<int> closure(std::vector<int> states) const;
  int start_ = 0;
  int final_ = -1;
  std::vector<std::vector<std::pair<int, QString>>> links_;
};

// Builds the grammar of what may be said: any sequence of the caller's
// phrases (each as a whole), the names, and the Spanish number words; or,
// when the caller gives sentences, one phrase or one sentence. Digits and
// punctuation in phrases are left out: numbers are spoken as words. The
// grammar refers only to rules it defines: what a sentence can say only
// through an empty slot is left out of it (the decoder's grammar loses a
// sentence's other branches beside a <VOID> one).
class SpeechGrammarBuilder {
 public:
  static SpeechGrammar build(const SpeechVocabulary& vocabulary);
  // The ASCII token for one written word: lower case, accents dropped, "ñ" as "ny".
  static QString tokenFor(const QString& word);
  // The token of a word of a counted name written otherwise
  // (SpeechVocabulary::countedWordsWritten): a token of its own, so the
  // same word elsewhere keeps its own written form.
  static QString countedTokenFor(const QString& word);
  // The words of a phrase as spoken: lower case, without punctuation or digits.
  static QStringList spokenWords(const QString& phrase);
  // The Spanish number words every grammar holds, as written.
  static QStringList numberWords();
  // The words a count is made of, as written ("tres", "veintiún", "ciento").
  static QStringList countWords();
  // The written words of a sentence, without its slots and JSGF marks.
  static QStringList sentenceWords(const QString& sentence);
};

}  // namespace tallora
