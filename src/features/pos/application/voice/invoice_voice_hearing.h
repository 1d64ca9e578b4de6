#pragma once

#include <QString>

namespace tallora {

// What a recogniser's words may not be trusted to say, however sure it is of
// them: the sale changes only on what was surely heard.
class InvoiceVoiceHearing {
 public:
  // Words no confidence makes actionable:
  // - a product command whose count came as a plural article ("agrega los pan
  //   de molde"): "dos" and "los"/"las" differ by one faint consonant, and the
  //   recogniser takes one for the other as readily as it hears either;
  // - an amount or count cut short ("cuesta un dólar coma veintiún"): "un" and
  //   "veintiún" only stand before what they count, so the end was misheard.
  static bool isUnclear(const QString& words);
  // Whether the sale may act on a final result: words, sure enough, clear.
  static bool mayAct(const QString& words, double confidence);
};

}  // namespace tallora
