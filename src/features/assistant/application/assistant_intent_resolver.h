#pragma once

#include "features/assistant/domain/assistant_command.h"
#include "platform/speech/speech_recognizer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tallora {

// Turns one Spanish sentence into a command by keyword lists alone, tried in
// a fixed order (the first list with a match decides). Module, action and
// identification type are read from the sentence in lower case without
// accents or punctuation; customer data and the search term are cut from the
// sentence as written, so they keep case, accents and punctuation. Stateless;
// never fails: what it does not understand is `unknown`.
class AssistantIntentResolver {
 public:
  static AssistantCommand resolve(const QString& text);

  // Lower case, plain vowels (ñ stays), "¿?¡!.,;:" as blanks, single blanks.
  static QString normalize(const QString& text);
  // The keyword stands as whole words in `text`, without regard to case.
  static bool keywordMatches(const QString& keyword, const QString& text);
  // The value that follows the earliest of `labels` in `text`, up to the
  // next label that ends a value.
  static std::optional<QString> extractField(const QStringList& labels, const QString& text);
  // The requests a phrase alone makes (a module's name), for a recogniser.
  static QStringList spokenPhrases();
  // Words a recogniser must not take one for another (SpeechVocabulary::rivals):
  // the verbs of each action, and the labels of each identification and of
  // the telephone.
  static QList<SpeechRivalGroup> spokenRivals();
  // How a request goes, for a recogniser: an action, a module and fields
  // with their values, as JSGF sentences around "<name>" and "<number>".
  static QStringList spokenSentences();
};

}  // namespace tallora
