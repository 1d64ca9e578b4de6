#include "features/pos/application/voice/invoice_voice_hearing.h"

#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "features/pos/application/voice/invoice_voice_phrases.h"
#include "features/pos/application/voice/invoice_voice_vocabulary.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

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

bool InvoiceVoiceHearing::heardForSure(const SpeechRecognitionResult& heard) {
  return heard.confidence >= kMinimumSureSentenceConfidence &&
         std::ranges::all_of(heard.wordConfidences, [](double word) { return word >= kMinimumChangeWordConfidence; });
}

InvoiceVoiceIntent InvoiceVoiceHearing::readingOfPushToTalk(const QString& words, bool isCustomerStep) {
  return InvoiceVoiceParser().parseNatural(isCustomerStep, words);
}

bool InvoiceVoiceHearing::changeHeardForSure(const SpeechRecognitionResult& heard) {
  // A recogniser that cannot tell its words apart leaves the list empty.
  if (heard.wordConfidences.isEmpty()) return true;
  const QStringList words = heard.recognizedWords.split(u' ', Qt::SkipEmptyParts);
  const auto firstWords = [](const QList<QStringList>& tables) {
    QSet<QString> all;
    for (const QStringList& table : tables) {
      for (const QString& phrase : table) all << InvoiceVoiceTextNormalizer::tokens(phrase).value(0);
    }
    return all;
  };
  static const QSet<QString> verbs = firstWords(InvoiceVoiceVocabulary::changeVerbs());
  static const QSet<QString> addOrSet =
      firstWords({InvoiceVoiceVocabulary::addVerbs(), InvoiceVoiceVocabulary::setVerbs()});
  // Numbers and verbs decide what a change does: how sure each must be, none
  // for the other words.
  const auto bar = [](const QString& word) -> std::optional<double> {
    const QString form = InvoiceVoiceTextNormalizer::normalize(word);
    if (addOrSet.contains(form)) return kMinimumAddOrSetVerbConfidence;
    if (form == QLatin1String("doce") || form == QLatin1String("trece")) return kMinimumLongCountConfidence;
    if (verbs.contains(form) || InvoiceVoiceNumberReader::numberWords().contains(form) ||
        InvoiceVoiceNumberReader::readNumber(form)) {
      return kMinimumChangeWordConfidence;
    }
    return std::nullopt;
  };
  // Confidences that do not line up with the words vouch for none of them.
  if (words.size() != heard.wordConfidences.size()) {
    return std::ranges::none_of(words, [&bar](const QString& word) { return bar(word).has_value(); });
  }
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (const std::optional<double> least = bar(words[i]); least && heard.wordConfidences[i] < *least) return false;
  }
  return true;
}

bool InvoiceVoiceHearing::mayAct(const SpeechRecognitionResult& heard, const InvoiceVoiceIntent& reading,
                                 bool yesOrNoAsked) {
  using Type = InvoiceVoiceIntentType;
  // As InvoiceVoiceNotifier reads an answer to a held change.
  const Type answer = yesOrNoAsked
                          ? InvoiceVoiceParser().parse(InvoiceVoiceStep::resolvingProduct, heard.recognizedWords).type
                          : Type::unknown;
  if (answer != Type::confirm && answer != Type::reject && answer != Type::cancel) {
    // Over a waiting question the recogniser expects an answer: other words
    // act only when heard for sure ("aún no" came as "pon un arroz" at 0.30
    // to 0.67, which would have grown the line).
    return mayAct(heard, reading) && (!yesOrNoAsked || heardForSure(heard));
  }
  // The sentence's confidence only rules out a sound the grammar had to
  // force into an answer. A no or a cancel leaves the sale as it is; a yes
  // makes the change, so its words must beat the no
  // (vocabularyWhileAsking's rivals): "ok" heard for "no" came at 0.25.
  if (heard.confidence < kMinimumAnswerConfidence) return false;
  return answer != Type::confirm ||
         std::ranges::all_of(heard.wordConfidences, [](double word) { return word >= kMinimumChangeWordConfidence; });
}

SpeechVocabulary InvoiceVoiceHearing::vocabularyWhileAsking(SpeechVocabulary sale) {
  // A count with no name to count: the line in focus, or a bare quantity.
  sale.sentences.removeIf([](const QString& sentence) {
    return sentence.contains(QStringLiteral("<count>")) && !sentence.contains(QStringLiteral("<name>"));
  });
  sale.rivals << SpeechRivalGroup{
      .meanings = {InvoiceVoicePhrases::confirm(), InvoiceVoicePhrases::reject() + InvoiceVoicePhrases::cancel()}};
  return sale;
}

}  // namespace tallora
