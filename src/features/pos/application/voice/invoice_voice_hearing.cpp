#include "features/pos/application/voice/invoice_voice_hearing.h"

#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"
#include "platform/speech/speech_recognizer.h"

#include <QRegularExpression>

namespace tallora {

bool InvoiceVoiceHearing::isUnclear(const QString& words) {
  static const QRegularExpression cutShort(QStringLiteral("(^| )(un|veintiun)$"));
  static const QRegularExpression pluralArticle(QStringLiteral("(^| )(los|las)( |$)"));
  const QString normal = InvoiceVoiceTextNormalizer::normalize(words);
  if (cutShort.match(normal).hasMatch()) return true;
  if (!pluralArticle.match(normal).hasMatch()) return false;
  const InvoiceVoiceIntent intent = InvoiceVoiceParser().parseNatural(false, words);
  return invoice_voice_intent_type::isProductIntent(intent.type);
}

bool InvoiceVoiceHearing::mayAct(const QString& words, double confidence) {
  return !words.trimmed().isEmpty() && confidence >= SpeechRecognitionResult::kMinimumConfidence &&
         !isUnclear(words);
}

}  // namespace tallora
