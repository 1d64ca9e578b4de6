#include "features/pos/application/voice/invoice_voice_hearing.h"

#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>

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
  return !invoice_voice_intent_type::isProductIntent(reading.type) || numbersHeardForSure(heard);
}

InvoiceVoiceIntent InvoiceVoiceHearing::readingOfPushToTalk(const QString& words, bool isCustomerStep) {
  return InvoiceVoiceParser().parseNatural(isCustomerStep, words);
}

bool InvoiceVoiceHearing::numbersHeardForSure(const SpeechRecognitionResult& heard) {
  // A recogniser that cannot tell its words apart leaves the list empty.
  if (heard.wordConfidences.isEmpty()) return true;
  const QStringList words = heard.recognizedWords.split(u' ', Qt::SkipEmptyParts);
  const auto isNumber = [](const QString& word) {
    const QString form = InvoiceVoiceTextNormalizer::normalize(word);
    return InvoiceVoiceNumberReader::numberWords().contains(form) || InvoiceVoiceNumberReader::readNumber(form);
  };
  // Confidences that do not line up with the words say nothing of a number.
  if (words.size() != heard.wordConfidences.size()) return !std::ranges::any_of(words, isNumber);
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (isNumber(words[i]) && heard.wordConfidences[i] < kMinimumNumberConfidence) return false;
  }
  return true;
}

}  // namespace tallora
