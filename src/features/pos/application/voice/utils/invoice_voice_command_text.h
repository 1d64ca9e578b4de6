#pragma once

#include <QString>

namespace tallora {

// The step grammar's own normal form of an utterance: trimmed, lower case,
// separators and punctuation as single spaces, but accents kept and a
// decimal separator between two digits kept as spoken ("2,50", "2.50").
class InvoiceVoiceCommandText {
 public:
  // Every other comma is dropped too, so a recogniser or typist that
  // punctuates does not change the meaning ("Sí, factura." → "sí factura").
  static QString normalize(const QString& text);
  // The same form with the commas between words kept: a list of products
  // splits at them ("pan, 2 leches").
  static QString normalizeKeepingCommas(const QString& text);

 private:
  static QString normalized(const QString& text, bool keepCommas);
};

}  // namespace tallora
