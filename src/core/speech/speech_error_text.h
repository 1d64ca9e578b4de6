#pragma once

#include <QString>

namespace tallora {

// What a voice screen says for a recogniser's failure (its error text, in
// whatever words the platform used): one mapping for the sale's voice sheet
// and the assistant, so both name a missing microphone alike.
class SpeechErrorText {
 public:
  static QString of(const QString& error);
};

}  // namespace tallora
