#include "features/pos/application/voice/invoice_voice_hearing.h"

#include "features/pos/application/voice/invoice_voice_parser.h"

#include <QRegularExpression>

namespace tallora {

bool InvoiceVoiceHearing::isUnclear(const QString& words) {
  static const QRegularExpression pluralArticle(QStringLiteral("(^|\\W)(los|las)(\\W|$)"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::UseUnicodePropertiesOption);
  if (!pluralArticle.match(words).hasMatch()) return false;
  const InvoiceVoiceIntent intent = InvoiceVoiceParser().parseNatural(false, words);
  return invoice_voice_intent_type::isProductIntent(intent.type);
}

}  // namespace tallora
