#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QStringList>

namespace tallora {

// What a closed-grammar recogniser may hear while the assistant listens: a
// free run of the words its requests and its conversations are read from
// (keywords, field labels, answers, the spelling words of an address) and
// the names of the company's customers, whole and word by word, so that a
// name can be told as well as one the company already has. No sentences:
// the assistant's requests come in any order of their parts. Products are
// left out: the assistant does nothing with them yet.
class AssistantVocabulary {
 public:
  // One server page; beyond it the grammar grows slower and easier to confuse.
  static constexpr int kMaxCustomers = 200;

  // The first kMaxCustomers names are kept.
  static SpeechVocabulary build(const QStringList& customerNames);
};

}  // namespace tallora
