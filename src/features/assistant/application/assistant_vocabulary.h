#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QStringList>

namespace tallora {

// What a closed-grammar recogniser may hear while the assistant listens:
// the words its conversations are read from (keywords, field labels,
// answers) each said alone, its requests as sentences (an action, a module,
// fields with their values), the answers that carry a value (digits, a name,
// an address spelt out), and the names of the company's customers, whole
// and word by word, so that a name can be told as well as one the company
// already has. A free run of those words let the decoder fit short keywords
// into every breath. Products are left out: the assistant does nothing with
// them yet.
class AssistantVocabulary {
 public:
  // One server page; beyond it the grammar grows slower and easier to confuse.
  static constexpr int kMaxCustomers = 200;

  // The first kMaxCustomers names are kept.
  static SpeechVocabulary build(const QStringList& customerNames);
};

}  // namespace tallora
