#pragma once

#include <QString>

namespace tallora {

// What a recogniser's words may not be trusted to say, however sure it is of
// them: the sale changes only on what was surely heard.
class InvoiceVoiceHearing {
 public:
  // A product command whose count came as a plural article ("agrega los pan
  // de molde"): "dos" and "los"/"las" differ by one faint consonant, and the
  // recogniser takes one for the other as readily as it hears either, so the
  // article says no count anyone can act on. The cashier is asked to repeat.
  static bool isUnclear(const QString& words);
};

}  // namespace tallora
