#pragma once

#include "features/pos/application/voice/invoice_voice_intent.h"
#include "platform/speech/speech_recognizer.h"

#include <QString>

namespace tallora {

// What a recogniser's words may not be trusted to say, however sure it is of
// them: the sale changes only on what was surely heard. Words are judged as
// the grammar that will act on them reads them (`reading`: the sheet's step
// grammar in the conversation's step, push-to-talk's natural grammar), so
// the check and the change never disagree about what the words mean.
class InvoiceVoiceHearing {
 public:
  // How sure the recogniser must be of a number's own word in a change of
  // the sale (SpeechRecognitionResult::wordConfidences, which for a count
  // is how much better it explains its own sound than every other count
  // the grammar held there). A quantity is where a mishearing costs most:
  // "y un detergente" heard "y once detergente" would add eleven.
  // bench_speech (both sets, both voices, silence and noise): "once" for
  // "un" 0.67 and 0.68, "veintiún" for "veinte" 0.68; numbers of results
  // heard exactly right 0.55 to 0.64 four times (each capping its
  // sentence near the usual 0.5 anyway), 0.81 or more otherwise.
  // The verb of a change (InvoiceVoiceVocabulary::changeVerbs) is held to
  // the same bar, and one that adds or sets to the one below.
  static constexpr double kMinimumChangeWordConfidence = 0.7;
  // A verb that adds to a product or sets its quantity
  // (InvoiceVoiceVocabulary::addVerbs, setVerbs) must beat the other by
  // more: "déjale cuatro" heard "agrégale cuatro" in three of four voices
  // and lines with the verb at 0.65, 0.68 and 0.86, while those verbs in
  // results heard exactly right (both sets, every voice and line) came at
  // 0.95 or more. Decreasing and increasing verbs keep the usual bar
  // ("aumenta" heard right at 0.70 and 0.89).
  static constexpr double kMinimumAddOrSetVerbConfidence = 0.9;
  // "doce" and "trece" are "dos" and "tres" with one more vowel, and before
  // a product's name the same sounds cut elsewhere are the smaller count and
  // the name's plural: "dame dos rones añejos" came as "dame doce ron añejo"
  // with the count at 0.70 to 0.90 in every voice and line, "y dos ron
  // añejo" as "y doce ron añejo" at 0.74 to 0.88 (bench_speech), and the
  // rivals' check cannot weigh the plural, which is another name. Those
  // counts act only when all but certain.
  static constexpr double kMinimumLongCountConfidence = 0.95;
  // How sure the recogniser must be of the whole sentence for a change that
  // is costly to take back unasked (a product the sale does not hold, another
  // customer, a line removed) to act without a yes first. A grammar search
  // gives every word 1.00 when no rival phrase stands there, so the words
  // alone vouch for nothing: "quince azúcar" came at 0.598 with every word
  // at 1.00, "facturar a lucía villacís" for another name at 0.670, and
  // "y ocho mochila escolar" for "y una" at 0.567 and 0.793. bench_speech
  // keeps about three in four right results at this bar; the rest are asked.
  static constexpr double kMinimumSureSentenceConfidence = 0.8;

  // Words no confidence makes actionable:
  // - where `reading` changes products, a count that came as a plural
  //   article ("agrega las papas fritas"; the grammar holds one only before
  //   a plural name): "dos" and "los"/"las" differ by one faint consonant,
  //   and the recogniser takes one for the other as readily as it hears
  //   either;
  // - an amount or count cut short ("cuesta un dólar coma veintiún"): "un"
  //   and "veintiún" only stand before what they count, so the end was
  //   misheard.
  static bool isUnclear(const QString& words, const InvoiceVoiceIntent& reading);
  // Whether the sale may act on a final result that the grammar acting on it
  // reads as `reading`: words, sure enough, clear, and every number word
  // and verb of a product change heard for sure on its own.
  static bool mayAct(const SpeechRecognitionResult& heard, const InvoiceVoiceIntent& reading);
  // Whether a final result was heard well enough for a costly change to act
  // without asking: the sentence at kMinimumSureSentenceConfidence or more
  // and each of its words at kMinimumChangeWordConfidence or more.
  static bool heardForSure(const SpeechRecognitionResult& heard);
  // The words as push-to-talk reads them (its natural grammar), in the
  // narrow point of sale's customer step or elsewhere.
  static InvoiceVoiceIntent readingOfPushToTalk(const QString& words, bool isCustomerStep = false);

  // How sure the recogniser must be of a yes, a no or a cancel answering a
  // held change (InvoiceVoiceNotifier::awaitsYesOrNo), as a sentence. A
  // one-syllable answer gives the sentence's measure (per frame of speech
  // against a free phone loop) too few frames to rise: a plain "no" came at
  // 0.05 to 0.15, below the usual bar, so the question could only be
  // refused with "no gracias". A yes must also have each word heard for
  // sure (kMinimumChangeWordConfidence), which for an answer word is how
  // much better it explains the sound than the opposite answer.
  static constexpr double kMinimumAnswerConfidence = 0.02;
  // `mayAct`, with a yes/no question waiting or not (`yesOrNoAsked`): while
  // it waits, its answers (a yes, a no or a cancel, read as the held change
  // reads them) pass on their own bars, and other words only when also
  // heard for sure (`heardForSure`).
  static bool mayAct(const SpeechRecognitionResult& heard, const InvoiceVoiceIntent& reading, bool yesOrNoAsked);
  // What the recogniser may hear while a yes/no question waits: the sale's
  // vocabulary without its sentences of a count with no name to count (the
  // line in focus, a bare quantity), which took a plain "no" for "uno" or
  // "una" in every voice and line of bench_speech and "aún no" for "pon
  // uno"; and with a yes rivalling a no or a cancel ("ok" was heard for
  // "no"). Such a count answers no question; it can be said once answered.
  static SpeechVocabulary vocabularyWhileAsking(SpeechVocabulary sale);

 private:
  static bool changeHeardForSure(const SpeechRecognitionResult& heard);
};

}  // namespace tallora
