/*
 * Cleans an utterance by marking the characters that must survive, stripping the rest and putting
 * the marked ones back. Both public methods run the same steps and differ only in whether commas
 * between words are marked too.
 */
#include "features/pos/application/voice/utils/invoice_voice_command_text.h"

#include "core/text/ecma_pattern.h"
#include "features/pos/application/voice/invoice_voice_patterns.h"

#include <QRegularExpression>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// Stand for a full stop and a comma between digits while punctuation goes.
constexpr QChar kKeptFullStop = QChar(0xE000);
constexpr QChar kKeptComma = QChar(0xE001);
constexpr QChar kWordComma = QChar(0xE002);

}  // namespace

QString InvoiceVoiceCommandText::normalize(const QString& text) { return normalized(text, false); }

QString InvoiceVoiceCommandText::normalizeKeepingCommas(const QString& text) { return normalized(text, true); }

QString InvoiceVoiceCommandText::normalized(const QString& text, bool keepCommas) {
  static const QRegularExpression decimal = EcmaPattern::compile(InvoiceVoicePatterns::kDigitSeparatorDigit);
  static const QRegularExpression separators = EcmaPattern::compile(InvoiceVoicePatterns::kSeparators);
  static const QRegularExpression punctuation = EcmaPattern::compile(InvoiceVoicePatterns::kPunctuation);
  static const QRegularExpression whiteSpace = EcmaPattern::compile(InvoiceVoicePatterns::kWhiteSpace);

  QString form = text.trimmed().toLower();
  QString marked;
  marked.reserve(form.size());
  qsizetype last = 0;
  // Group 2 is the separator alone: the text before it is copied as it stands and the separator
  // becomes its mark, or the punctuation step would split "2,50" into two numbers.
  for (auto it = decimal.globalMatch(form); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    marked += QStringView(form).sliced(last, match.capturedStart(2) - last);
    marked += match.captured(2) == u"."_s ? kKeptFullStop : kKeptComma;
    last = match.capturedEnd(2);
  }
  marked += QStringView(form).sliced(last);
  // Must follow the marking of decimals, so that the commas found here are the remaining ones: in
  // "pan, 2,50" the first gets this mark and the second already has its own.
  if (keepCommas) marked.replace(u',', kWordComma);

  marked.replace(separators, u" "_s);
  marked.replace(punctuation, u" "_s);
  if (keepCommas) marked.replace(kWordComma, u',');
  marked.replace(whiteSpace, u" "_s);
  marked.replace(kKeptFullStop, u'.').replace(kKeptComma, u',');
  return marked.trimmed();
}

}  // namespace tallora
