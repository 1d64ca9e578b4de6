#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

namespace tallora {

QString InvoiceVoiceTextNormalizer::normalize(const QString& text) { return text.trimmed().toLower(); }
QString InvoiceVoiceTextNormalizer::normalizeSpeech(const QString& text) { return normalize(text); }
QString InvoiceVoiceTextNormalizer::normalizeForSearch(const QString& text) { return normalize(text); }
bool InvoiceVoiceTextNormalizer::equals(const QString& a, const QString& b) { return normalize(a) == normalize(b); }
bool InvoiceVoiceTextNormalizer::equalsForSearch(const QString& a, const QString& b) {
  return normalizeForSearch(a) == normalizeForSearch(b);
}
bool InvoiceVoiceTextNormalizer::containsForSearch(const QString& text, const QString& part) {
  const QString p = normalizeForSearch(part);
  return !p.isEmpty() && normalizeForSearch(text).contains(p);
}
QStringList InvoiceVoiceTextNormalizer::tokens(const QString& text) {
  return normalize(text).split(u' ', Qt::SkipEmptyParts);
}
QStringList InvoiceVoiceTextNormalizer::searchTokens(const QString& text) {
  return normalizeForSearch(text).split(u' ', Qt::SkipEmptyParts);
}
bool InvoiceVoiceTextNormalizer::matchesSpokenQuery(const QString& candidate, const QString& query, bool) {
  return equals(candidate, query);
}
QString InvoiceVoiceTextNormalizer::singularize(const QString& word) { return word; }
bool InvoiceVoiceTextNormalizer::withinOneEdit(const QString& a, const QString& b) { return a == b; }

}  // namespace tallora
