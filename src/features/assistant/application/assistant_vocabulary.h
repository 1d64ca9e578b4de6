#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QStringList>

namespace tallora {

// What a closed-grammar recogniser may hear while the assistant listens:
// its requests as sentences (an action, a module, fields with their values),
// the answers of its conversations (alone, or carrying a value: digits, a
// name, an e-mail spelt out), a module's name alone, and the names of the
// company's customers, whole and word by word, so that a name can be told as
// well as one the company already has. A verb or a label alone is no
// request: offered alone, it stood in for the answers that are. Words read
// otherwise are rivals (a verb for another action, "celular" for "cédula"):
// one is acted on only when it explains the audio better than the other. A
// free run of those words let the decoder fit short keywords into every
// breath. Products are left out: the assistant does nothing with them yet.
class AssistantVocabulary {
 public:
  // One server page; beyond it the grammar grows slower and easier to confuse.
  static constexpr int kMaxCustomers = 200;

  // The first kMaxCustomers names are kept.
  static SpeechVocabulary build(const QStringList& customerNames);
};

}  // namespace tallora
