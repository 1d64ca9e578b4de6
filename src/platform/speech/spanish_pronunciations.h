#pragma once

#include <QString>
#include <QStringList>

namespace tallora {

// Pronunciations of Spanish words in the phone set of the English acoustic
// model (ARPAbet), made from espeak-ng's Spanish phonemes: one for Spain's
// voice and, where it differs, one for Latin America's ("cero": TH and S),
// each also with a closed final "-es" where it has one.
class SpanishPronunciations {
 public:
  // The model's phones for one word in IPA as espeak-ng writes it; stress and
  // length marks are dropped, unknown symbols too. With `closeFinalE`, an
  // unstressed "e" before a final "s" is the model's "IY" (each word gets
  // both).
  static QStringList phonesForIpa(const QString& ipa, bool closeFinalE = false);

  // The distinct pronunciations of `word`; empty when espeak-ng is missing.
  static QList<QStringList> pronounce(const QString& word);
  // The same for each of `words`, in their order.
  static QList<QList<QStringList>> pronounceAll(const QStringList& words);

  // A pocketsphinx dictionary for `tokens` (each spoken as its written form):
  // one line per pronunciation, "token", "token(2)", ...
  static QString dictionary(const QStringList& tokens, const std::function<QString(const QString&)>& writtenForm);
};

}  // namespace tallora
