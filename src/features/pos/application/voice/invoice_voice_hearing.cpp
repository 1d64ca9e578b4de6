#include "features/pos/application/voice/invoice_voice_hearing.h"

#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tallora {

bool InvoiceVoiceHearing::isUnclear(const QString& words, const InvoiceVoiceIntent& reading) {
  static const QRegularExpression cutShort(QStringLiteral("(^| )(un|veintiun)$"));
  static const QRegularExpression pluralArticle(QStringLiteral("(^| )(los|las)( |$)"));
  const QString normal = InvoiceVoiceTextNormalizer::normalize(words);
  if (cutShort.match(normal).hasMatch()) return true;
  return invoice_voice_intent_type::isProductIntent(reading.type) && pluralArticle.match(normal).hasMatch();
}

bool InvoiceVoiceHearing::mayAct(const SpeechRecognitionResult& heard, const InvoiceVoiceIntent& reading) {
  const QString& words = heard.recognizedWords;
  if (words.trimmed().isEmpty() || heard.confidence < SpeechRecognitionResult::kMinimumConfidence) return false;
  if (isUnclear(words, reading)) return false;
  return !invoice_voice_intent_type::isProductIntent(reading.type) || changeHeardForSure(heard);
}

InvoiceVoiceIntent InvoiceVoiceHearing::readingOfPushToTalk(const QString& words, bool isCustomerStep) {
  return InvoiceVoiceParser().parseNatural(isCustomerStep, words);
}

bool InvoiceVoiceHearing::changeHeardForSure(const SpeechRecognitionResult& heard) {
  // A recogniser that cannot tell its words apart leaves the list empty.
  if (heard.wordConfidences.isEmpty()) return true;
  const QStringList words = heard.recognizedWords.split(u' ', Qt::SkipEmptyParts);
  static const QSet<QString> verbs = [] {
    QSet<QString> all;
    for (const QStringList& meaning : InvoiceVoiceVocabulary::changeVerbs()) {
      for (const QString& phrase : meaning) all << InvoiceVoiceTextNormalizer::tokens(phrase).value(0);
    }
    return all;
  }();
  // Numbers and verbs decide what a change does.
  const auto decides = [](const QString& word) {
    const QString form = InvoiceVoiceTextNormalizer::normalize(word);
    return verbs.contains(form) || InvoiceVoiceNumberReader::numberWords().contains(form) ||
           InvoiceVoiceNumberReader::readNumber(form);
  };
  // Confidences that do not line up with the words vouch for none of them.
  if (words.size() != heard.wordConfidences.size()) return !std::ranges::any_of(words, decides);
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (decides(words[i]) && heard.wordConfidences[i] < kMinimumChangeWordConfidence) return false;
  }
  return true;
}

}  // namespace tallora
